// The one way the main window opens a dialog: by its name, through a DialogOpener. The
// program's opener knows the dialogs that are built; tests put in their own to answer any
// dialog (and to change the model through the editor as the dialog would).
#pragma once

#include "zdm/ui/dialog_context.h"

#include <functional>

namespace zdm {

// The dialogs by what they are about; each comment gives its resource (and object) name.
enum class DialogId {
    Entity,              // "DLG_ENTITA"
    AttributeRepository, // "DLG_ATRREP"
    NewAttribute,        // "DLG_NEWATR"
    Indexes,             // "DLG_INDEXY"
    NewIndex,            // "DLG_NEWINDEX"
    Relationship,        // "DLG_DETAILVAZBY"
    Stamp,               // "DLG_RAZITKO"
    Server,              // "DLG_VYBERDB"
    AddInTexts,          // "DLG_RUCNIVSUVKY"
    Statistics,          // "DLG_MODELSTAT"
    BrowseTables,        // "DLG_BROWSETABLES"
    OtherOptions,        // "DLG_OTHEROPTIONS"
    About,               // "DLG_ABOUT"
    Multidim,            // "DLG_MULTIDIM"
    Reengineering,       // "DLG_REENG"
    PageSetup,           // "DLG_PAGESETUP"
    Print,               // "DLG_PRINT"
    Compare,             // "DLG_COMPARE"
};

// The resource name of a dialog, also its object name: "DLG_ENTITA", "DLG_ATRREP", ...
const char* dialogName(DialogId id);

// Results of a dialog: what the dialog ended with (1 for OK or Close, 0 for Escape, unless
// the dialog says otherwise), or DIALOG_NOT_AVAILABLE for a dialog the program lacks.
constexpr int DIALOG_NOT_AVAILABLE = -1;

struct DialogOpener {
    // Whether the dialog can be opened; a command whose dialog cannot is greyed.
    std::function<bool(DialogId)> available;
    // Runs the dialog modally (the reverse engineering dialog: opens it and returns).
    std::function<int(DialogId, DialogEnvironment&)> open;
    // The attribute repository opened to pick one attribute (the entity dialog's New... and
    // Change rolename) over the family env.context.attribute_id (0: every attribute). The
    // identifier chosen, or -1 when nothing was.
    std::function<int(DialogEnvironment&)> pick_attribute;
};

// The dialogs of this program.
DialogOpener programDialogs();

} // namespace zdm
