// "Select pages for print": the page map above the two buttons, the dialog sized to the
// map. OK needs at least one chosen page. The map of a diagram that reaches far beyond
// 4000 x 4000 is larger than a dialog should be: it then scrolls in a frame of kMapRoom.
#include "zdm/dialogs/page_dialogs.h"

#include "zdm/dialogs/page_panel.h"
#include "zdm/ui/dialog_template.h"

#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace zdm {

namespace {

// The buttons keep their size; the dialog and their places follow the page map.
const DialogTemplate kPrintDialog{
    "DLG_PRINT",
    "Select pages for print",
    200,
    160,
    {
        {1, ControlKind::PushButton, "Ok", 40, 140, 50, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 110, 140, 50, 14},
    }};

// The largest map shown whole; every map of a 4000 x 4000 area fits (at most 501 x 501).
const QSize kMapRoom(720, 540);

// The map at (5, 5): itself, or a frame of kMapRoom scrolling over it; the size it takes.
QSize placeMap(QDialog& dialog, PageSelector* panel) {
    const QSize map(panel->panelWidth(), panel->panelHeight());
    if (map.width() <= kMapRoom.width() && map.height() <= kMapRoom.height()) return map;
    auto* frame = new QScrollArea(&dialog);
    frame->setObjectName(QStringLiteral("page_map_frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidget(panel);
    const int bar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize room(std::min(map.width() + bar, kMapRoom.width()),
                     std::min(map.height() + bar, kMapRoom.height()));
    frame->setGeometry(5, 5, room.width(), room.height());
    return room;
}

class PrintDialog : public QDialog {
public:
    PrintDialog(DialogEnvironment& env, PageSetup& setup) : QDialog(env.owner), setup_(setup) {
        buildDialog(*this, kPrintDialog, env.scheme);
        placeDialog(*this, env.owner, 20, 20);
        panel_ = new PageSelector(setup, env.diagram_boxes, env.diagram_area, this);
        auto* ok = dialogControl<QPushButton>(this, 1);
        auto* cancel = dialogControl<QPushButton>(this, 2);
        const QSize map = placeMap(*this, panel_);
        const int width = map.width(), height = map.height();
        const QSize button = ok->size();
        ok->move(width / 2 - button.width() - 10, height + 15);
        cancel->move(width / 2 + 10, height + 15);
        setFixedSize(width + 10, height + button.height() + 25);
        onButton(*this, 1, [this] {
            if (panel_->collectSelectedPages(setup_)) accept();
        });
        endOnButton(*this, 2, 0);
    }

private:
    PageSetup& setup_;
    PageSelector* panel_ = nullptr;
};

} // namespace

int runPrintDialog(DialogEnvironment& env) {
    if (!env.page_setup) return 0;
    PrintDialog dialog(env, *env.page_setup);
    return dialog.exec();
}

} // namespace zdm
