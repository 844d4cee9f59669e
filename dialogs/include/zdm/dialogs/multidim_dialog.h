// "Multidim": lists of dimensions and of each dimension's tables, from which Ok generates a
// star schema (zdm/multidim.h) through the model editor.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// 1 after Ok (the star schema added to the model), 0 after Cancel or Escape (the model as it
// was). The lists start empty at every opening.
int runMultidimDialog(DialogEnvironment& env);

} // namespace zdm
