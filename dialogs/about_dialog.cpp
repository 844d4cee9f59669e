#include "zdm/dialogs/about_dialog.h"

#include "zdm/ui/dialog_template.h"
#include "zdm/ui/fonts.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>

// The resources of a static library register on first use.
static void registerAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace zdm {

namespace {

enum : int { ID_TITLE = 12, ID_VERSION = 13 };

// The left edge of the text column, in dialog units, and the icon's side in pixels.
constexpr int kTextColumn = 15;
constexpr int kIconSize = 32;

const DialogTemplate kAboutDialog{
    "DLG_ABOUT",
    "Zorvu Data Modeller",
    180,
    180,
    {
        {ID_TITLE, ControlKind::Static, "Zorvu Data Modeller", 50, 10, 110, 8},
        {ID_VERSION, ControlKind::Static, "Version 2.21", 50, 20, 110, 8},
        {1, ControlKind::PushButton, "OK", 30, 160, 120, 14, STYLE_DEFAULT_BUTTON},
    }};

QPixmap applicationPixmap() {
    registerAboutResources();
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/zdm/dialogs/app.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// The icon at the text column, level with the title; the two lines move to its right.
void placeIcon(QDialog& dialog) {
    const int m = dialogUnits(dialog.font()).toPixelsX(kTextColumn);
    auto* title = dialogControl<QLabel>(&dialog, ID_TITLE);
    auto* icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("ICO_APP"));
    icon->setPixmap(applicationPixmap());
    icon->setGeometry(m, title->y(), kIconSize, kIconSize);
    for (int id : {ID_TITLE, ID_VERSION}) {
        QLabel* line = dialogControl<QLabel>(&dialog, id);
        line->move(2 * m + kIconSize, line->y());
    }
}

} // namespace

int runAboutDialog(DialogEnvironment& env) {
    QDialog dialog(env.owner);
    buildDialog(dialog, kAboutDialog, env.scheme);
    placeDialog(dialog, env.owner, 60, 20);
    placeIcon(dialog);
    endOnButton(dialog, 1, 1);
    return dialog.exec();
}

} // namespace zdm
