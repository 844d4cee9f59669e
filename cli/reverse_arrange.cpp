// The arrangement of a reverse-engineered model in `zdm reverse`: the boxes measured as the
// modeller draws them (fontconfig, FreeType and HarfBuzz, without the drawing library); the
// arrangement itself needs no display.
#include "cli_support.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/measure/box_measure.h"
#include "zdm/profile.h"

namespace zdm::cli {

namespace {

layout::Size toLayout(measure::BoxSize size) {
    return {size.width, size.height};
}

} // namespace

void arrangeReversed(const Invocation& call, Model& model) {
    // The grid of the run, when it is kept, still gets the stamp clear of its boxes.
    const bool keep_grid =
        call.has("--keep-grid") || !ProfileSettings().readFlag(settings::kArrangeAfterReverse);
    std::string error;
    const auto measurer = measure::BoxMeasurer::open(installFolderBeside(executablePath()), &error);
    if (!measurer) {
        call.err << "zdm: the diagram keeps the grid of the run: " << oneLine(error) << '\n';
        return;
    }
    // A run's boxes show physical names at attribute level, as a model opens in the modeller.
    layout::ModelRequest request;
    request.stamp_only = keep_grid;
    request.stamp_size = toLayout(measurer->stampBox(model));
    request.entity_size = [&measurer](const Entity& e) {
        return toLayout(
            measurer->entityBox(e, measure::NameView::Physical, measure::Detail::Attribute));
    };
    layout::arrangeModel(model, request);
}

} // namespace zdm::cli
