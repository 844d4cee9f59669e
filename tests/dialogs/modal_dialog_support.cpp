/*
 * Lets a test act inside a dialog that blocks its caller. A zero timer set before the dialog opens
 * fires in the dialog's event loop, checks its object name and passes it to the test's function;
 * the fixture meanwhile records message boxes instead of showing them.
 */
#include "modal_dialog_support.h"

#include "zdm/ui/dialog_template.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace zdm::test {

void whenOpen(const char* name, std::function<void(QDialog&)> act) {
    // The name is captured as a bare pointer, so it must live until the timer fires; string
    // literals do.
    QTimer::singleShot(0, [name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String(name)) {
            ADD_FAILURE() << name << " is not open";
            // A dialog left open would keep the test blocked in its event loop.
            if (dialog) dialog->done(-2);
            return;
        }
        act(*dialog);
    });
}

void click(const QDialog& dialog, int id) {
    auto* button = dialogControl<QAbstractButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

bool enabled(const QDialog& dialog, int id) {
    const QWidget* control = dialogControl(&dialog, id);
    // A missing control counts as disabled.
    return control && control->isEnabled();
}

DialogFixture::DialogFixture()
    : env{nullptr, editor, {}, colours::kTrueColours, fonts, [this](const MessageRequest& request) {
              EXPECT_EQ(request.icon, MessageIcon::Error);
              messages.push_back(request.text);
              return MessageAnswer::Ok;
          }} {
    initFonts(fonts);
}

} // namespace zdm::test
