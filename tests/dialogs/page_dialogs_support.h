// The page dialogs run modally as the window runs them, on the modal dialog fixture with a
// page record of the test's own; the test drives the open dialog.
#pragma once

#include "small_dialog_support.h"

#include "zdm/dialogs/page_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace zdm::test {

struct PageDialogTest : ::testing::Test, DialogFixture {
    PageDialogTest() { env.page_setup = &setup; }

    // The dialog's result; kLeftOpen when `drive` left it open.
    int openPageSetup(const std::function<void(QDialog&)>& drive) {
        return runDriven(
            "DLG_PAGESETUP", [this] { return runPageSetupDialog(env); }, drive);
    }
    int openPrint(const std::function<void(QDialog&)>& drive) {
        return runDriven(
            "DLG_PRINT", [this] { return runPrintDialog(env); }, drive);
    }

    PageSetup setup;
};

} // namespace zdm::test
