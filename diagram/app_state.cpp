/*
 * Two stateless helpers that build text: the model path from the program arguments, and the window
 * caption from that path and the modified flag.
 */
#include "zdm/diagram/app_state.h"

#include "zdm/ui/message_texts.h"

namespace zdm {

std::string commandLineFile(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        // Pieces "my" and "plan.x" give "my plan.x".
        if (i > 1) text += ' ';
        text += argv[i];
    }
    if (text.size() < 5) text.clear();
    return text;
}

std::string windowTitle(const std::string& current_file, bool dirty) {
    std::string title = texts::kProgramTitle;
    title += " - [";
    title += current_file.empty() ? texts::kUntitled : current_file;
    if (dirty) title += " *";
    title += "]";
    return title;
}

} // namespace zdm
