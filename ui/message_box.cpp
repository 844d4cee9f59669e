/*
 * Builds a modal Qt message box from a request, waits until the user closes it and turns the
 * button pressed into the program's own answer, which depends on the requested button set where no
 * case matches.
 */
#include "zdm/ui/message_box.h"

#include <QMessageBox>

namespace zdm {

MessageAnswer showMessageBox(const MessageRequest& request) {
    // The box lives on the stack but is a child of the owner, so the owner must not be destroyed
    // while exec() runs its event loop.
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
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    // Ok has no case above, so pressing it also lands here: a request with MessageButtons::Ok
    // gives MessageAnswer::Ok however the box was closed.
    default:
        // Closing a question box with Escape or the window's close button cancels it.
        return request.buttons == MessageButtons::Ok      ? MessageAnswer::Ok
               : request.buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                          : MessageAnswer::Cancel;
    }
}

} // namespace zdm
