#include "zdm/reverse_script.h"

#include "zdm/model_builder.h"
#include "zdm/reverse_log.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"
#include "zdm/type_mapping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zdm {

std::string scriptOpenFailure(const std::string& script_path) {
    errno = 0;
    std::FILE* script = std::fopen(script_path.c_str(), "rb");
    int error = errno;
    if (script) {
        std::fgetc(script); // a folder opens but cannot be read
        error = std::ferror(script) ? errno : 0;
        std::fclose(script);
    }
    if (!script || error != 0)
        return script_path + ": cannot open the script: " + std::strerror(error ? error : EIO);
    return {};
}

std::unique_ptr<SchemaNode> readAndResolveScript(const std::string& script_path,
                                                 std::uint32_t db_server, ScriptRunSummary& summary,
                                                 ScriptGrammar grammar) {
    auto root = newSchemaRoot();
    ReverseLog& log = currentReverseLog();
    ParseState state;
    state.grammar = grammar;
    // The extended grammar maps types as it reads them; the log is open by then.
    std::unique_ptr<ColumnTypes> types;
    if (grammar == ScriptGrammar::Extended) {
        types = std::make_unique<ColumnTypes>(db_server, log);
        state.types = types.get();
    }
    parseScript(root.get(), script_path, db_server, state);
    sortSchemaTree(root.get());
    if (grammar == ScriptGrammar::Strict) useUserTypeBases(root.get());
    resolveSchema(root.get(), log,
                  grammar == ScriptGrammar::Extended ? NameMatching::FoldCase
                                                     : NameMatching::Exact);
    // A run builds into a cleared model; what it cannot hold is named in the log.
    summary.fill = planModelFill(root.get());
    if (!summary.fill.complete()) log.append(fillUpLogEntry(summary.fill));
    if (log.isOpen()) {
        summary.log_path = log.path();
        summary.log_entries = log.entries();
    }
    log.close();
    return root;
}

ScriptRunSummary reverseEngineerScript(Model& model, const std::string& script_path,
                                       std::uint32_t db_server, ScriptGrammar grammar) {
    ScriptRunSummary summary;
    auto root = readAndResolveScript(script_path, db_server, summary, grammar);
    buildModelFromSchema(model, root.get(), &summary.fill);
    freeSchemaTree(root);
    static_cast<ReverseFigures&>(summary) = reverseFigures(model);
    return summary;
}

ScriptGrammar scriptGrammarSetting(std::string_view value) {
    return value == "1" ? ScriptGrammar::Strict : ScriptGrammar::Extended;
}

} // namespace zdm
