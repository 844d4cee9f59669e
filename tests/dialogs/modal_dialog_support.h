// Support for the tests of modal dialogs: a model with its editor and a dialog environment
// whose message boxes are answered and kept, and acting on a dialog once it is open.
#pragma once

#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_context.h"

#include <QString>

#include <functional>
#include <vector>

class QDialog;

namespace zdm::test {

// Runs `act` on the modal dialog `name` once it is open; `act` must end the dialog. A dialog
// of another name fails the test and is ended.
void whenOpen(const char* name, std::function<void(QDialog&)> act);

// Clicks the button, check box or radio button with the control id.
void click(const QDialog& dialog, int id);

bool enabled(const QDialog& dialog, int id);

// A model, its editor and the environment a dialog opens with; every message box is an
// error, answered Ok, and its text kept in `messages`.
struct DialogFixture {
    DialogFixture();

    Model model;
    ModelEditor editor{model};
    DiagramFonts fonts;
    std::vector<QString> messages;
    DialogEnvironment env;
};

} // namespace zdm::test
