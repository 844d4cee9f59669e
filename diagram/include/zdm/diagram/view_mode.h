// How the diagram shows its boxes: the names of the view (physical or logical) and the detail
// level of a box. They are the diagram's own state, never part of the model; the background
// menu's items choose them.
#pragma once

#include "zdm/measure/box_measure.h"

#include <optional>

namespace zdm {

using ViewMode = measure::NameView;
using DetailLevel = measure::Detail;

// The menu command of a view mode or a level, and back (none for another command).
int commandOf(ViewMode mode);
int commandOf(DetailLevel level);
std::optional<ViewMode> viewModeOfCommand(int id);
std::optional<DetailLevel> detailLevelOfCommand(int id);

// The level a box takes when its corner is clicked: attribute level becomes entity level,
// any other level becomes attribute level.
DetailLevel toggledLevel(DetailLevel level);

} // namespace zdm
