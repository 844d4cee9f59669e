// The drawing module of `zdm render`, libzdm_render.so. Only that subcommand loads it, so
// that every other subcommand starts without the GUI libraries. It is found beside the
// program, else in the installation's library folder.
#pragma once

#include <string>

namespace zdm::cli {

inline constexpr const char* RENDER_MODULE = "libzdm_render.so";
inline constexpr const char* RENDER_ENTRY = "zdm_render_model";

// Results of the module's entry.
enum RenderResult : int {
    RENDER_OK = 0,
    RENDER_NO_MODEL = 1,     // the model file cannot be read; the reader's message in `error`
    RENDER_FAILED = 4,       // the picture could not be drawn or written; the reason in `error`
    RENDER_BAD_VIEW = 2,     // the view word is not "physical" or "logical"
    RENDER_BAD_LEVEL = 3,    // the level word is not "entity", "attribute" or "definition"
    RENDER_BAD_NOTATION = 5, // the notation word is not "classic" or "crowsfoot"
};

// Reads the model file `model_path` and draws its diagram into `path`. `view`, `level` and
// `notation` are the words of --view, --level and --notation, or null for the defaults (the
// notation of the user's settings); they are checked first.
using RenderModelFunction = int (*)(const char* model_path, const char* path, const char* view,
                                    const char* level, const char* notation, char* error,
                                    int error_size);

// The entry `name` of the drawing module, loaded once; null with the reason in `error` when
// the module or the entry cannot be found.
void* renderModuleEntry(const char* name, std::string& error);

} // namespace zdm::cli
