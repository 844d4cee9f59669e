#include "zdm/diagram/menus.h"

#include "zdm/diagram/commands.h"
#include "zdm/diagram/popup_menu.h"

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
        for (const MenuItem& item : top.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            setUpCommandAction(action, item.id, available);
            if (item.id == CMD_BASIC_COLOURS || item.id == CMD_TRUE_COLOURS)
                action->setCheckable(true);
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [handler, id] { handler(id); });
        }
    }
}

} // namespace zdm
