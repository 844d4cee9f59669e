// What the tests of the small dialogs add to the modal dialog fixture: every message box kept
// whole (icon and buttons too) and answered as the test says, a settings file of the test's
// own, and driving a dialog that may stay open.
#pragma once

#include "modal_dialog_support.h"

#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace zdm::test {

struct SmallDialogFixture : DialogFixture {
    SmallDialogFixture();
    ~SmallDialogFixture();

    // An attribute in the repository and an entity with the given names.
    std::int16_t addAttribute(const std::string& name);
    std::int16_t addEntity(const std::string& logical, const std::string& physical);
    // The settings file's value, or "" when it has none.
    std::string setting(const std::string& key) const;

    QTemporaryDir folder;
    std::vector<MessageRequest> requests; // every message box, in order
    MessageAnswer answer = MessageAnswer::Yes;
};

// Runs the dialog (`run` opens it modally); once the dialog `name` shows, `drive` acts on
// it. A dialog that `drive` leaves open is ended with kLeftOpen, so a test sees that it
// stayed.
constexpr int kLeftOpen = -2;
int runDriven(const char* name, const std::function<int()>& run,
              const std::function<void(QDialog&)>& drive);

} // namespace zdm::test
