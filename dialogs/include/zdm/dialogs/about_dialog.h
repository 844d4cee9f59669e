// The About box: the program's name and version beside its icon.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// 1 on OK, 0 on Escape.
int runAboutDialog(DialogEnvironment& env);

} // namespace zdm
