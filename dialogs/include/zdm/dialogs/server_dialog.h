// "Change database server": the server of the model's stamp, and optionally the default
// server of new models ("DefaultEngine" of the settings). Attributes whose data types the new
// server does not offer get its nearest ones: the dialog lists the changes and asks first.
#pragma once

#include "zdm/ui/dialog_context.h"

#include <cstdint>

namespace zdm {

// 1 on Ok, 0 on Cancel.
int runServerDialog(DialogEnvironment& env);

} // namespace zdm
