// The arrangement of a reverse-engineered model in `zdm reverse`: the boxes measured as the
// modeller draws them (fontconfig, FreeType and HarfBuzz, without the drawing library); the
// arrangement itself needs no display.
#include "cli_support.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/measure/box_measure.h"
#include "zdm/profile.h"

#include <future>

namespace zdm::cli {

namespace {

layout::Size toLayout(measure::BoxSize size) {
    return {size.width, size.height};
}

struct OpenedFonts {
    std::unique_ptr<measure::BoxMeasurer> measurer;
    std::string error;
};

OpenedFonts openFonts() {
    OpenedFonts fonts;
    fonts.measurer =
        measure::BoxMeasurer::open(installFolderBeside(executablePath()), &fonts.error);
    return fonts;
}

} // namespace

struct BoxFonts::Opening {
    // Where no thread can start, the fonts open when they are first asked for.
    std::future<OpenedFonts> fonts =
        std::async(std::launch::async | std::launch::deferred, openFonts);
};

BoxFonts::BoxFonts() {
    // While the libraries load no thread can start, the parse's own included.
    measure::loadFontLibraries();
    opening_ = std::make_unique<Opening>();
}
BoxFonts::~BoxFonts() = default;

void arrangeReversed(const Invocation& call, Model& model, BoxFonts& fonts) {
    const bool keep_grid =
        call.has("--keep-grid") || !ProfileSettings().readFlag(settings::kArrangeAfterReverse);
    const OpenedFonts opened = fonts.opening_->fonts.get();
    const auto& measurer = opened.measurer;
    if (!measurer) {
        call.err << "zdm: the diagram keeps the grid of the run: " << oneLine(opened.error) << '\n';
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
