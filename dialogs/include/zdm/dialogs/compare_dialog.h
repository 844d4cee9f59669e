// The comparison dialog "DLG_COMPARE" ("Compare with..."): compares the window's model, as
// the database should become, with another model file or with the database of an ODBC data
// source as it is; lists the changes grouped by table, shows the ALTER script that makes
// them and saves it. It reads the window's model and never changes it.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// Control ids of the dialog.
enum CompareDialogControl : int {
    COMPARE_FILE = 300,       // radio "Model file"
    COMPARE_ODBC = 301,       // radio "Database (ODBC)"
    COMPARE_FILENAME = 302,   // the other model's path
    COMPARE_BROWSE = 303,     // "Browse..."
    COMPARE_SOURCE = 304,     // data sources
    COMPARE_USER = 305,       // user name
    COMPARE_PASSWORD = 306,   // password, shown as bullets
    COMPARE_OWNER = 307,      // owner ("Namespace"); empty: all
    COMPARE_NAMES = 308,      // check box "Match by names"
    COMPARE_ALLOW_DROP = 309, // check box "Write statements that may lose data"
    COMPARE_RUN = 310,        // "Compare"
    COMPARE_NOTES = 311,      // how the models were matched
    COMPARE_CHANGES = 312,    // the changes, grouped by table (a tree)
    COMPARE_SCRIPT = 313,     // the ALTER script, read only
    COMPARE_SAVE = 314,       // "Save script..."
    COMPARE_CLOSE = 2,        // "Close"
};

// Runs the dialog modally; 1 when it was closed.
int runCompareDialog(DialogEnvironment& env);

} // namespace zdm
