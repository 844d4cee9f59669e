// Reverse engineering from the main window: command 507 opens the modeless dialog; Start asks
// to save changes; a run greys the first four menus and the diagram, and its end replaces the
// model and gives them back with the new diagram, marked modified, one undo step after the
// model before; the model the user saved stays in its file; the window closed right after
// Start takes the run along.
#include "diagram_shop.h"
#include "main_window_probe.h"
#include "qt_app_support.h"
#include "window_test.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/main_window.h"
#include "zdm/dialogs/reverse_dialog.h"
#include "zdm/ui/dialog_template.h"

#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace zdm::test {
namespace {

class MainWindowReverse : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialogs.ask = messages.function();
        dialogs.choose_file = [](QWidget*, FileDialogKind, std::string&) { return false; };
    }
    // The window on the shop model, saved in its file and then changed.
    void startOnChangedShop() {
        Model shop;
        test::buildShopModel(shop);
        shop_entities = shop.entityCount();
        shop_file = saveShop(shop);
        openWindow(shop_file);
        window->notify(WM_OBJ_MOVED, ObjectKind::Entity, model.entityAt(0)->id, 700, 700);
    }
    bool topMenusEnabled(int count) const {
        const QList<QAction*> tops = window->menuBar()->actions();
        for (int i = 0; i < count; ++i)
            if (!tops[i]->isEnabled()) return false;
        return true;
    }
    bool anyTopMenuEnabled(int count) const {
        const QList<QAction*> tops = window->menuBar()->actions();
        for (int i = 0; i < count; ++i)
            if (tops[i]->isEnabled()) return true;
        return false;
    }
    QAction* topMenu(const QString& title) const {
        for (QAction* top : window->menuBar()->actions())
            if (top->text() == title) return top;
        ADD_FAILURE() << "no menu " << title.toStdString();
        return window->menuBar()->actions().first();
    }
    // 507 with "Save changes?" answered No, and the script typed into the dialog it opens.
    ReverseDialog* openWithScript() {
        answers = {MessageAnswer::No};
        window->command(CMD_REENGINEERING);
        ReverseDialog* dialog = openReverseDialog(window.get());
        if (dialog) typeScript(dialog);
        return dialog;
    }
    // A copy of a real script in the test's folder, where the run writes its log.
    void typeScript(ReverseDialog* dialog) {
        const QString copy = dir.path() + "/chinook.sql";
        ASSERT_TRUE(QFile::copy(
            QString::fromLatin1(ZDM_TEST_DATA) + "/realworld/chinook/sqlserver.sql", copy));
        dialogControl<QLineEdit>(dialog, REENG_FILENAME)->setText(copy);
    }

    test::ScriptedMessages messages;
    std::vector<MessageRequest>& asked = messages.asked;
    std::deque<MessageAnswer>& answers = messages.answers;
    std::string shop_file;
    int shop_entities = 0;
};

// Opening the dialog and cancelling it changes nothing: the model, its stamp, its file, the
// modified flag and what Undo can take back stay.
TEST_F(MainWindowReverse, OpeningAndCancellingTheDialogKeepsTheModel) {
    startOnChangedShop();
    const std::string before = modelFileBytes(model);
    const std::string title = window->windowTitle().toStdString();
    const int objects = inside(*window).canvas()->objectCount();
    ASSERT_TRUE(window->commandAction(CMD_UNDO)->isEnabled());
    window->command(CMD_REENGINEERING);
    EXPECT_TRUE(asked.empty()) << "nothing is lost by opening the dialog";
    ReverseDialog* dialog = openReverseDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(model.entityCount(), shop_entities);
    QTest::mouseClick(dialogControl<QPushButton>(dialog, REENG_CANCEL), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(modelFileBytes(model), before);
    EXPECT_EQ(inside(*window).canvas()->objectCount(), objects);
    EXPECT_NE(inside(*window).canvas()->findObject(ObjectKind::Stamp, STAMP_ID), nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), title);
    EXPECT_EQ(inside(*window).document().file(), shop_file);
    EXPECT_TRUE(window->commandAction(CMD_UNDO)->isEnabled());
}

// Start asks "Save changes?" since the run replaces unsaved changes; Cancel there starts
// nothing and keeps the model.
TEST_F(MainWindowReverse, CancelAtSaveChangesStartsNothing) {
    startOnChangedShop();
    const std::string before = modelFileBytes(model);
    window->command(CMD_REENGINEERING);
    ReverseDialog* dialog = openReverseDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    typeScript(dialog);
    answers = {MessageAnswer::Cancel};
    QTest::mouseClick(dialogControl<QPushButton>(dialog, REENG_START), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Save changes?");
    EXPECT_FALSE(inside(*window).state().reverse_running);
    EXPECT_EQ(modelFileBytes(model), before);
    dialog->close();
}

// The user saves at "Save changes?"; the run then builds a new, untitled model, and the
// saved file keeps the shop model. Undo takes the run back to the shop model.
TEST_F(MainWindowReverse, ScriptRunGreysTheWindowAndEndsWithTheNewDiagram) {
    startOnChangedShop();
    window->command(CMD_REENGINEERING);
    ReverseDialog* dialog = openReverseDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), window.get());

    typeScript(dialog);
    QSignalSpy ended(dialog, &ReverseDialog::runEnded);
    answers = {MessageAnswer::Yes};
    QTest::mouseClick(dialogControl<QPushButton>(dialog, REENG_START), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    const std::string shop = modelFileBytes(model);
    const int shop_objects = inside(*window).canvas()->objectCount();
    EXPECT_TRUE(inside(*window).state().reverse_running);
    EXPECT_FALSE(anyTopMenuEnabled(TOP_MENUS_GREYED_BY_REVERSE));
    EXPECT_TRUE(topMenu("Help")->isEnabled());
    EXPECT_FALSE(inside(*window).canvas()->isEnabled());
    EXPECT_EQ(model.entityCount(), shop_entities) << "the model stays while the run reads";
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));

    EXPECT_FALSE(inside(*window).state().reverse_running);
    EXPECT_TRUE(topMenusEnabled(TOP_MENUS_GREYED_BY_REVERSE));
    EXPECT_TRUE(inside(*window).canvas()->isEnabled());
    EXPECT_EQ(model.entityCount(), 11);
    for (int i = 0; i < model.entityCount(); ++i)
        EXPECT_NE(inside(*window).canvas()->findEntityBox(model.entityAt(i)->id), nullptr);
    EXPECT_TRUE(inside(*window).document().file().empty());
    EXPECT_TRUE(inside(*window).document().modified());
    EXPECT_NE(window->windowTitle().indexOf("*"), -1);

    Model saved;
    std::string reason;
    ASSERT_TRUE(loadModel(saved, shop_file, LoadMode::Full, &reason)) << reason;
    EXPECT_EQ(saved.entityCount(), shop_entities);

    ASSERT_TRUE(window->commandAction(CMD_UNDO)->isEnabled());
    window->command(CMD_UNDO);
    EXPECT_EQ(modelFileBytes(model), shop);
    EXPECT_EQ(inside(*window).canvas()->objectCount(), shop_objects);
    dialog->close();
}

// Undo and redo of a run bring back the file of the model they bring back: its name in the
// title, its clean mark, and Save writing into it without asking for a name.
TEST_F(MainWindowReverse, UndoOfARunBringsBackTheFileOfTheModelBefore) {
    int chosen = 0;
    dialogs.choose_file = [&](QWidget*, FileDialogKind, std::string&) {
        ++chosen;
        return false;
    };
    startOnChangedShop();                     // shop.zer with one unsaved move
    ReverseDialog* dialog = openWithScript(); // "Save changes?" answered No
    ASSERT_NE(dialog, nullptr);
    QSignalSpy ended(dialog, &ReverseDialog::runEnded);
    QTest::mouseClick(dialogControl<QPushButton>(dialog, REENG_START), Qt::LeftButton);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    ASSERT_EQ(model.entityCount(), 11);
    const std::string untitled = windowTitle("", true);
    EXPECT_EQ(window->windowTitle().toStdString(), untitled);

    struct Travel {
        const char* name;
        int command;
        std::string file;
        bool modified;
    };
    const Travel travels[] = {
        {"the run taken back: the changed shop", CMD_UNDO, shop_file, true},
        {"the move taken back: the shop as its file holds it", CMD_UNDO, shop_file, false},
        {"the move again", CMD_REDO, shop_file, true},
        {"the run again", CMD_REDO, "", true},
        {"the run taken back once more", CMD_UNDO, shop_file, true},
    };
    for (const Travel& t : travels) {
        SCOPED_TRACE(t.name);
        window->command(t.command);
        EXPECT_EQ(inside(*window).document().file(), t.file);
        EXPECT_EQ(inside(*window).document().modified(), t.modified);
        EXPECT_EQ(window->windowTitle().toStdString(), windowTitle(t.file, t.modified));
    }
    EXPECT_EQ(model.entityCount(), shop_entities);
    // Save writes the shop model, move and all, into its file, without a file dialog.
    window->command(CMD_SAVE_MODEL);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(inside(*window).document().modified());
    Model saved;
    std::string reason;
    ASSERT_TRUE(loadModel(saved, shop_file, LoadMode::Full, &reason)) << reason;
    EXPECT_EQ(modelFileBytes(saved), modelFileBytes(model));
    // The run's model is still untitled: Save there asks for a name (refused here).
    window->command(CMD_REDO);
    EXPECT_EQ(inside(*window).document().file(), "");
    window->command(CMD_SAVE_MODEL);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(window->windowTitle().toStdString(), untitled);
    dialog->close();
}

// A second Start in the dialog, still open after a run, would replace the run's result and
// what the user did to it since: the window asks first, and Cancel keeps them.
TEST_F(MainWindowReverse, ASecondStartAsksToSaveTheFirstRunsResult) {
    startOnChangedShop();
    ReverseDialog* dialog = openWithScript();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy ended(dialog, &ReverseDialog::runEnded);
    QPushButton* start = dialogControl<QPushButton>(dialog, REENG_START);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(model.entityCount(), 11);
    window->notify(WM_OBJ_MOVED, ObjectKind::Entity, model.entityAt(0)->id, 900, 901);
    const std::string result = modelFileBytes(model);

    answers = {MessageAnswer::Cancel};
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "Save changes?");
    EXPECT_FALSE(inside(*window).state().reverse_running);
    EXPECT_EQ(modelFileBytes(model), result);
    EXPECT_TRUE(inside(*window).document().modified());
    EXPECT_TRUE(start->isEnabled());

    answers = {MessageAnswer::No}; // answered No, the run goes ahead
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 3u);
    ASSERT_TRUE(ended.count() > 1 || ended.wait(60000));
    EXPECT_EQ(model.entityCount(), 11);
    EXPECT_NE(modelFileBytes(model), result);
    dialog->close();
}

TEST_F(MainWindowReverse, WindowClosedRightAfterStartTakesTheRunAlong) {
    startOnChangedShop();
    ReverseDialog* dialog = openWithScript();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialogControl<QPushButton>(dialog, REENG_START), Qt::LeftButton);
    ASSERT_TRUE(inside(*window).state().reverse_running);
    // The changed model is still there until the run ends: closing asks about it again.
    answers = {MessageAnswer::No};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(asked.back().text, "Save changes?");
    const QPointer<ReverseDialog> kept(dialog);
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(kept.isNull()) << "the dialog went with its window";
}

} // namespace
} // namespace zdm::test
