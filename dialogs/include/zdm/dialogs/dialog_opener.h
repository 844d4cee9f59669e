// The one way the main window opens a dialog: by its name, through a DialogOpener. The
// program's opener knows the dialogs that are built; tests put in their own to answer any
// dialog (and to change the model through the editor as the dialog would).
#pragma once

#include "zdm/ui/dialog_context.h"

#include <functional>

namespace zdm {

enum class DialogId {
    DLG_ENTITA,
    DLG_ATRREP,
    DLG_NEWATR,
    DLG_INDEXY,
    DLG_NEWINDEX,
    DLG_DETAILVAZBY,
    DLG_RAZITKO,
    DLG_VYBERDB,
    DLG_RUCNIVSUVKY,
    DLG_MODELSTAT,
    DLG_BROWSETABLES,
    DLG_OTHEROPTIONS,
    DLG_ABOUT,
    DLG_MULTIDIM,
    DLG_REENG,
    DLG_PAGESETUP,
    DLG_PRINT,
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
