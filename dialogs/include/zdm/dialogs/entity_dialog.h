// The entity dialog (DLG_ENTITA): the names and the description of one entity, and its
// columns in a grid with their key and null flags. Columns come from the attribute
// repository; a change of the columns is made at once, the names and the description are
// stored by Close only.
#pragma once

#include "zdm/dialogs/dialog_opener.h"

namespace zdm {

// Runs the dialog modally over the entity env.context.entity_id, picking attributes through
// dialogs.pick_attribute. 1 after Close, 0 after Escape or the close box (the column changes
// made stay); 0 without opening when the model has no such entity.
int runEntityDialog(DialogEnvironment& env, const DialogOpener& dialogs);

// The opener's entry: the repository of the program's own dialogs.
int runEntityDialog(DialogEnvironment& env);

} // namespace zdm
