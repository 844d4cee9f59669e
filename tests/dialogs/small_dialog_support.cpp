#include "small_dialog_support.h"

#include "zdm/profile.h"
#include "zdm/ui/dialog_template.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zdm::test {

SmallDialogFixture::SmallDialogFixture()
    : env{nullptr,
          editor,
          context,
          colours::kTrueColours,
          fonts,
          [this](const MessageRequest& request) {
              messages.push_back(request);
              return answer;
          },
          [](QWidget*, FileDialogKind, std::string&) { return false; }} {
    setenv("ZORVUDM_CONFIG", (folder.path() + "/zorvudm.ini").toLocal8Bit().constData(), 1);
    initFonts(fonts);
}

SmallDialogFixture::~SmallDialogFixture() {
    unsetenv("ZORVUDM_CONFIG");
}

std::int16_t SmallDialogFixture::addAttribute(const std::string& name) {
    const EditOutcome made = editor.createAttribute(0, name, name, 22, 0, 0, "");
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

int runDriven(const std::function<int()>& run, const std::function<void(QDialog&)>& drive) {
    QTimer::singleShot(0, [&drive] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        drive(*dialog);
        if (dialog->isVisible()) dialog->done(kLeftOpen);
    });
    return run();
}

void click(QDialog& dialog, int id) {
    auto* button = dialogControl<QPushButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

} // namespace zdm::test
