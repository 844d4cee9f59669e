// A reverse engineering run from an ODBC data source: the worker's import, sort and
// resolution, then the model built on the calling thread.
#include "zdm/model_builder.h"
#include "zdm/odbc_import.h"
#include "zdm/reverse_log.h"
#include "zdm/schema_resolver.h"
#include "zdm/settings.h"
#include "zdm/type_mapping.h"
#include "zdm/zdbc.h"

#include <algorithm>

namespace zdm {

// Carries one import from its settings to a filled model. reverseEngineerOdbc owns the tree:
// readOdbcSchema fills it, maps its types, sorts and resolves it, and the model is then built from
// it before it is freed. A failed import does not end the run; the later steps work on whatever
// the tree holds, and the summary carries the error text.
OdbcTimeouts odbcTimeouts(const ProfileSettings& settings) {
    const auto seconds = [&](const Setting& setting) {
        // Clamped while still 64 bits wide, so the cast cannot overflow: -5 gives 0 and 100000
        // gives 86400.
        return static_cast<int>(std::clamp<std::int64_t>(settings.readNumber(setting), 0, 86400));
    };
    return {seconds(settings::kLoginTimeout), seconds(settings::kQueryTimeout)};
}

int readOdbcSchema(SchemaNode* root, const OdbcSource& source, std::string& error,
                   const OdbcProgress& progress, const OdbcImportHooks& hooks,
                   std::int32_t* server) {
    char text[kOdbcErrorSize * 4] = {};
    OdbcImportHooks chosen = hooks;
    // Either the caller or the source can ask for reading per table, but the timeouts come from
    // the source alone.
    chosen.per_table = chosen.per_table || source.per_table;
    chosen.timeouts = source.timeouts;
    std::string dbms_name;
    // Keeps the reported name for choosing the server below, then passes it on to the caller's own
    // hook.
    chosen.system = [&](const std::string& name) {
        dbms_name = name;
        if (hooks.system) hooks.system(name);
    };
    const int result = importOdbcSchema(root, ZDBC_KIND_ODBC, source.data_source.c_str(),
                                        source.user.c_str(), source.password.c_str(),
                                        source.owner.c_str(), text, sizeof text, progress, chosen);
    error = result == 0 ? std::string() : std::string(text);
    // A server set in the source wins over the one derived from the reported name.
    const std::int32_t run_server = source.server ? source.server : serverOfDbms(dbms_name);
    if (server) *server = run_server;
    // Runs from a database keep no log: keys that fail the checks are dropped silently.
    ReverseLog no_log;
    // For any other server the column types stay as imported.
    if (run_server & TODAYS_SERVERS)
        mapColumnTypes(root, static_cast<std::uint32_t>(run_server), no_log);
    sortSchemaTree(root);
    resolveSchema(root, no_log);
    return result;
}

OdbcRunSummary reverseEngineerOdbc(Model& model, const OdbcSource& source,
                                   const OdbcProgress& progress, const OdbcImportHooks& hooks) {
    OdbcRunSummary summary;
    auto root = newSchemaRoot();
    std::int32_t server = 0;
    summary.imported =
        readOdbcSchema(root.get(), source, summary.error, progress, hooks, &server) == 0;
    if (!source.server && server) model.stamp.db_server = server;
    buildModelFromSchema(model, root.get(), &summary.fill);
    freeSchemaTree(root);
    // Assigns only the base part, leaving the error, the import result and the fill figures as set
    // above.
    static_cast<ReverseFigures&>(summary) = reverseFigures(model);
    return summary;
}

} // namespace zdm
