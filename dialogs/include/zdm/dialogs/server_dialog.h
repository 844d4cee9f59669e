// "Change database server": the server of the model's stamp, and optionally the default
// server of new models ("DefaultEngine" of the settings).
#pragma once

#include "zdm/ui/dialog_context.h"

#include <cstdint>

namespace zdm {

class Model;

// Whether a model may move to the server `code`: always while its repository is empty, and
// to "SPECIAL - all data types" (which holds every data type) at any time; data types are
// not converted between servers.
bool serverChangeAllowed(const Model& model, std::int32_t code);

// 1 on Ok, 0 on Cancel.
int runServerDialog(DialogEnvironment& env);

} // namespace zdm
