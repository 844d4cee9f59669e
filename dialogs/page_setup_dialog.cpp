// "Page setup": the width and height of a page in canvas pixels. Changing one and leaving
// its field gives the other from the ratio; the width stays within the range of the
// page's orientation.
#include "zdm/dialogs/page_dialogs.h"

#include "zdm/ui/dialog_template.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace zdm {

namespace {

const DialogTemplate kPageSetupDialog{
    "DLG_PAGESETUP",
    "Page setup",
    150,
    82,
    {
        {-1, ControlKind::Static, "Page width:", 10, 10, 48, 8},
        {IDC_PAGE_WIDTH, ControlKind::Edit, "", 60, 8, 36, 12},
        {-1, ControlKind::Static, "pixels", 100, 10, 40, 8},
        {-1, ControlKind::Static, "Page height:", 10, 28, 48, 8},
        {IDC_PAGE_HEIGHT, ControlKind::Edit, "", 60, 26, 36, 12},
        {-1, ControlKind::Static, "pixels", 100, 28, 40, 8},
        {-1, ControlKind::Static, "Ratio x/y:", 10, 46, 48, 8},
        {IDC_PAGE_RATIO, ControlKind::Static, "", 60, 46, 80, 8},
        {1, ControlKind::PushButton, "OK", 20, 62, 50, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 80, 62, 50, 14},
    }};

// Four characters hold at most 9999, so a typed number is small before limitPageWidth sees it.
constexpr int kPageFieldChars = 4;

class PageSetupDialog : public QDialog {
public:
    // The ratio is taken once, from the size the dialog opens with, and later edits do not change
    // it. It is computed from width_ and height_, so both must stay declared before ratio_.
    PageSetupDialog(DialogEnvironment& env, PageSetup& setup)
        : QDialog(env.owner), setup_(setup), width_(setup.page_width), height_(setup.page_height),
          ratio_(pageRatio(width_, height_)) {
        buildDialog(*this, kPageSetupDialog, env.scheme);
        placeDialog(*this, env.owner, 20, 20);
        width_edit_ = dialogControl<QLineEdit>(this, IDC_PAGE_WIDTH);
        height_edit_ = dialogControl<QLineEdit>(this, IDC_PAGE_HEIGHT);
        for (QLineEdit* edit : {width_edit_, height_edit_}) {
            edit->setMaxLength(kPageFieldChars);
            // The dialog watches its own two fields, so that it learns when the focus leaves one
            // of them.
            edit->installEventFilter(this);
        }
        showSize();
        dialogControl<QLabel>(this, IDC_PAGE_RATIO)->setText(QString::asprintf("%f", ratio_));
        onButton(*this, 1, [this] { ok(); });
        endOnButton(*this, 2, 0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is only observed here and still goes on to the field, which needs it for its
        // own handling of the lost focus.
        if (event->type() == QEvent::FocusOut) fieldLeft(watched);
        return QDialog::eventFilter(watched, event);
    }

private:
    // The field just left leads and the other one follows from the ratio. This happens even if its
    // text was not changed. Other watched objects are ignored.
    void fieldLeft(QObject* field) {
        if (field == width_edit_) {
            width_ = numberIn(width_edit_);
            height_ = pageHeightFor(width_, ratio_);
        } else if (field == height_edit_) {
            height_ = numberIn(height_edit_);
            width_ = pageWidthFor(height_, ratio_);
        } else {
            return;
        }
        fitPageSize();
    }

    void fitPageSize() {
        // The height is computed again only if the limit moved the width. A height whose width is
        // within range therefore stays as typed, instead of being rounded on a trip through the
        // width and back.
        const int fitted = limitPageWidth(width_, ratio_);
        if (fitted != width_) {
            width_ = fitted;
            height_ = pageHeightFor(width_, ratio_);
        }
        showSize();
    }

    void showSize() {
        width_edit_->setText(QString::asprintf("%d", width_));
        height_edit_->setText(QString::asprintf("%d", height_));
    }

    void ok() {
        // Enter in a field ends the dialog without leaving the field: its value counts too.
        if (QWidget* focused = focusWidget(); focused == width_edit_ || focused == height_edit_)
            fieldLeft(focused);
        // The caller's setup is written only here, so Cancel leaves it as it was.
        setup_.page_width = width_;
        setup_.page_height = height_;
        accept();
    }

    PageSetup& setup_;
    // Working copies of the size. The fields show them, and fieldLeft() brings them up to date.
    int width_, height_;
    float ratio_;
    QLineEdit* width_edit_ = nullptr;
    QLineEdit* height_edit_ = nullptr;
};

} // namespace

// Without a page setup no dialog opens and the result is 0, the value QDialog also gives for a
// rejected dialog.
int runPageSetupDialog(DialogEnvironment& env) {
    if (!env.page_setup) return 0;
    PageSetupDialog dialog(env, *env.page_setup);
    return dialog.exec();
}

} // namespace zdm
