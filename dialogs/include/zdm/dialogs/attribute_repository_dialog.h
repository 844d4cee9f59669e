// The attribute repository (DLG_ATRREP): every attribute of the model in a grid, with new,
// derive, edit and delete. In pick mode it returns the attribute the user chose.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// How the repository opens: to maintain the attributes, or to pick one for a column.
enum AttributeRepositoryMode : int {
    ATRREP_NORMAL = 0,
    ATRREP_PICK = 1,
};

// The dialog's result when nothing was picked (Escape, Close, or an empty repository).
constexpr int ATRREP_NONE = -1;

// Runs the repository modally. In pick mode returns the identifier of the chosen attribute,
// or ATRREP_NONE; in normal mode returns the dialog's ending (1 Close, 0 Escape).
int runAttributeRepositoryDialog(DialogEnvironment& env, int mode);

// The opener's entry: the repository in normal mode.
int runAttributeRepositoryDialog(DialogEnvironment& env);

} // namespace zdm
