// zdm sql MODEL.zer -o OUT.sql
#include "cli_support.h"

#include "zdm/sql_script.h"

namespace zdm::cli {

int runSql(const Invocation& call) {
    int status = STATUS_OK;
    Model model;
    const auto output = outputAndModel(call, model, &status);
    if (!output) return status;
    // A model refused here ends the run before writeSqlScript is reached, so no script is written;
    // hasTables sets the status to return.
    if (!hasTables(call, model, &status)) return status;
    std::string error;
    if (!writeSqlScript(model, *output, &error))
        return call.fail(*output + ": Error saving SQL script. " + oneLine(error));
    return STATUS_OK;
}

} // namespace zdm::cli
