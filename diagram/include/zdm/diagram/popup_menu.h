// One diagram popup menu: items with command identifiers and check marks. The chosen
// command goes to the owner's command handler.
#pragma once

#include "zdm/diagram/commands.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zdm {

using CommandFilter = std::function<bool(int command)>;

class PopupMenu {
public:
    using CommandHandler = std::function<void(int command)>;

    // `available` answers whether a command can run; without it every command can.
    explicit PopupMenu(CommandHandler handler, CommandFilter available = {});
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Command id 0 appends a separator, otherwise an item with the text. Items whose command
    // is not available in this program are greyed.
    void addItem(int command, const char* text);
    // The items of a menu of the table, with their commands' texts.
    void addItems(const MenuItems& items);
    void check(int command, bool on);
    bool isChecked(int command) const;
    // Shows the menu with its top-left corner at the given screen position (the mouse
    // cursor when none is given); it does not wait for the choice.
    void show(QWidget* owner, std::optional<QPoint> at = std::nullopt);

    QMenu* menu() const { return menu_.get(); }
    QAction* action(int command) const;

private:
    std::unique_ptr<QMenu> menu_;
    CommandHandler handler_;
    CommandFilter available_;
};

// Makes a QAction for a command of the table: its object name is "cmd<id>", its data the
// id, greyed when `available` says the command cannot run.
void setUpCommandAction(QAction* action, int command, const CommandFilter& available);
// The action of a command inside a menu (searched through submenus), or null.
QAction* findCommandAction(const QWidget* menu, int command);

} // namespace zdm
