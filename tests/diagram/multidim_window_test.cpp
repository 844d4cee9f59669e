// "New multidim. model..." as a user runs it: the question about the changes, the new model,
// the star schema dialog, and the diagram built anew from what it generated.
#include "diagram_shop.h"
#include "main_window_probe.h"
#include "open_dialog.h"
#include "qt_app_support.h"
#include "window_test.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/main_window.h"
#include "zdm/multidim.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

// Runs the command on a window that holds a saved shop model with one unsaved change, and compares
// the model, the canvas and the document afterwards. Each test first scripts its answers: messages
// supplies the reply to the question, and answerDialog arms a callback for the dialog. Only then
// does it send the command, since the answers must be waiting when the question and the dialog
// come up. The model from the test base and the canvas are checked together, so a diagram that
// lags behind its model fails.
class MultidimWindow : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before a window is opened on a half-made fixture.
        if (HasFatalFailure()) return;
        dialogs.ask = messages.function();
        Model shop;
        test::buildShopModel(shop);
        openWindow(saveShop(shop));
        QApplication::processEvents();
        // A change the user has not saved.
        inside(*window).document().editor().moveStamp(333, 222);
        inside(*window).updateTitle();
        // The tests count on exactly one question, and it is this unsaved change that brings it
        // up.
        ASSERT_TRUE(inside(*window).document().modified());
    }

    // Enters Time (DAY, MONTH) and Shop (SHOP) in the dialog once it opens, then presses
    // `button` (1 Ok, 2 Cancel).
    void answerDialog(int button) {
        // The callback runs after answerDialog has returned, so `button` is captured by value.
        test::whenOpen<QDialog>([this, button](QDialog& dialog) {
            opened = dialog.objectName();
            // The order matters: a level goes to the dimension entered before it, so DAY and MONTH
            // land under Time and SHOP under Shop.
            const std::pair<int, const char*> entries[] = {
                {246, "Time"}, {102, "DAY"}, {102, "MONTH"}, {246, "Shop"}, {102, "SHOP"}};
            for (const auto& [edit, text] : entries) {
                dialogControl<QLineEdit>(&dialog, edit)->setText(QString::fromLatin1(text));
                test::press(dialog, edit == 246 ? 241 : 244);
            }
            test::press(dialog, button);
        });
    }

    int entityBoxes() const {
        int boxes = 0;
        for (const DiagramObject* object : inside(*window).canvas()->objects())
            boxes += object->kind() == ObjectKind::Entity;
        return boxes;
    }

    test::ScriptedMessages messages; // Ok to all that no test answers otherwise
    QString opened;
};

TEST_F(MultidimWindow, AnsweredNoTheStarReplacesTheModelAndItsDiagram) {
    messages.answers = {MessageAnswer::No};
    answerDialog(1);
    window->command(CMD_NEW_MULTIDIM);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "Save changes?");
    EXPECT_EQ(opened, "DLG_MULTIDIM");
    // The same generator fills a second model from the same entries, so the names need not be
    // written out here; two dimensions with three levels give four entities and three
    // relationships.
    Model expected;
    generateMultidimModel(expected, {{"Time", {"DAY", "MONTH"}}, {"Shop", {"SHOP"}}});
    ASSERT_EQ(model.entityCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.entityAt(i)->physical_name, expected.entityAt(i)->physical_name);
        EXPECT_NE(inside(*window).canvas()->findEntityBox(model.entityAt(i)->id), nullptr) << i;
    }
    EXPECT_EQ(entityBoxes(), 4);
    EXPECT_EQ(model.relationshipCount(), 3);
    EXPECT_TRUE(inside(*window).document().modified());
    EXPECT_TRUE(inside(*window).document().file().empty());
}

TEST_F(MultidimWindow, TheGeneratedStarIsOneStepBackToTheEmptyModel) {
    messages.answers = {MessageAnswer::No};
    answerDialog(1);
    window->command(CMD_NEW_MULTIDIM);
    ASSERT_EQ(model.entityCount(), 4);
    const std::string star = modelFileBytes(model);

    window->command(CMD_UNDO);
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_EQ(entityBoxes(), 0);
    EXPECT_FALSE(inside(*window).document().modified()); // the empty model the star started from
    // This undo must leave the redo below intact.
    window->command(CMD_UNDO);                           // nothing before the new model
    EXPECT_EQ(model.entityCount(), 0);

    window->command(CMD_REDO);
    // Comparing the file bytes covers all that the file holds, not just the number of entities.
    EXPECT_EQ(modelFileBytes(model), star);
    EXPECT_EQ(entityBoxes(), 4);
    for (int i = 0; i < model.entityCount(); ++i)
        EXPECT_NE(inside(*window).canvas()->findEntityBox(model.entityAt(i)->id), nullptr) << i;
    EXPECT_TRUE(inside(*window).document().modified());
}

TEST_F(MultidimWindow, CancelInTheQuestionKeepsTheModelAndOpensNoDialog) {
    const int tables = model.entityCount();
    messages.answers = {MessageAnswer::Cancel};
    window->command(CMD_NEW_MULTIDIM);
    EXPECT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(model.entityCount(), tables);
    EXPECT_EQ(entityBoxes(), tables);
    EXPECT_FALSE(inside(*window).document().file().empty());
}

TEST_F(MultidimWindow, CancelInTheDialogLeavesTheNewEmptyModel) {
    // No gives up the shop model before the dialog opens, so Cancel there does not bring it back.
    messages.answers = {MessageAnswer::No};
    answerDialog(2);
    window->command(CMD_NEW_MULTIDIM);
    EXPECT_EQ(opened, "DLG_MULTIDIM");
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_EQ(entityBoxes(), 0);
}

} // namespace
} // namespace zdm::test
