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

// The dialog's result on Cancel or Escape.
constexpr int ATRREP_NONE = -1;

// Runs the repository modally over the attributes of env.context.attribute_id (0: all of
// them; else that attribute and those derived from it). Returns the identifier of the
// attribute chosen by Ok (or, in pick mode, by a double click), ATRREP_NONE on Cancel.
int runAttributeRepositoryDialog(DialogEnvironment& env, int mode);

// The opener's entry: the repository in normal mode.
int runAttributeRepositoryDialog(DialogEnvironment& env);

} // namespace zdm
