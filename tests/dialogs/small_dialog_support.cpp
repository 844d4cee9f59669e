/*
 * Gives each dialog test a recorded message box, a file chooser that acts as cancelled and a
 * settings file in its own temporary folder, named through an environment variable that lives as
 * long as the fixture.
 */
#include "small_dialog_support.h"

#include "zdm/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zdm::test {

SmallDialogFixture::SmallDialogFixture() {
    env.ask = [this](const MessageRequest& request) {
        requests.push_back(request);
        return answer;
    };
    env.choose_file = [](QWidget*, FileDialogKind, std::string&) { return false; };
    setenv("ZORVUDM_CONFIG", (folder.path() + "/zorvudm.ini").toLocal8Bit().constData(), 1);
}

SmallDialogFixture::~SmallDialogFixture() {
    unsetenv("ZORVUDM_CONFIG");
}

std::int16_t SmallDialogFixture::addAttribute(const std::string& name) {
    const EditOutcome made = editor.createAttribute(0, name, name, {.data_type_id = 22}, "");
    EXPECT_TRUE(made.done);
    return made.id;
}

std::int16_t SmallDialogFixture::addEntity(const std::string& logical,
                                           const std::string& physical) {
    const std::int16_t id = editor.createEntity(0, 0).id;
    editor.changeEntity(id, logical, physical, "");
    return id;
}

std::string SmallDialogFixture::setting(const std::string& key) const {
    return ProfileSettings().getString("ZORVUDM_ini", key, "");
}

int runDriven(const char* name, const std::function<int()>& run,
              const std::function<void(QDialog&)>& drive) {
    // Registered before run(), which blocks until the modal dialog ends. Capturing drive by
    // reference works because it outlives that call. Without done(), a dialog left open would keep
    // run() from returning.
    whenOpen(name, [&drive](QDialog& dialog) {
        drive(dialog);
        if (dialog.isVisible()) dialog.done(kLeftOpen);
    });
    return run();
}

} // namespace zdm::test
