// "User add-in text to script": the texts written before and after the statements of the
// SQL script.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// 1 on Ok (both texts replaced), 0 on Cancel.
int runAddInTextsDialog(DialogEnvironment& env);

} // namespace zdm
