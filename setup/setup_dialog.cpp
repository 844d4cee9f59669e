/*
 * Plays back finished lines in a window at a fixed pace. The constructor builds the controls from
 * the template and starts the timer; each tick calls advance(), which adds one entry and, once
 * they have run out, stops the timer and enables the button. That button is the way out, since
 * closeEvent() refuses and reject() does nothing.
 */
#include "zdm/setup/setup_dialog.h"

#include "zdm/ui/colours.h"
#include "zdm/ui/dialog_template.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

namespace zdm::setup {

namespace {

enum : int { ID_STEPS = 4, ID_CLOSE = 3 };
constexpr int kTickMs = 300;

// The button starts disabled and stays so until advance() finds no further entry.
const DialogTemplate kSetupTemplate{"DLG_SETUP",
                                    "Zorvu Data Modeller Setup",
                                    200,
                                    130,
                                    {
                                        {ID_STEPS, ControlKind::ListBox, "", 10, 10, 180, 85},
                                        {ID_CLOSE, ControlKind::PushButton, "Close", 70, 105, 60,
                                         14, STYLE_DEFAULT_BUTTON | STYLE_DISABLED},
                                    }};

} // namespace

const DialogTemplate& setupTemplate() {
    return kSetupTemplate;
}

SetupDialog::SetupDialog(QStringList entries, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      entries_(std::move(entries)) {
    setModal(true);
    // The setup window has the colours of the true colour scheme whatever the display.
    buildDialog(*this, kSetupTemplate, colours::kTrueColours);
    placeDialog(*this, nullptr, 50, 30); // on the screen: the setup has no owner window

    list_ = dialogControl<QListWidget>(this, ID_STEPS);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setFrameShape(QFrame::Box);
    close_ = dialogControl<QPushButton>(this, ID_CLOSE);
    // done() ends the window directly; going through close() or reject() would have no effect
    // here.
    connect(close_, &QPushButton::clicked, this, [this] { done(1); });

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &SetupDialog::advance);
    timer_.start();
}

void SetupDialog::advance() {
    // Ten entries at 300 ms take ten ticks; the eleventh, after about 3.3 s, gets past this branch
    // and enables the button.
    if (position_ < entries_.size()) {
        const QString& entry = entries_.at(position_++);
        auto* item = new QListWidgetItem(entry, list_);
        // A long line (a failure naming its file) shows whole when the mouse rests on it.
        item->setToolTip(entry.trimmed());
        // Empty separator lines are added without moving the selection.
        if (!entry.isEmpty()) list_->setCurrentRow(list_->count() - 1);
        return;
    }
    timer_.stop();
    close_->setEnabled(true);
}

void SetupDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace zdm::setup
