// The state the main window keeps for the life of the process. The menus, the canvas and the
// page size belong to the window's own objects and are not repeated here.
#pragma once

#include "zdm/diagram/interaction.h"
#include "zdm/diagram/views.h"

#include <cstdint>
#include <string>

namespace zdm {

struct AppState : RelationshipPicking, ViewSettings {
    std::string install_dir;       // installation directory; always ends with "/"
    std::string command_line_file; // model file named on the command line, or empty
    std::string chosen_file;       // the path returned by the last file dialog
    // Last files written by the generators; a non-empty one enables its View item.
    std::string sql_script_file;
    std::string html_report_file;
    std::string txt_export_file;
    // Viewer commands: TXT and SQL files; HTML files and the user's manual.
    std::string viewer_sql;
    std::string viewer_htm;
    std::int16_t selected_object_id = 0; // last object right- or double-clicked
    int click_x = 0, click_y = 0;        // click_position: last background right click
    bool reverse_running = false;
};

// The model file named on the command line: the arguments after the program name joined by
// blanks (an unquoted path with blanks arrives in pieces); a text shorter than 5 characters
// names no file.
std::string commandLineFile(int argc, const char* const* argv);

// The window title: "Zorvu Data Modeller - [path *]" while modified, "... - [path]" when
// saved, with "Untitled" for a model without a file. The path is shown as given.
std::string windowTitle(const std::string& current_file, bool dirty);

} // namespace zdm
