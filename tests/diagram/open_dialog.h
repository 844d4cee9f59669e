// Driving the modal dialogs a window opens: acting on one once its exec() runs, and pressing
// its buttons by control id.
#pragma once

#include "zdm/ui/dialog_template.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zdm::test {

// Runs `act` on the modal dialog of type D once the event loop of its exec() runs; a dialog
// that `act` leaves open is rejected, so that the test never waits.
template <class D = QDialog> void whenOpen(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// Clicks the push button with the control id.
inline void press(QWidget& dialog, int id) {
    dialogControl<QPushButton>(&dialog, id)->click();
}

} // namespace zdm::test
