// The menu bar "M_ZORVUDM" built from the command table.
#pragma once

#include "zdm/diagram/popup_menu.h"

#include <functional>

class QMenuBar;
class QWidget;

namespace zdm {

// Fills the menu bar with the five top-level menus of the table. Every item's action is
// named "cmd<id>" and sends its id to `handler`; items 570 and 571 carry check marks.
// The extra items are added last (addExtraItems).
void buildMainMenu(QMenuBar* bar, const std::function<void(int)>& handler,
                   const CommandFilter& available);
// The items of extraMenuItems() in their places, with their shortcuts; "Arrange after
// reengineering" carries a check mark.
void addExtraItems(QMenuBar* bar, const std::function<void(int)>& handler);
// Puts the table's "Help" menu after every menu added since, as the last of the bar.
void moveHelpLast(QMenuBar* bar);

} // namespace zdm
