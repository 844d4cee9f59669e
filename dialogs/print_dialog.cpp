// "Select pages for print": the page map above the two buttons, the dialog sized to the
// map. OK needs at least one chosen page.
#include "zdm/dialogs/page_dialogs.h"

#include "zdm/dialogs/page_panel.h"
#include "zdm/ui/dialog_template.h"

#include <QDialog>
#include <QPushButton>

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

class PrintDialog : public QDialog {
public:
    PrintDialog(DialogEnvironment& env, PageSetup& setup) : QDialog(env.owner), setup_(setup) {
        buildDialog(*this, kPrintDialog, env.scheme);
        placeDialog(*this, env.owner, 20, 20);
        panel_ = new PageSelector(setup, env.diagram_boxes, this);
        auto* ok = dialogControl<QPushButton>(this, 1);
        auto* cancel = dialogControl<QPushButton>(this, 2);
        const int width = panel_->panelWidth(), height = panel_->panelHeight();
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
