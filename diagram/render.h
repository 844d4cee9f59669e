// The diagram as a picture: the boxes, lines, crow's feet and the stamp exactly as the canvas
// shows them, cropped to the used area, drawn without a window into a PNG, SVG or PDF file.
#pragma once

#include <string>

namespace zdm {

class Model;

struct RenderOptions {
    int view_mode = 420;    // 420 physical, 421 logical view
    int detail_level = 424; // 423 entity, 424 attribute, 425 definition level
};

// Draws the diagram of the model into `path`; the format follows the extension (".png",
// ".svg", ".pdf", any letter case). Needs a QApplication (the offscreen platform will do).
// False with the reason in `error` for an unknown extension or a file that cannot be written.
bool renderDiagram(Model& model, const std::string& path, const RenderOptions& options,
                   std::string* error);

// The command `zdm render`: argv holds the words after "render". Prints a clear line on
// standard error on failure; answers the exit status (0 done, 1 failure, 2 wrong usage).
int runRenderCommand(int argc, char** argv);

} // namespace zdm
