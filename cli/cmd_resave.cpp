// zdm resave MODEL.zer -o OUT.zer
#include "cli_support.h"

#include "zdm/zer_file.h"

namespace zdm::cli {

int runResave(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    Model model;
    if (!openModel(call, model, &status)) return status;
    std::string message;
    if (!saveModel(model, *output, &message)) return call.fail(*output + ": " + oneLine(message));
    return STATUS_OK;
}

} // namespace zdm::cli
