/*
 * Points the dialog environment at the test's own page record and runs a dialog modally. The zero
 * timer is queued before the blocking call, so it fires inside the dialog's event loop, where it
 * drives the dialog and rejects it if still visible.
 */
#include "page_dialogs_support.h"

#include <QApplication>
#include <QTimer>

namespace zdm::test {

PageDialogTest::PageDialogTest() {
    initFonts(fonts);
    env.page_setup = &setup;
}

int PageDialogTest::run(int (*dialog)(DialogEnvironment&), std::function<void(QDialog&)> act) {
    stayed_open = false;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!open) return;
        seen = true;
        act(*open);
        if (open->isVisible()) {
            stayed_open = true;
            open->reject();
        }
    });
    const int result = dialog(env);
    EXPECT_TRUE(seen);
    return result;
}

} // namespace zdm::test
