// What the tests of the small dialogs share: a model with its editor and a dialog
// environment whose message boxes are answered and recorded, a settings file of the test's
// own, and a way to drive a modal dialog while it is open.
#pragma once

#include "zdm/dialogs/dialog_opener.h"
#include "zdm/edit/model_editor.h"

#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace zdm::test {

struct SmallDialogFixture {
    SmallDialogFixture();
    ~SmallDialogFixture();

    // An attribute in the repository and an entity with the given names.
    std::int16_t addAttribute(const std::string& name);
    std::int16_t addEntity(const std::string& logical, const std::string& physical);
    // The settings file's value, or "" when it has none.
    std::string setting(const std::string& key) const;

    QTemporaryDir folder;
    Model model;
    ModelEditor editor{model};
    DialogContext context;
    DiagramFonts fonts;
    std::vector<MessageRequest> messages;
    MessageAnswer answer = MessageAnswer::Yes;
    DialogEnvironment env;
};

// Runs the dialog (`run` opens it modally); once it shows, `drive` acts on it. A dialog that
// `drive` leaves open is ended with kLeftOpen, so a test sees that it stayed.
constexpr int kLeftOpen = -2;
int runDriven(const std::function<int()>& run, const std::function<void(QDialog&)>& drive);

// Presses the push button with the id.
void click(QDialog& dialog, int id);

} // namespace zdm::test
