/*
 * Fills the menu bar from the command tables and routes every item to one handler that receives
 * the command's id. buildMainMenu() creates the main menus first; addExtraItems() then finds them
 * by position and adds its entries, or puts them in a menu of its own at the end of the bar.
 * moveHelpLast() can afterwards return the table's last menu to the end.
 */
#include "zdm/diagram/menus.h"

#include "zdm/diagram/commands.h"
#include "zdm/diagram/popup_menu.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace zdm {

void buildMainMenu(QMenuBar* bar, const std::function<void(int)>& handler,
                   const CommandFilter& available) {
    bar->setObjectName(QStringLiteral("M_ZORVUDM"));
    int index = 0;
    for (const TopMenu& top : mainMenuTable()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(top.title));
        menu->setObjectName(QStringLiteral("menu%1").arg(index++));
        for (const int id : top.items) {
            if (id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(commandText(id)));
            setUpCommandAction(action, id, available);
            // The handler and id are captured by value, because the connection outlives this loop;
            // it ends with the bar.
            QObject::connect(action, &QAction::triggered, bar, [handler, id] { handler(id); });
        }
    }
    addExtraItems(bar, handler);
}

void moveHelpLast(QMenuBar* bar) {
    const QString help = QString::fromUtf8(mainMenuTable().back().title);
    for (QAction* top : bar->actions())
        if (top->menu() && top->text() == help) {
            bar->removeAction(top);
            bar->addAction(top);
            return;
        }
}

void addExtraItems(QMenuBar* bar, const std::function<void(int)>& handler) {
    // Taken before the extra menu is added, so positions count only the menus already there. A
    // position out of range yields null, and the item is skipped.
    const QList<QAction*> tops = bar->actions();
    QMenu* own = nullptr;
    for (const ExtraMenuItem& item : extraMenuItems()) {
        QMenu* menu = nullptr;
        if (item.menu >= 0) {
            menu = tops.value(item.menu) ? tops.value(item.menu)->menu() : nullptr;
        } else {
            if (!own) {
                own = bar->addMenu(QString::fromLatin1(kEditMenuTitle));
                own->setObjectName(QStringLiteral("menuEdit"));
            }
            menu = own;
        }
        if (!menu) continue;
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(commandText(item.id)), menu);
        setUpCommandAction(action, item.id, {});
        if (item.shortcuts) {
            QList<QKeySequence> keys;
            for (const QString& key : QString::fromLatin1(item.shortcuts).split(QLatin1Char(';')))
                keys << QKeySequence(key);
            action->setShortcuts(keys);
        }
        // Null appends the item at the end. If the item to follow is at index 2, the new one goes
        // before index 3; if it is the last, value() returns null again.
        QAction* before = nullptr;
        if (item.after) {
            const QList<QAction*> items = menu->actions();
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->data().toInt() == item.after && !items[i]->isSeparator())
                    before = items.value(i + 1);
        }
        menu->insertAction(before, action);
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, bar, [handler, id] { handler(id); });
    }
}

} // namespace zdm
