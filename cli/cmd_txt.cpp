// zdm txt MODEL.zer -o OUT.txt
#include "cli_support.h"

#include "zdm/text_export.h"

namespace zdm::cli {

int runTxt(const Invocation& call) {
    int status = STATUS_OK;
    Model& model = modelUntilExit();
    const auto output = outputAndModel(call, model, &status);
    if (!output) return status;
    // Tested before writeTextExport runs, so a model without attributes ends in a failure and no
    // export is begun. positional[0] exists because the table row demands one argument.
    if (model.attributeCount() == 0)
        return call.fail(call.positional[0] + ": There are no attributes in the model.");
    std::string error;
    if (!writeTextExport(model, *output, &error))
        return call.fail(*output + ": Error saving TXT file. " + oneLine(error));
    return STATUS_OK;
}

} // namespace zdm::cli
