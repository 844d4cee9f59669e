// zdm sql MODEL.zer -o OUT.sql
#include "cli_support.h"

#include "zdm/sql_script.h"

namespace zdm::cli {

int runSql(const Invocation& call) {
    int status = STATUS_OK;
    Model& model = modelUntilExit();
    const auto output = outputAndModel(call, model, &status);
    if (!output) return status;
    if (!hasTables(call, model, &status)) return status;
    std::string error;
    std::vector<std::string> notes;
    if (!writeSqlScript(model, *output, &error, &notes))
        return call.fail(*output + ": Error saving SQL script. " + oneLine(error));
    // What the script's header reports, the command says too.
    for (const std::string& note : notes)
        call.err << "zdm: " << *output << ": " << note << '\n';
    return STATUS_OK;
}

} // namespace zdm::cli
