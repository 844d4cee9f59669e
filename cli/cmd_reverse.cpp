// zdm reverse SCRIPT.sql -o OUT.zer [--server CODE] [--keep-grid] [--strict]
#include "cli_support.h"

#include "zdm/model_builder.h"
#include "zdm/profile.h"
#include "zdm/reverse_script.h"
#include "zdm/zer_file.h"

#include <sstream>

namespace zdm::cli {

// The summary line names this many columns without a type at most; the log names them all.
constexpr std::size_t kUntypedListed = 10;

int runReverse(const Invocation& call) {
    if (call.has("--odbc")) return runReverseOdbc(call);
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    if (call.positional.empty()) return call.usage("the SQL script is missing");
    for (const char* option : {"--user", "--owner", "--per-table", "--timeout"})
        if (call.has(option))
            return call.usage(std::string(option) + " goes with --odbc, not with a script");
    const std::string& script = call.positional[0];

    // A run starts on an empty model bound to the chosen server.
    Model model;
    useProfile(model);
    if (!applyServerOption(call, model, &status)) return status;

    if (const std::string failure = scriptOpenFailure(script); !failure.empty())
        return call.fail(failure);

    // --strict, or the profile's "StrictScriptGrammar", reads by the strict grammar alone.
    const ScriptGrammar grammar =
        call.has("--strict") ? ScriptGrammar::Strict : scriptGrammarSetting(ProfileSettings());
    // The strict reading gives the grid of the run as it always has: its results must not
    // change between releases.
    std::optional<BoxFonts> fonts;
    if (grammar != ScriptGrammar::Strict) fonts.emplace();
    const ScriptRunSummary summary = reverseEngineerScript(
        model, script, static_cast<std::uint32_t>(model.stamp.db_server), grammar);
    // The parser treats a script it cannot read as an empty one; say why instead.
    if (!summary.refusal.empty()) return call.fail(script + ": " + summary.refusal);
    if (fonts) arrangeReversed(call, model, *fonts);
    std::string message;
    if (!saveModel(model, *output, &message)) return call.fail(*output + ": " + oneLine(message));

    std::ostringstream line;
    line << reverseFiguresText(summary) << "; " << summary.log_entries << " statements in the log";
    if (!summary.log_path.empty()) line << " (" << summary.log_path << ")";
    if (!summary.log_problem.empty()) line << " (not written)";
    if (summary.replaced > 0) line << "; " << summary.replaced << " characters read as \"?\"";
    if (summary.narrowed_columns > 0)
        line << "; " << summary.narrowed_columns
             << (summary.narrowed_columns == 1 ? " column" : " columns")
             << " narrowed for the server (see the log)";
    if (!summary.untyped_columns.empty())
        line << "; " << columnsWithoutTypeText(summary.untyped_columns, kUntypedListed);
    call.out << line.str() << '\n';
    const int fill_status = fillStatus(call, summary.fill);
    for (const std::string& notice : scriptRunNotices(summary, script))
        call.note(notice);
    if (summary.script_cut) return STATUS_INCOMPLETE;
    return fill_status;
}

} // namespace zdm::cli
