// The state the main window keeps for the life of the process, and the record through
// which the main window hands identifiers to a modal dialog.
#pragma once

#include "commands.h"
#include "interaction.h"

#include <cstdint>
#include <string>

class QMenuBar;

namespace zdm {

class Canvas;
class PopupMenu;

struct AppState : RelationshipPicking {
    std::string install_dir;       // installation directory; always ends with "/"
    std::string command_line_file; // model file named on the command line, or empty
    std::string current_file;      // the file the diagram belongs to; empty: untitled
    std::string chosen_file;       // the path returned by the last file dialog
    bool dirty = false;            // the model has unsaved changes
    // Last files written by the generators; a non-empty one enables its View item.
    std::string sql_script_file;
    std::string html_report_file;
    std::string txt_export_file;
    // Viewer commands: TXT and SQL files; HTML files and the user's manual.
    std::string viewer_sql;
    std::string viewer_htm;
    std::int16_t selected_object_id = 0; // last object right- or double-clicked
    int click_x = 0, click_y = 0;        // click_position: last background right click
    int view_mode = CMD_PHYSICAL_VIEW;
    int detail_level = CMD_ATTRIBUTE_LEVEL;
    bool true_colour = true;
    bool reverse_running = false;
    int page_width = 760;
    int page_height = 1100;
    QMenuBar* main_menu = nullptr;
    PopupMenu* background_menu = nullptr;
    PopupMenu* entity_menu = nullptr;
    PopupMenu* relationship_menu = nullptr;
    PopupMenu* stamp_menu = nullptr;
    Canvas* canvas = nullptr;
};

// Identifiers passed to a modal dialog. The opener sets what the dialog needs; the dialog
// copies it while it initialises and then clears the whole record.
struct DialogContext {
    std::int16_t entity_id = 0;
    std::int16_t relationship_id = 0;
    std::int16_t attribute_id = 0;
    std::int16_t index_id = 0;
    std::int16_t mode = 0; // 0 new, 1 edit
    void clear() { *this = DialogContext{}; }
};

// The one program-wide record.
DialogContext& dialogContext();

// The model file named on the command line: the arguments after the program name joined by
// blanks (an unquoted path with blanks arrives in pieces); a text shorter than 5 characters
// names no file.
std::string commandLineFile(int argc, const char* const* argv);

// The window title: "Zorvu Data Modeller - [path *]" while modified, "... - [path]" when
// saved, with "Untitled" for a model without a file. The path is shown as given.
std::string windowTitle(const std::string& current_file, bool dirty);

} // namespace zdm
