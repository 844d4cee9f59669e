// zdm resave MODEL.zer -o OUT.zer
#include "cli_support.h"

#include "zdm/zer_file.h"

namespace zdm::cli {

// Reads the model through outputAndModel and hands it unchanged to saveModel; without an output
// path it returns the status that outputAndModel left.
int runResave(const Invocation& call) {
    int status = STATUS_OK;
    Model& model = modelUntilExit();
    const auto output = outputAndModel(call, model, &status);
    if (!output) return status;
    std::string message;
    if (!saveModel(model, *output, &message)) return call.fail(*output + ": " + oneLine(message));
    return STATUS_OK;
}

} // namespace zdm::cli
