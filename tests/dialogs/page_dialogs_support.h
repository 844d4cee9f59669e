// The page dialogs run modally as the window runs them, with a model, an editor and an
// environment that holds a page record; the test acts on the open dialog from a timer.
#pragma once

#include "attribute_dialogs_support.h" // clickButton, controlText, setControlText

#include "zdm/dialogs/page_dialogs.h"
#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/ui/dialog_context.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>

namespace zdm::test {

class PageDialogTest : public ::testing::Test {
protected:
    PageDialogTest();
    // Runs the dialog; `act` sees it while it is open. A dialog still open after `act` is
    // closed with Cancel and `stayed_open` tells so. Answers the dialog's result.
    int run(int (*dialog)(DialogEnvironment&), std::function<void(QDialog&)> act);

    Model model;
    ModelEditor editor{model};
    DialogContext context;
    DiagramFonts fonts;
    PageSetup setup;
    DialogEnvironment env{nullptr, editor, context, colours::kTrueColours, fonts};
    bool stayed_open = false;
};

} // namespace zdm::test
