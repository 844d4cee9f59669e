// The arrangement of a reverse-engineered model in `zdm reverse`: the drawing module measures
// the boxes as the modeller draws them; the arrangement itself needs no display.
#include "cli_support.h"
#include "render_module.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/profile.h"
#include "zdm/zer_file.h"

#include <unordered_map>
#include <vector>

namespace zdm::cli {

#ifndef ZDM_WITH_RENDER
void* renderModuleEntry(const char*, std::string& error) {
    error = "this build has no drawing module";
    return nullptr;
}
#endif

void arrangeReversed(const Invocation& call, Model& model) {
    if (call.has("--keep-grid") || !ProfileSettings().readFlag(settings::kArrangeAfterReverse))
        return;
    std::string error;
    const auto measure =
        reinterpret_cast<MeasureModelFunction>(renderModuleEntry(MEASURE_ENTRY, error));
    if (!measure) {
        call.err << "zdm: the diagram keeps the grid of the run: the drawing module cannot be "
                    "loaded: "
                 << oneLine(error) << '\n';
        return;
    }
    const std::string bytes = modelFileBytes(model);
    const int capacity = model.entityCount() + 1;
    std::vector<int> ids(static_cast<std::size_t>(capacity));
    std::vector<int> widths(ids.size()), heights(ids.size());
    char reason[1024] = {};
    const int count = measure(bytes.data(), long(bytes.size()), ids.data(), widths.data(),
                              heights.data(), capacity, reason, sizeof reason);
    if (count < 0) {
        call.err << "zdm: the diagram keeps the grid of the run: " << oneLine(reason) << '\n';
        return;
    }
    std::unordered_map<int, layout::Size> sizes;
    layout::ModelRequest request;
    for (int i = 0; i < count; ++i) {
        const layout::Size size{widths[std::size_t(i)], heights[std::size_t(i)]};
        if (ids[std::size_t(i)] == STAMP_ID)
            request.stamp_size = size;
        else
            sizes[ids[std::size_t(i)]] = size;
    }
    request.entity_size = [&sizes](const Entity& e) {
        const auto found = sizes.find(e.id);
        return found == sizes.end() ? layout::Size{50, 50} : found->second;
    };
    layout::arrangeModel(model, request);
}

} // namespace zdm::cli
