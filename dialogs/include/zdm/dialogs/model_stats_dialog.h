// "Model statistics": the figures of the model, counted when the dialog opens.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// 1 on Close, 0 on Escape.
int runModelStatsDialog(DialogEnvironment& env);

} // namespace zdm
