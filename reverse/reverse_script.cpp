/*
 * Reads a database script into a sorted and resolved schema tree and, through
 * reverseEngineerScript, builds a model from it. Both reading functions go through parseAndResolve
 * and differ in where the script comes from and who handles the log. A ScriptRunSummary gathers
 * what happened on the way, and scriptRunNotices turns parts of it into messages for the user.
 */
#include "zdm/reverse_script.h"

#include "zdm/model_builder.h"
#include "zdm/reverse_log.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"
#include "zdm/type_mapping.h"

#include <functional>

namespace zdm {

// Tries to open the script without parsing it; an empty result means that it opened.
std::string scriptOpenFailure(const std::string& script_path) {
    ScriptSource source;
    if (source.open(script_path)) return {};
    return script_path + ": " + source.refusal();
}

namespace {

// Parses with the grammar (`parse` fills the tree), then sorts and resolves the tree; the
// extended grammar maps the types as it reads them and matches names without letter case.
std::unique_ptr<SchemaNode>
parseAndResolve(const std::function<void(SchemaNode*, ParseState&)>& parse, std::uint32_t db_server,
                ScriptGrammar grammar, ParseState& state, ReverseLog& log) {
    auto root = newSchemaRoot();
    state.grammar = grammar;
    std::unique_ptr<ColumnTypes> types;
    if (grammar == ScriptGrammar::Extended) {
        types = std::make_unique<ColumnTypes>(db_server, log);
        // The state only borrows the mapper, which ends with this function while the state lives
        // on in the caller. That is why the narrowed columns are taken over and the pointer is
        // cleared after the parse.
        state.types = types.get();
    }
    parse(root.get(), state);
    if (types) state.narrowed_columns = types->narrowedColumns();
    state.types = nullptr;
    // Sorting has to come before resolving: the resolver walks each table's children in order and
    // expects columns first, then the primary key, then indexes and foreign keys.
    sortSchemaTree(root.get());
    if (grammar == ScriptGrammar::Strict) useUserTypeBases(root.get());
    resolveSchema(root.get(), log,
                  grammar == ScriptGrammar::Extended ? NameMatching::FoldCase
                                                     : NameMatching::Exact);
    return root;
}

} // namespace

// Fills the summary in step with the run. The log must stay open until the model plan and the
// untyped columns have been reported, because append() drops whatever arrives after close().
std::unique_ptr<SchemaNode> readAndResolveScript(const std::string& script_path,
                                                 std::uint32_t db_server, ScriptRunSummary& summary,
                                                 ScriptGrammar grammar,
                                                 const ScriptLimits& limits) {
    // The log is opened by the parse, beside the script, before the first type is mapped.
    ReverseLog log;
    ParseState state(log);
    state.limits = limits;
    auto root = parseAndResolve(
        [&](SchemaNode* into, ParseState& parse_state) {
            parseScript(into, script_path, db_server, parse_state);
        },
        db_server, grammar, state, log);
    summary.refusal = state.read.refusal;
    summary.script_cut = state.read.cut;
    summary.replaced = state.read.replaced;
    summary.script_limit = limits.script_bytes;
    summary.narrowed_columns = state.narrowed_columns;
    // A run builds into a cleared model; what it cannot hold is named in the log.
    summary.fill = planModelFill(root.get());
    if (!summary.fill.complete()) log.append(fillUpLogEntry(summary.fill));
    if (grammar == ScriptGrammar::Extended) {
        summary.untyped_columns =
            columnsWithoutType(root.get(), static_cast<std::int32_t>(db_server));
        if (!summary.untyped_columns.empty())
            log.append("\n\n" + columnsWithoutTypeText(summary.untyped_columns) + "\n");
    }
    // The log counts from the moment its opening was tried, even if that failed. In that case
    // close() returns false and log_problem receives the reason, so a summary gets either a log
    // path or a problem. If the log was never opened, both stay as they were.
    if (log.isCounting()) {
        summary.log_entries = log.entries();
        summary.log_entries_cut = log.entriesCut();
        if (log.close())
            summary.log_path = log.path();
        else
            summary.log_problem = log.problem();
    }
    return root;
}

// Works on a script held in memory and writes to the caller's log, which is not closed here. Bytes
// that the source refuses are not parsed, and the caller still gets a tree.
std::unique_ptr<SchemaNode> readAndResolveBytes(std::string_view bytes, std::uint32_t db_server,
                                                ScriptGrammar grammar, ReverseLog& log,
                                                std::uint64_t byte_limit) {
    ParseState state(log);
    return parseAndResolve(
        [&](SchemaNode* into, ParseState& parse_state) {
            ScriptSource source(byte_limit);
            if (source.openBytes(bytes))
                parseScriptSource(into, source, db_server, log, parse_state);
        },
        db_server, grammar, state, log);
}

ScriptRunSummary reverseEngineerScript(Model& model, const std::string& script_path,
                                       std::uint32_t db_server, ScriptGrammar grammar,
                                       const ScriptLimits& limits) {
    ScriptRunSummary summary;
    auto root = readAndResolveScript(script_path, db_server, summary, grammar, limits);
    // The summary's plan was made for an empty model.
    const StoreUse used = storeUse(model);
    // The ready plan is used only if all four counts are zero. A single entity already in the
    // model sends the build through buildModelFromSchema, since the plan did not reckon with the
    // room it takes.
    if (used.entities == 0 && used.attributes == 0 && used.relationships == 0 && used.indexes == 0)
        buildModelFromPlan(model, root.get(), summary.fill);
    else
        buildModelFromSchema(model, root.get(), &summary.fill);
    // Both builders read the tree, so it can be freed only after the build.
    freeSchemaTree(root);
    // The cast assigns just the ReverseFigures part; the log, cut and plan fields filled in
    // earlier stay untouched.
    static_cast<ReverseFigures&>(summary) = reverseFigures(model);
    return summary;
}

ScriptGrammar scriptGrammarSetting(const ProfileSettings& settings) {
    return settings.readFlag(settings::kStrictScriptGrammar) ? ScriptGrammar::Strict
                                                             : ScriptGrammar::Extended;
}

// The checks are independent, so one run can give several notices, and an uneventful one gives an
// empty list.
std::vector<std::string> scriptRunNotices(const ScriptRunSummary& summary,
                                          const std::string& script_path) {
    std::vector<std::string> notices;
    if (!summary.refusal.empty()) notices.push_back(script_path + ": " + summary.refusal);
    // The path is worked out again from the script's path because log_path is set only when the
    // log was committed.
    if (!summary.log_problem.empty())
        notices.push_back(reverseLogPath(script_path) + ": no log written: " + summary.log_problem);
    if (summary.log_entries_cut > 0)
        notices.push_back(summary.log_path + ": the log reached its limit; " +
                          std::to_string(summary.log_entries_cut) + " entries were left out");
    if (summary.script_cut)
        notices.push_back(script_path + ": only the first " + std::to_string(summary.script_limit) +
                          " bytes of the script were read; the model holds what they declare");
    return notices;
}

} // namespace zdm
