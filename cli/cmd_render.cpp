// zdm render MODEL.zer -o OUT.png|OUT.svg|OUT.pdf [--view physical|logical]
//            [--level entity|attribute|definition]
#include "cli_support.h"

#include "zdm/diagram/render.h"

namespace zdm::cli {

int runRender(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    RenderOptions options;
    if (call.has("--view")) {
        options.view_mode = viewModeNamed(call.value("--view"));
        if (!options.view_mode) return call.usage("--view is physical or logical");
    }
    if (call.has("--level")) {
        options.detail_level = detailLevelNamed(call.value("--level"));
        if (!options.detail_level) return call.usage("--level is entity, attribute or definition");
    }
    Model model;
    if (!openModel(call, model, &status)) return status;
    ensureDrawingApplication();
    std::string error;
    if (!renderDiagram(model, *output, options, &error)) return call.fail(oneLine(error));
    return STATUS_OK;
}

} // namespace zdm::cli
