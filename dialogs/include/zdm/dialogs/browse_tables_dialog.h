// "Browse tables": every entity of the model, sorted by physical name (the model keeps that
// order), with buttons to edit, delete, scroll to and index the selected one.
#pragma once

#include "zdm/dialogs/dialog_opener.h"

#include <string>

namespace zdm {

struct Entity;

// A line of the list: identifier, logical name, physical name and number of columns,
// "%5d %-30s %-30s %3d".
std::string browseTablesLine(const Entity& entity);

// 1 on Close or Scroll to, 0 on Escape. The entity and index dialogs open through `dialogs`.
int runBrowseTablesDialog(DialogEnvironment& env, const DialogOpener& dialogs);
// The same with the program's own dialogs.
int runBrowseTablesDialog(DialogEnvironment& env);

} // namespace zdm
