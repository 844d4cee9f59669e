// zdm retarget MODEL.zer --server CODE -o OUT.zer
#include "cli_support.h"

#include "zdm/retarget.h"
#include "zdm/zer_file.h"

namespace zdm::cli {

int runRetarget(const Invocation& call) {
    int status = STATUS_OK;
    Model model;
    const auto output = outputAndModel(call, model, &status);
    if (!output) return status;
    if (!call.has("--server")) return call.usage("--server names the server to move the model to");
    // A scratch model that only receives the server code, so the loaded model still carries its
    // own server when planRetarget is given both.
    Model target_holder;
    if (!applyServerOption(call, target_holder, &status)) return status;
    const RetargetPlan plan = planRetarget(model, target_holder.stamp.db_server);
    applyRetarget(model, plan);
    std::string message;
    if (!saveModel(model, *output, &message)) return call.fail(*output + ": " + oneLine(message));
    // Printed after the save, so a run that fails to write lists no changes.
    call.out << retargetText(plan);
    return STATUS_OK;
}

} // namespace zdm::cli
