// zdm reverse --odbc DSN -o OUT.zer [--user NAME] [--owner NAME] [--server CODE] [--per-table]
//
// The password is never an argument: it comes from ZDM_PASSWORD (taken out of the environment
// when the program starts) or, when standard input is a terminal, from a prompt that does not
// echo. It is not written anywhere, and its copy is wiped once the connections are made.
#include "cli_support.h"

#include "zdm/odbc_import.h"
#include "zdm/profile.h"
#include "zdm/zer_file.h"

#include <charconv>
#include <optional>

namespace zdm::cli {

namespace {

std::optional<int> positiveSeconds(const std::string& text) {
    int seconds = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, seconds);
    if (text.empty() || failure != std::errc() || stop != end || seconds < 1 || seconds > 86400)
        return std::nullopt;
    return seconds;
}

} // namespace

int runReverseOdbc(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    if (!call.positional.empty()) return call.usage("a script and --odbc cannot be given together");
    if (call.has("--strict")) return call.usage("--strict goes with a script, not with --odbc");
    OdbcSource source;
    source.data_source = call.value("--odbc");
    if (source.data_source.empty()) return call.usage("--odbc needs a data source name");
    source.user = call.value("--user");
    source.owner = call.value("--owner");
    source.per_table = call.has("--per-table");
    source.timeouts = odbcTimeouts(ProfileSettings());
    if (call.has("--timeout")) {
        const std::optional<int> seconds = positiveSeconds(call.value("--timeout"));
        if (!seconds) return call.usage("--timeout needs a number of seconds from 1 to 86400");
        source.timeouts = {*seconds, *seconds};
    }

    // A run starts on an empty model bound to the chosen server.
    Model model;
    useProfile(model);
    if (!applyServerOption(call, model, &status)) return status;
    // Without --server the database system chooses, where it is one the program knows.
    if (call.has("--server")) source.server = model.stamp.db_server;

    source.password = passwordFor(call, source.user, source.data_source);
    OdbcImportHooks hooks;
    hooks.connected = [&] { forgetSecret(source.password); };
    BoxFonts fonts;
    const OdbcRunSummary summary = reverseEngineerOdbc(
        model, source,
        [&](int completed, const char* table) {
            call.err << odbcProgressText(completed, table) << '\n';
        },
        hooks);
    forgetSecret(source.password);
    // A model of part of the catalogue is not written: it could pass for the whole.
    if (!summary.imported)
        return call.fail(source.data_source +
                         ": the database catalogue cannot be read: " + oneLine(summary.error));

    arrangeReversed(call, model, fonts);
    std::string message;
    if (!saveModel(model, *output, &message)) return call.fail(*output + ": " + oneLine(message));
    call.out << reverseFiguresText(summary) << '\n';
    return fillStatus(call, summary.fill);
}

} // namespace zdm::cli
