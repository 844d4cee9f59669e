// "Edit stamp": the project, version, author and company of the model's stamp; its dates
// and database server are shown, not edited.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// 1 on Ok (the four texts stored, each cut to 30 characters), 0 on Cancel.
int runStampDialog(DialogEnvironment& env);

} // namespace zdm
