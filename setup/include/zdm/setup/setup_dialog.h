// DLG_SETUP: the setup window, listing the registration steps one per timer tick.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QListWidget;
class QPushButton;

namespace zdm {
struct DialogTemplate;
}

namespace zdm::setup {

// The window's layout in dialog units: the step list (4) and "Close" (3).
const DialogTemplate& setupTemplate();

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // `entries` are the lines to show; the window shows one more at each tick.
    explicit SetupDialog(QStringList entries, QWidget* parent = nullptr);

    const QTimer& timer() const { return timer_; }
    // One timer tick: the next entry, or, after the last, the end of the timer and "Close".
    void advance();
    // Only "Close" ends the window.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList entries_;
    int position_ = 0;
    QTimer timer_;
    QListWidget* list_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace zdm::setup
