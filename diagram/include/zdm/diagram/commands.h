// The command table of the modeller: every command of the main menu, the four diagram popup
// menus and the window's own items with its identifier, text, place, the member of the main
// window that carries it out and what follows it; the menus as lists of identifiers; the
// checks a command makes before it runs (with their messages and icons). Reading the table
// needs no window, so the main window's decisions are tested directly.
#pragma once

#include "zdm/dialogs/dialog_opener.h"
#include "zdm/edit/afterwards.h"
#include "zdm/ui/message_box.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace zdm {

enum CommandId : int {
    CMD_NEW_ENTITY = 401,
    CMD_NEW_RELATIONSHIP_FK = 402,
    CMD_NEW_RELATIONSHIP_PK = 403,
    CMD_NEW_SELF_JOIN = 404,
    CMD_PHYSICAL_VIEW = 420,
    CMD_LOGICAL_VIEW = 421,
    CMD_ENTITY_LEVEL = 423,
    CMD_ATTRIBUTE_LEVEL = 424,
    CMD_DEFINITION_LEVEL = 425,
    CMD_EDIT_ENTITY = 440,
    CMD_DELETE_ENTITY = 441,
    CMD_INDEXES_ON_TABLE = 442,
    CMD_EDIT_RELATIONSHIP = 460,
    CMD_DELETE_RELATIONSHIP = 461,
    CMD_EDIT_STAMP = 470,
    CMD_CHOOSE_DB_SERVER = 501,
    CMD_NEW_MODEL = 502,
    CMD_OPEN_MODEL = 503,
    CMD_SAVE_MODEL = 504,
    CMD_SAVE_MODEL_AS = 505,
    CMD_NEW_MULTIDIM = 506,
    CMD_REENGINEERING = 507,
    CMD_PRINTER_SETUP = 508,
    CMD_PAGE_SIZE = 509,
    CMD_PRINT = 510,
    CMD_ATTRIBUTE_REPOSITORY = 520,
    CMD_IMPORT_REPOSITORY = 521,
    CMD_BROWSE_TABLES = 522,
    CMD_BROWSE_INDEXES = 523,
    CMD_MODEL_STATISTICS = 524,
    CMD_SAVE_SQL = 540,
    CMD_VIEW_SQL = 541,
    CMD_ADD_IN_TEXT = 542,
    CMD_SAVE_HTML = 543,
    CMD_VIEW_HTML = 544,
    CMD_EXPORT_TXT = 545,
    CMD_VIEW_TXT = 546,
    CMD_FONT_OF_ATTRIBUTES = 560,
    CMD_FONT_OF_TITLES = 561,
    CMD_BASIC_COLOURS = 570,
    CMD_TRUE_COLOURS = 571,
    CMD_OTHER_OPTIONS = 580,
    CMD_USERS_MANUAL = 590,
    CMD_ABOUT = 591,
    CMD_EXIT = 592,
};

// Commands of this program beyond the menus of the table: they are added to the menus
// without moving the table's items (items in the Model menu after "Reengineering..." and
// "Print...", and a menu of their own after "Help").
enum ExtraCommandId : int {
    CMD_EXPORT_DIAGRAM = 601,
    CMD_COMPARE = 602,
    CMD_UNDO = 610,
    CMD_REDO = 611,
    CMD_ARRANGE_DIAGRAM = 612,
    CMD_ARRANGE_AFTER_REVERSE = 613,
    CMD_ALIGN_LEFT = 614,
    CMD_ALIGN_TOP = 615,
    CMD_DISTRIBUTE_HORIZONTALLY = 616,
    CMD_DISTRIBUTE_VERTICALLY = 617,
};

// A menu lists command identifiers; 0 is a separator. The texts are the commands' own.
using MenuItems = std::vector<int>;

struct TopMenu {
    const char* title;
    MenuItems items;
};

// The menu bar "M_ZORVUDM": five top-level menus with their items in order.
const std::vector<TopMenu>& mainMenuTable();
// The first four top-level menus are greyed while reverse engineering runs.
constexpr int TOP_MENUS_GREYED_BY_REVERSE = 4;

// The diagram popup menus.
const MenuItems& backgroundMenuTable();
const MenuItems& entityMenuTable();
const MenuItems& relationshipMenuTable();
const MenuItems& stampMenuTable();

// Where an extra item goes: after the item `after` of the menu `menu` (-1: a menu of its own
// named `kEditMenuTitle`, after the table's menus).
struct ExtraMenuItem {
    int menu;
    int after;
    int id;                // 0: a separator
    const char* shortcuts; // the key sequences, ";" between them; null for none
};
inline constexpr const char* kEditMenuTitle = "&Edit";
const std::vector<ExtraMenuItem>& extraMenuItems();

// Where an item lives.
enum class CommandPlace {
    BackgroundPopup,
    EntityPopup,
    RelationshipPopup,
    StampPopup,
    Model,
    Repository,
    Report,
    Settings,
    Help,
    Edit
};

class MainWindow;
// The member of the main window that carries a command out, handed the command's identifier
// (one member serves the commands that differ only in it); true when the command's
// "afterwards" steps follow.
using CommandHandler = bool (MainWindow::*)(int id);

struct CommandNeed;

struct CommandInfo {
    int id;
    const char* text; // the text of its menu item
    CommandPlace place;
    unsigned afterwards; // AfterwardsFlag values: what follows the command
    CommandHandler run;
    // The dialog the command opens, if any; while it is not available, neither is the command.
    std::optional<DialogId> dialog = std::nullopt;
    // What the command needs of the model to start (commandRefusal); null: nothing.
    const CommandNeed* needs = nullptr;
    // Its item in the menu bar shows a check mark.
    bool checkable = false;
};

// Every command, in the order of its identifier.
std::span<const CommandInfo> commandTable();
// The entry of a command identifier; null for identifiers without one (they are ignored).
const CommandInfo* findCommand(int id);
// The text of a command's menu item (null for an identifier without an entry).
const char* commandText(int id);
bool commandAvailable(int id, const std::function<bool(DialogId)>& dialog_available);

// Figures of the model that the command checks look at.
struct ModelFigures {
    int entities = 0;
    int attributes = 0;
    int relationships = 0;
};

struct Refusal {
    const char* text;
    MessageIcon icon;
    bool owned; // false: the message box has no owner window
};

// A condition on the model that a command needs, and its refusal when the model lacks it.
struct CommandNeed {
    bool (*lacking)(const ModelFigures& figures);
    Refusal refusal;
};

// The message with which a command refuses to start on this model, or none when it may run.
// Questions and file dialogs that a command asks itself are not part of these checks.
std::optional<Refusal> commandRefusal(int id, const ModelFigures& figures);

} // namespace zdm
