/*
 * Builds popup menus whose entries are numbered commands and hands the chosen number to one
 * handler. addItem names each action after its command through setUpCommandAction, and
 * findCommandAction finds it again by that name for check and isChecked. Command 0 stands for a
 * separator.
 */
#include "zdm/diagram/popup_menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace zdm {

// Command 12 becomes the object name "cmd12", the key findCommandAction searches for, so both must
// format it alike. An empty filter leaves the command enabled.
void setUpCommandAction(QAction* action, int command, const CommandFilter& available) {
    action->setObjectName(QStringLiteral("cmd%1").arg(command));
    action->setData(command);
    action->setEnabled(!available || available(command));
    if (const CommandInfo* info = findCommand(command)) action->setCheckable(info->checkable);
}

QAction* findCommandAction(const QWidget* menu, int command) {
    return menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(command));
}

PopupMenu::PopupMenu(CommandHandler handler, CommandFilter available)
    : menu_(std::make_unique<QMenu>()), handler_(std::move(handler)),
      available_(std::move(available)) {}

PopupMenu::~PopupMenu() = default;

void PopupMenu::addItem(int command, const char* text) {
    if (command == 0) {
        menu_->addSeparator();
        return;
    }
    QAction* action = menu_->addAction(QString::fromUtf8(text));
    action->setParent(menu_.get());
    setUpCommandAction(action, command, available_);
    QObject::connect(action, &QAction::triggered, menu_.get(), [this, command] {
        if (handler_) handler_(command);
    });
}

void PopupMenu::addItems(const MenuItems& items) {
    for (const int id : items)
        addItem(id, id == 0 ? nullptr : commandText(id));
}

QAction* PopupMenu::action(int command) const {
    return findCommandAction(menu_.get(), command);
}

void PopupMenu::check(int command, bool on) {
    if (QAction* a = action(command)) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

bool PopupMenu::isChecked(int command) const {
    QAction* a = action(command);
    return a && a->isChecked();
}

void PopupMenu::show(QWidget* owner, std::optional<QPoint> at) {
    (void)owner;
    // popup returns at once while the menu stays open, so this PopupMenu must live until the user
    // has chosen.
    menu_->popup(at.value_or(QCursor::pos()));
}

} // namespace zdm
