// zdm sql MODEL.zer -o OUT.sql
#include "cli_support.h"

#include "zdm/sql_script.h"

namespace zdm::cli {

int runSql(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    Model model;
    if (!openModel(call, model, &status)) return status;
    if (model.entityCount() == 0)
        return call.fail(call.positional[0] + ": There are no tables in the model.");
    std::string error;
    if (!writeSqlScript(model, *output, &error))
        return call.fail(*output + ": Error saving SQL script. " + oneLine(error));
    return STATUS_OK;
}

} // namespace zdm::cli
