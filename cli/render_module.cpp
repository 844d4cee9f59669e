// libzdm_render.so: the diagram drawn into a picture for `zdm render`, with the Qt libraries
// behind it.
#include "render_module.h"

#include "zdm/diagram/render.h"

#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/zer_file.h"

#include <QApplication>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

void copyError(char* error, int error_size, const std::string& text) {
    if (!error || error_size <= 0) return;
    std::strncpy(error, text.c_str(), static_cast<std::size_t>(error_size) - 1);
    error[error_size - 1] = '\0';
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
zdm_render_model(const char* model_path, const char* path, const char* view, const char* level,
                 const char* notation, char* error, int error_size) {
    using namespace zdm;
    RenderOptions options;
    if (view) {
        const auto mode = viewModeNamed(view);
        if (!mode) return cli::RENDER_BAD_VIEW;
        options.view_mode = *mode;
    }
    if (level) {
        const auto detail = detailLevelNamed(level);
        if (!detail) return cli::RENDER_BAD_LEVEL;
        options.detail_level = *detail;
    }
    // The drawing options of the user's settings where the command line names none.
    const ProfileSettings profile;
    const auto chosen = geometry::notationNamed(notation ? std::string(notation)
                                                         : profile.read(settings::kNotation));
    if (notation && !chosen) return cli::RENDER_BAD_NOTATION;
    options.notation = chosen.value_or(geometry::Notation::Classic);
    // The lines run as the window draws them.
    options.line_style = geometry::lineStyleNamed(profile.read(settings::kLineStyle))
                             .value_or(geometry::LineStyle::Straight);
    // The model as every subcommand opens it: settings from the user's profile.
    Model model;
    model.setDefaultServerReader(defaultServerReader());
    model.resetStamp();
    std::string reason;
    if (!loadModel(model, model_path, LoadMode::Full, &reason)) {
        copyError(error, error_size, reason);
        return cli::RENDER_NO_MODEL;
    }
    // Held for the drawing only, so that it shuts its font database down before the end.
    const auto application = drawingApplication();
    if (renderDiagram(model, path, options, &reason)) return cli::RENDER_OK;
    copyError(error, error_size, reason);
    return cli::RENDER_FAILED;
}

// The entry has the type the program calls it through.
static_assert(std::is_same_v<decltype(&zdm_render_model), zdm::cli::RenderModelFunction>);
