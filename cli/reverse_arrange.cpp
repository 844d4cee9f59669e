// The arrangement of a reverse-engineered model in `zdm reverse`: the boxes measured as the
// modeller draws them (fontconfig, FreeType and HarfBuzz, without the drawing library); the
// arrangement itself needs no display.
#include "cli_support.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/measure/box_measure.h"
#include "zdm/profile.h"

#include <future>
#include <unordered_map>
#include <vector>

namespace zdm::cli {

namespace {

layout::Size toLayout(measure::BoxSize size) {
    return {size.width, size.height};
}

// Two measurers of the same fonts, so that two threads measure the boxes; the second is left
// out where it cannot be opened.
struct OpenedFonts {
    std::unique_ptr<measure::BoxMeasurer> measurer, helper;
    std::string error;
};

OpenedFonts openFonts() {
    OpenedFonts fonts;
    const std::string folder = installFolderBeside(executablePath());
    fonts.measurer = measure::BoxMeasurer::open(folder, &fonts.error);
    if (fonts.measurer) fonts.helper = measure::BoxMeasurer::open(folder, nullptr);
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
    const std::vector<measure::BoxSize> boxes = measurer->entityBoxes(
        model, measure::NameView::Physical, measure::Detail::Attribute, opened.helper.get());
    std::unordered_map<const Entity*, layout::Size> sizes;
    for (int i = 0; i < model.entityCount(); ++i)
        sizes.emplace(model.entityAt(i), toLayout(boxes[static_cast<std::size_t>(i)]));
    request.entity_size = [&sizes](const Entity& e) { return sizes.at(&e); };
    layout::arrangeModel(model, request);
}

} // namespace zdm::cli
