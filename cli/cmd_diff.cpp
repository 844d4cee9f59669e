// zdm diff OLD.zer NEW.zer -o CHANGES.sql [--server CODE] [--allow-drop] [--match names]
// zdm diff --odbc DSN [--user NAME] [--owner NAME] NEW.zer -o CHANGES.sql [...]
//
// The database side is read by the import of reverse engineering and compared by names; its
// password comes as for `zdm reverse --odbc`. Nothing is written when either side cannot be
// read whole.
#include "cli_support.h"

#include "zdm/alter_script.h"
#include "zdm/odbc_import.h"
#include "zdm/profile.h"

namespace zdm::cli {

namespace {

using diff::MatchBy;

// Without the option, or with "ids", the choice follows the source: names for --odbc, identifiers
// for two files. Only an explicit "ids" together with --odbc is refused; `match` then already
// holds Names, but the caller stops on false.
bool matchOption(const Invocation& call, MatchBy* match, int* status) {
    const std::string value = call.value("--match");
    if (value.empty() || value == "ids") {
        *match = call.has("--odbc") ? MatchBy::Names : MatchBy::Identifiers;
        if (value.empty() || !call.has("--odbc")) return true;
        *status = call.usage("a database has no identifiers: --odbc compares by names");
        return false;
    }
    if (value == "names") {
        *match = MatchBy::Names;
        return true;
    }
    *status = call.usage("--match takes 'ids' or 'names', not '" + value + "'");
    return false;
}

// The old side from a model file: of the new model's server, unless --server chooses.
bool readOldModel(const Invocation& call, Model& old_model, const Model& new_model, int* status) {
    if (!openModel(call, old_model, status, 0)) return false;
    // Compares the servers the two files were saved with, so it has to run before
    // applyServerOption changes the new model's stamp. With --server given, differing servers are
    // accepted.
    if (call.has("--server") || old_model.stamp.db_server == new_model.stamp.db_server) return true;
    *status = call.fail(call.positional[0] + " and " + call.positional[1] +
                        " are models of different database servers (" +
                        serverName(old_model.stamp.db_server) + ", " +
                        serverName(new_model.stamp.db_server) +
                        "): choose the script's server with --server");
    return false;
}

// The old side from a data source, read as reverse engineering reads it.
bool readDatabase(const Invocation& call, Model& old_model, std::int32_t server, int* status) {
    OdbcSource source;
    source.data_source = call.value("--odbc");
    if (source.data_source.empty()) {
        *status = call.usage("--odbc needs a data source name");
        return false;
    }
    source.user = call.value("--user");
    source.owner = call.value("--owner");
    source.timeouts = odbcTimeouts(ProfileSettings());
    // Before the server is set, because this resets the stamp that holds it.
    useProfile(old_model);
    old_model.stamp.db_server = server;
    // Asked for only once the data source name is known to be present, so a usage error does not
    // first prompt for a password.
    source.password = passwordFor(call, source.user, source.data_source);
    OdbcImportHooks hooks;
    // Wipes the password as soon as the import reports the connection, rather than keeping it
    // through the catalogue reading. The hook refers to the local `source`, which outlives the
    // import call.
    hooks.connected = [&] { forgetSecret(source.password); };
    const OdbcRunSummary summary = reverseEngineerOdbc(old_model, source, {}, hooks);
    // Covers a run that never connected, where the hook did not fire; after a connection the
    // string is already empty.
    forgetSecret(source.password);
    if (!summary.imported) {
        *status = call.fail(source.data_source +
                            ": the database catalogue cannot be read: " + oneLine(summary.error));
        return false;
    }
    if (!summary.fill.complete())
        call.note(source.data_source + ": " + fillUpSummary(summary.fill));
    return true;
}

std::string summaryLine(std::size_t changes) {
    return changes == 0 ? "no changes"
                        : std::to_string(changes) + (changes == 1 ? " change" : " changes");
}

} // namespace

// Checks the options and the argument count before opening anything, then reads the new model, the
// old side, compares and writes the script. Each helper that returns false or nullopt has set
// `status`, which is returned as it stands.
int runDiff(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    const bool odbc = call.has("--odbc");
    // The accesses to `positional` further down rely on this count: one file with --odbc,
    // otherwise two.
    if (call.positional.size() != (odbc ? 1u : 2u))
        return call.usage(odbc ? "--odbc goes with one model file, the new one"
                               : "two model files are needed, the old and the new");
    if (!odbc && (call.has("--user") || call.has("--owner")))
        return call.usage("--user and --owner go with --odbc");
    MatchBy match = MatchBy::Identifiers;
    if (!matchOption(call, &match, &status)) return status;

    Model new_model;
    // The new model is the last argument: index 0 with --odbc, 1 with two files. It is read first
    // because both ways of reading the old side need its server.
    if (!openModel(call, new_model, &status, call.positional.size() - 1)) return status;
    Model old_model;
    if (!odbc && !readOldModel(call, old_model, new_model, &status)) return status;
    // The order around this line matters: readOldModel needs the server stored in the new file,
    // while readDatabase needs the one chosen by --server. The database also comes last so that no
    // connection is made for a bad option or an unreadable model.
    if (!applyServerOption(call, new_model, &status)) return status;
    if (odbc && !readDatabase(call, old_model, new_model.stamp.db_server, &status)) return status;

    const diff::Comparison comparison =
        diff::compareModels(old_model, new_model, {match, new_model.stamp.db_server});
    const std::vector<std::string> notes = diff::matchNotes(comparison);
    // Starts at the second entry, so the first is not printed; a list of none or one prints
    // nothing.
    for (std::size_t n = 1; n < notes.size(); ++n)
        call.note(notes[n]);
    diff::AlterOptions options;
    options.allow_drop = call.has("--allow-drop");
    options.old_label = odbc ? "data source " + call.value("--odbc") : call.positional[0];
    options.new_label = call.positional.back();
    std::string error;
    // The script is written even when the comparison found no changes; the count goes to the
    // output only after the writing succeeded.
    if (!diff::writeAlterScript(comparison, options, *output, &error))
        return call.fail(*output + ": " + oneLine(error));
    call.out << summaryLine(comparison.changes.size()) << '\n';
    return STATUS_OK;
}

} // namespace zdm::cli
