#include "zdm/ui/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace zdm {

namespace {

// Keeps a box in the middle of the dialog or window it belongs to, a box without an owner in
// the middle of the window in use, else of the screen (never where a window without a place
// lands). The box takes its final size only as it is shown, so it is placed then.
class PlaceOver : public QObject {
public:
    PlaceOver(QMessageBox& box, const QWidget* owner)
        : QObject(&box), over_(owner ? owner->window() : QApplication::activeWindow()) {
        box.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The box settles its size as it is shown (it cannot be resized by the user).
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            place(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void place(QWidget& box) const {
        QRect area;
        if (over_ && over_->isVisible())
            area = over_->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (!area.isEmpty()) box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    QPointer<const QWidget> over_;
};

} // namespace

MessageAnswer showMessageBox(const MessageRequest& request) {
    QMessageBox box(request.owner);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (request.buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    new PlaceOver(box, request.owner); // owned by the box
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        // Closing a question box with Escape or the window's close button cancels it.
        return request.buttons == MessageButtons::Ok      ? MessageAnswer::Ok
               : request.buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                          : MessageAnswer::Cancel;
    }
}

} // namespace zdm
