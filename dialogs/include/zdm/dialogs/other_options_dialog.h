// "Other options": the viewer commands of TXT and SQL files and of HTML files.
#pragma once

#include "zdm/ui/dialog_context.h"

#include <QString>

#include <string>

namespace zdm {

// A chosen program as a viewer command: a path with blanks or quotes is quoted so that the
// command splits back into that one program.
QString viewerCommandFor(const QString& program_path);

// 1 on Ok (both commands saved to the settings and in use at once), 0 on Cancel.
int runOtherOptionsDialog(DialogEnvironment& env);

} // namespace zdm
