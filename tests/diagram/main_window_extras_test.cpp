// The main window beyond its command table, driven through its menus and keys on the
// offscreen platform: undo and redo (what the user sees after each step taken back and done
// again), the arrangement, the picture export, and a viewer the desktop's opener cannot find.
#include "main_window_fixture.h"

#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/reverse_script.h"
#include "zdm/zer_file.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace zdm::test {
namespace {

// Drives a real main window through its menu commands, shortcut keys and canvas notices, and
// checks what undo and redo bring back. A test usually opens the window with start(), acts on it,
// then compares the model's file bytes, the boxes on the canvas and the star in the title with
// what they were before. The fixture answers message boxes and file choosers from queues, so the
// answers must be queued before the command that asks. State the menus cannot reach, such as the
// selection or a running import, is set through the probe before the window is told.
class UndoWindowTest : public test::MainWindowFixture {
protected:
    // The star counts only right before the closing bracket, as in "[Untitled *]", so a star
    // elsewhere in the title does not make the model look modified.
    bool dirtyTitle() const { return title().find(" *]") != std::string::npos; }
    // Gives (-1, -1) when the canvas has no box for the id, so a comparison with a real position
    // fails instead of reading through a null pointer.
    QPoint boxAt(std::int16_t id) const {
        const EntityBox* b = canvas()->findEntityBox(id);
        return b ? QPoint(b->canvasX(), b->canvasY()) : QPoint(-1, -1);
    }
    // The key goes to the window itself and works as a shortcut because start() made that window
    // the active one. The events are drained before returning, so callers can check the result at
    // once.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(window.get(), k, modifiers);
        QApplication::processEvents();
    }
    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    // A script of as many tables as the model holds, each the child of a table before it.
    std::string thousandTables() const {
        // The stream closes when the function returns, so the script is complete on disk before a
        // caller reads it.
        const std::string script = path("thousand.sql");
        std::ofstream out(script);
        for (int i = 1; i <= MAX_ENTITIES; ++i) {
            // The parent is (i + 1) / 3 in whole numbers: tables 2, 3 and 4 refer to t1, tables 5,
            // 6 and 7 to t2. For i of 2 or more this is at least 1 and less than i, so the
            // referenced table has already been created. Table 1 has no parent and gets neither
            // the column nor the foreign key.
            out << "create table t" << i << " (id" << i << " int not null, name" << i
                << " varchar(40), amount" << i << " decimal(10,2)";
            if (i > 1) out << ", up" << i << " int";
            out << ", primary key (id" << i << ")";
            if (i > 1) out << ", foreign key (up" << i << ") references t" << (i + 1) / 3;
            out << ");\n";
        }
        return script;
    }
    // The boxes the stamp covers.
    int boxesUnderTheStamp() const {
        const DiagramObject* stamp = canvas()->findObject(ObjectKind::Stamp, STAMP_ID);
        int covered = 0;
        // Each entity box that meets the stamp's rectangle adds 1. Without a stamp on the canvas
        // the sum stays 0.
        for (const DiagramObject* o : canvas()->objects())
            covered += o->kind() == ObjectKind::Entity && stamp &&
                       o->canvasRect().intersects(stamp->canvasRect());
        return covered;
    }
};

TEST_F(UndoWindowTest, EditMenuWithItsShortcutsAfterTheTablesMenus) {
    start();
    // After the table's menus, before the View menu and Help.
    QMenu* edit = window->menuBar()->actions().at(4)->menu();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), "&Edit");
    // Flattens the menu to text and shortcut pairs, with "-" for a separator, so one comparison
    // checks order, wording and keys. shortcut() gives only the first key of an action, which is
    // why Redo's second one is checked separately below.
    QStringList items;
    for (QAction* a : edit->actions())
        items << (a->isSeparator() ? "-" : a->text() + "|" + a->shortcut().toString());
    EXPECT_EQ(items,
              (QStringList{"&Undo|Ctrl+Z", "&Redo|Ctrl+Y", "-", "Arrange diagram|",
                           "Arrange after reengineering|", "-", "Align &left|", "Align &top|",
                           "Distribute &horizontally|", "Distribute &vertically|"}));
    EXPECT_EQ(window->commandAction(CMD_REDO)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    // A model just opened or made has nothing to take back.
    EXPECT_FALSE(enabled(CMD_UNDO));
    EXPECT_FALSE(enabled(CMD_REDO));
    EXPECT_TRUE(enabled(CMD_ARRANGE_DIAGRAM));
    EXPECT_TRUE(window->commandAction(CMD_ARRANGE_AFTER_REVERSE)->isChecked());
}

TEST_F(UndoWindowTest, OpenedModelStartsCleanAndAMoveIsTakenBackByKeys) {
    const std::string file = shopFile();
    start(file);
    EXPECT_FALSE(enabled(CMD_UNDO)); // the junctions that placed themselves are no step
    // Taken after the window has opened the file, so whatever opening did to the model belongs to
    // the state that undo must return to.
    const std::string opened = modelFileBytes(model);
    const QPoint before = boxAt(ids.customer);

    // The notice reports a finished move without a mouse drag. 700, 50 is the new position, which
    // the redo below must bring back.
    window->notify(WM_OBJ_MOVED, ObjectKind::Entity, ids.customer, 700, 50);
    EXPECT_TRUE(dirtyTitle());
    EXPECT_TRUE(enabled(CMD_UNDO));

    undoKey();
    EXPECT_EQ(boxAt(ids.customer), before);
    EXPECT_EQ(modelFileBytes(model), opened);
    EXPECT_EQ(title(), "Zorvu Data Modeller - [" + file + "]");
    EXPECT_FALSE(enabled(CMD_UNDO));
    EXPECT_TRUE(enabled(CMD_REDO));

    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(boxAt(ids.customer), QPoint(700, 50));
    EXPECT_TRUE(dirtyTitle());
    undoKey();
    // Redo has two shortcuts. Ctrl+Y was tried above; this is the other one, after another undo so
    // that there is a step to redo.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(boxAt(ids.customer), QPoint(700, 50));

    // Back at the saved state, leaving asks nothing.
    undoKey();
    window->command(CMD_NEW_MODEL);
    EXPECT_TRUE(asked.empty());
}

// Deleting an entity takes its relationship lines along, so undo has to restore more than the box.
// The object count shows that nothing is missing or doubled, and the lookups by id show that the
// right objects came back.
TEST_F(UndoWindowTest, DeletedEntityComesBackWithItsLinesAndGoesAgain) {
    start(shopFile());
    const int objects = canvas()->objectCount();
    // The delete command takes no id as an argument; it works on the entity selected in the
    // window's state.
    inside(*window).state().selected_object_id = ids.orders;
    answers = {MessageAnswer::Yes};
    window->command(CMD_DELETE_ENTITY);
    ASSERT_EQ(model.findEntity(ids.orders), nullptr);
    EXPECT_LT(canvas()->objectCount(), objects);

    window->command(CMD_UNDO);
    QApplication::processEvents();
    ASSERT_NE(model.findEntity(ids.orders), nullptr);
    EXPECT_EQ(canvas()->objectCount(), objects);
    EXPECT_NE(canvas()->findEntityBox(ids.orders), nullptr);
    EXPECT_NE(canvas()->findLineObject(ids.customer_orders), nullptr);
    EXPECT_FALSE(dirtyTitle());

    window->command(CMD_REDO);
    QApplication::processEvents();
    EXPECT_EQ(canvas()->findEntityBox(ids.orders), nullptr);
    EXPECT_EQ(canvas()->findLineObject(ids.customer_orders), nullptr);
    EXPECT_TRUE(dirtyTitle());
}

// Modified is judged against the saved state, not by whether a step was just taken. In the fresh
// round two entities are saved, undo leaves one and the title gets its star, and redo makes it two
// again and the star goes.
TEST_F(UndoWindowTest, SavingKeepsTheStepsAndMarksTheSavedStateClean) {
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh);
        start(fresh ? std::string() : shopFile());
        makeEntities(2);
        ASSERT_TRUE(enabled(CMD_UNDO));
        files = {path(fresh ? "new.zer" : "again.zer")};
        window->command(CMD_SAVE_MODEL_AS);
        EXPECT_FALSE(dirtyTitle());
        const int saved = model.entityCount();
        // The steps before the save are still there, and the saved state is the clean one.
        ASSERT_TRUE(enabled(CMD_UNDO));
        window->command(CMD_UNDO);
        EXPECT_EQ(model.entityCount(), saved - 1);
        EXPECT_TRUE(dirtyTitle());
        window->command(CMD_REDO);
        EXPECT_EQ(model.entityCount(), saved);
        EXPECT_FALSE(dirtyTitle());
        // The window is destroyed before the next round opens another one on the fixture's model.
        window.reset();
    }
}

TEST_F(UndoWindowTest, ADialogSessionIsOneStep) {
    dialogs.dialog.available = [](DialogId) { return true; };
    // Stands in for the user working in the dialog: three separate edits through the editor it is
    // given, then a return value of 1. The entity comes from the context, which follows the
    // selection made before the command.
    dialogs.dialog.open = [](DialogId, DialogEnvironment& env) {
        const std::int16_t id = env.context.entity_id;
        env.editor.changeEntity(id, "Client", "CLIENT", "renamed");
        env.editor.removeColumn(id, 2);
        env.editor.moveEntity(id, 5, 5);
        return 1;
    };
    start(shopFile());
    const std::string opened = modelFileBytes(model);
    inside(*window).state().selected_object_id = ids.customer;
    window->command(CMD_EDIT_ENTITY);
    // Shows that the replaced dialog really ran; without this, an undo that had nothing to do
    // would also leave the bytes unchanged.
    ASSERT_EQ(model.findEntity(ids.customer)->physical_name, "CLIENT");
    window->command(CMD_UNDO);
    EXPECT_EQ(modelFileBytes(model), opened);
    EXPECT_FALSE(enabled(CMD_UNDO));
}

TEST_F(UndoWindowTest, APickedRelationshipIsOneStepWithItsJunction) {
    start(shopFile());
    const std::string opened = modelFileBytes(model);
    // The command only starts the picking. The two clicks that follow name the two entities, and
    // the relationship exists after the second, raising the count from 3 to 4.
    window->command(CMD_NEW_RELATIONSHIP_FK);
    window->notify(WM_OBJ_CLICK, ObjectKind::Entity, ids.customer, 30, 30);
    window->notify(WM_OBJ_CLICK, ObjectKind::Entity, ids.product, 30, 30);
    ASSERT_EQ(model.relationshipCount(), 4);
    // Picking stops with an undo: the entity picked first may be gone.
    window->command(CMD_NEW_RELATIONSHIP_FK);
    window->notify(WM_OBJ_CLICK, ObjectKind::Entity, ids.customer, 30, 30);
    // The half-finished pick has added nothing to the model, so this one undo both ends the
    // picking and takes back the relationship made before it.
    window->command(CMD_UNDO);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    EXPECT_EQ(model.relationshipCount(), 3);
    EXPECT_EQ(modelFileBytes(model), opened);
    EXPECT_FALSE(enabled(CMD_UNDO));
}

TEST_F(UndoWindowTest, ArrangementPlacesBoxesApartAndIsTakenBackExactly) {
    // The shop with its boxes piled on one another.
    Model piled;
    // shopFile() is not used here, so the ids must be filled in by hand for the lookups below.
    ids = test::buildShopModel(piled);
    // Boxes start 10 apart on one row: (20, 20), (30, 20), (40, 20) and so on, so they overlap.
    // The customer is the first entity, which is why the undo below expects it at (20, 20).
    for (int i = 0; i < piled.entityCount(); ++i)
        piled.setPosition(piled.entityAt(i), std::int16_t(20 + 10 * i), 20);
    ASSERT_TRUE(saveModel(piled, path("piled.zer"), nullptr));
    start(path("piled.zer"));
    const std::string opened = modelFileBytes(model);

    window->commandAction(CMD_ARRANGE_DIAGRAM)->trigger();
    std::vector<QRect> rects;
    // Each object is compared with those already collected, so every pair is tested once. Lines
    // are left out because they run up to the boxes they join; the stamp is included.
    for (const DiagramObject* o : canvas()->objects()) {
        if (o->kind() == ObjectKind::Line) continue;
        for (const QRect& other : rects)
            EXPECT_FALSE(o->canvasRect().intersects(other)) << o->identifier();
        rects.push_back(o->canvasRect());
    }
    for (int i = 0; i < model.entityCount(); ++i) {
        // The positions must agree on both sides: the model's are what gets saved, the canvas's
        // are what the user sees.
        const Entity* e = model.entityAt(i);
        EXPECT_EQ(boxAt(e->id), QPoint(e->x, e->y));
    }
    const std::string arranged = modelFileBytes(model);
    EXPECT_TRUE(dirtyTitle());
    test::grabToFile(*window, "undo_arranged");

    undoKey();
    EXPECT_EQ(modelFileBytes(model), opened);
    EXPECT_EQ(boxAt(ids.customer), QPoint(20, 20));
    EXPECT_FALSE(dirtyTitle());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(modelFileBytes(model), arranged);
}

// A model as large as the model holds arranges without overlap: the drawing area grows past
// 4000 x 4000 for it (and is stored as nothing but the positions), the stamp covers no box,
// and fitting the window shows the whole diagram at a zoom below 25 %.
TEST_F(UndoWindowTest, AThousandTablesArrangeApartAndFitTheWindow) {
    {
        // The large model is built and saved in its own block, so it and the parsed tree are gone
        // before the window loads the file.
        ScriptRunSummary summary;
        const auto tree = readAndResolveScript(thousandTables(), DB_MSSQL, summary);
        Model big;
        ModelEditor(big).buildFromSchema(tree.get(), DB_MSSQL);
        ASSERT_EQ(big.entityCount(), MAX_ENTITIES);
        ASSERT_TRUE(saveModel(big, path("thousand.zer"), nullptr));
    }
    start(path("thousand.zer"));
    // A fixed window size gives the zoom limit below something definite to be measured against.
    window->resize(1000, 750);
    window->commandAction(CMD_ARRANGE_DIAGRAM)->trigger();
    EXPECT_TRUE(asked.empty()) << "no box left overlapping";
    std::vector<QRect> boxes;
    for (const DiagramObject* o : canvas()->objects())
        if (o->kind() != ObjectKind::Line) boxes.push_back(o->canvasRect());
    std::sort(boxes.begin(), boxes.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    int overlaps = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        right = std::max(right, boxes[i].right());
        bottom = std::max(bottom, boxes[i].bottom());
        // With the boxes sorted by left edge, the search can stop at the first one starting beyond
        // the current right edge, since the rest start no further left. A box from 0 to 99 is
        // compared with one starting at 40, and one starting at 100 ends the loop. This spares
        // comparing every pair of a very large set.
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].left() <= boxes[i].right(); ++j)
            overlaps += boxes[i].intersects(boxes[j]);
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(std::max(right, bottom), 4000) << "the case needs more than the first area";
    // QRect's right and bottom are the last pixel inside the rectangle, so an area must be
    // strictly larger: a right edge of 4999 needs a width of at least 5000.
    EXPECT_GT(canvas()->areaWidth(), right);
    EXPECT_GT(canvas()->areaHeight(), bottom);
    for (int i = 0; i < model.entityCount(); ++i) {
        const Entity* e = model.entityAt(i);
        EXPECT_EQ(boxAt(e->id), QPoint(e->x, e->y)) << e->id;
    }

    canvas()->fitToWindow();
    EXPECT_LT(canvas()->zoomPercent(), 25);
    // Translates the used part of the diagram to view coordinates, where it must lie wholly inside
    // the visible viewport.
    const QRect shown = canvas()->viewRect(canvas()->usedArea());
    EXPECT_TRUE(canvas()->viewport()->rect().contains(shown))
        << shown.x() << " " << shown.y() << " " << shown.width() << " " << shown.height();
    test::grabToFile(*window, "thousand_fitted");
}

// After a run of a thousand tables the stamp covers no box, whether the diagram is arranged
// or keeps the run's grid.
TEST_F(UndoWindowTest, TheStampOfALargeRunCoversNoBox) {
    start();
    const std::string script = thousandTables();
    for (const char* arrange : {"1", "0"}) {
        SCOPED_TRACE(arrange);
        ProfileSettings().setString("ZORVUDM_ini", "ArrangeAfterReverse", arrange);
        // Plays a run without its dialog. Both notices carry the same zeros, so the flag must be
        // changed before each one; it is what tells the start from the end. The model is built
        // between them.
        inside(*window).state().reverse_running = true;
        window->notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
        ScriptRunSummary summary;
        const auto tree = readAndResolveScript(script, DB_MSSQL, summary);
        inside(*window).document().editor().buildFromSchema(tree.get(), DB_MSSQL);
        inside(*window).state().reverse_running = false;
        window->notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
        ASSERT_EQ(model.entityCount(), MAX_ENTITIES);
        EXPECT_EQ(boxesUnderTheStamp(), 0);
        // The stamp on the canvas must also stand where the model says, or a saved and reopened
        // diagram would show it elsewhere.
        EXPECT_EQ(canvas()->findObject(ObjectKind::Stamp, STAMP_ID)->canvasRect().topLeft(),
                  QPoint(model.stamp.x, model.stamp.y));
    }
}

// A run replaces the model only when it ends: its model, the junctions the diagram places and
// the arrangement are one step back to the model the user had.
TEST_F(UndoWindowTest, ReverseEngineeringResultWithItsArrangementIsOneStep) {
    start(shopFile());
    const std::string shop = modelFileBytes(model);
    const int shop_objects = canvas()->objectCount();
    const std::string script = path("three.sql");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is read. The three tables have no foreign keys.
    std::ofstream(script) << "create table a (a_id int not null, primary key (a_id));\n"
                             "create table b (b_id int not null, primary key (b_id));\n"
                             "create table c (c_id int not null, primary key (c_id));\n";
    const auto run = [&](bool arrange_setting) {
        ProfileSettings().setString("ZORVUDM_ini", "ArrangeAfterReverse",
                                    arrange_setting ? "1" : "0");
        inside(*window).state().reverse_running = true;
        window->notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
        EXPECT_FALSE(enabled(CMD_UNDO));
        EXPECT_FALSE(enabled(CMD_ARRANGE_DIAGRAM));
        EXPECT_EQ(modelFileBytes(model), shop) << "the model stays while the run reads";
        ScriptRunSummary summary;
        const auto tree = readAndResolveScript(script, DB_MSSQL, summary);
        inside(*window).document().editor().buildFromSchema(tree.get(), DB_MSSQL);
        const Entity* first = model.entityAt(0);
        // Copied before the closing notice, because that notice may arrange the diagram and move
        // the entity away from its grid position.
        const QPoint grid(first->x, first->y);
        inside(*window).state().reverse_running = false;
        window->notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
        return grid;
    };
    const QPoint grid = run(true);
    EXPECT_TRUE(dirtyTitle());
    EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled *]");
    EXPECT_EQ(model.entityCount(), 3);
    const int objects = canvas()->objectCount();
    EXPECT_NE(boxAt(10001), grid); // arranged
    window->command(CMD_UNDO);     // the run and its arrangement
    EXPECT_EQ(modelFileBytes(model), shop);
    EXPECT_EQ(canvas()->objectCount(), shop_objects);
    EXPECT_NE(objects, shop_objects);
    EXPECT_FALSE(dirtyTitle()) << "the model before the run is the one in its file";
    EXPECT_FALSE(enabled(CMD_UNDO));

    // Kept on the grid when the setting says so; the menu item shows it.
    const QPoint kept = run(false); // before the box is looked at
    EXPECT_EQ(boxAt(10001), kept);
    EXPECT_FALSE(window->commandAction(CMD_ARRANGE_AFTER_REVERSE)->isChecked());
    // The command flips the item from unchecked to checked and stores "1" in the profile. It adds
    // no undo step: the single undo that follows takes back the run.
    window->command(CMD_ARRANGE_AFTER_REVERSE);
    EXPECT_TRUE(window->commandAction(CMD_ARRANGE_AFTER_REVERSE)->isChecked());
    EXPECT_EQ(ProfileSettings().getString("ZORVUDM_ini", "ArrangeAfterReverse", ""), "1");
    window->command(CMD_UNDO);
    EXPECT_EQ(modelFileBytes(model), shop);
}

TEST_F(UndoWindowTest, ExportWritesThePictureOfRender) {
    start(shopFile());
    EXPECT_TRUE(enabled(CMD_EXPORT_DIAGRAM));
    // One name is taken from the queue per export, so the four commands write PNG, SVG and PDF in
    // turn and then meet the unknown GIF.
    files = {path("shop.png"), path("shop.svg"), path("shop.pdf"), path("shop.gif")};
    for (int i = 0; i < 4; ++i)
        window->command(CMD_EXPORT_DIAGRAM);
    EXPECT_EQ(kinds, std::vector<FileDialogKind>(4, FileDialogKind::ExportPicture));
    const QImage png(QString::fromStdString(path("shop.png")));
    // An image that fails to load has width 0, so this also proves that the PNG can be read.
    EXPECT_GT(png.width(), 400);
    QFile svg(QString::fromStdString(path("shop.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("CUSTOMER"));
    QFile pdf(QString::fromStdString(path("shop.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // An unknown picture type is refused with a message; the model stays unmodified.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Error saving diagram picture.");
    EXPECT_FALSE(dirtyTitle());
    EXPECT_FALSE(enabled(CMD_UNDO));
}

// The desktop's opener ends with a failure status later: finding no viewer is reported as a
// viewer that cannot start, a viewer that was found and failed (a browser refusing to run,
// status 4) with the status it ended with.
TEST_F(UndoWindowTest, AViewerFailingLaterIsReportedByWhatTheOpenerSays) {
    // Replaces the fixture's recorder, which starts nothing, so that a real process runs and its
    // exit status comes back.
    dialogs.start_program = startDetachedProgram; // the real one
    start();
    struct Case {
        int status;
        int command;
        std::string text;
    };
    const QString opener = QString::fromStdString(path("xdg-open"));
    const Case cases[] = {
        {3, CMD_VIEW_TXT,
         "You have not set up path to viewer of TXT and SQL files.\n\nUse menu [Settings] / "
         "[Other options...]"},
        {4, CMD_USERS_MANUAL,
         "The viewer \"" + opener.toStdString() + "\" failed: it ended with exit status 4."},
    };
    int beeped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each round writes a new small shell script in the test's own folder that does nothing
        // but exit with the case's status. It is closed before use so that its text is on disk,
        // and made executable so that it can be started.
        QFile::remove(opener);
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\nexit ") + QByteArray::number(c.status) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        inside(*window).state().viewer_sql = opener.toStdString();
        inside(*window).state().viewer_htm = opener.toStdString();
        inside(*window).state().txt_export_file = path("repository.txt");
        asked.clear();
        window->command(c.command);
        // The failure is reported after the command has returned. qWait keeps events running
        // meanwhile; the loop ends at the first message or after 100 waits of 10 ms, about one
        // second.
        for (int i = 0; i < 100 && asked.empty(); ++i)
            QTest::qWait(10);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].icon, MessageIcon::Warning);
        EXPECT_EQ(asked[0].text.toStdString(), c.text);
        // The beep counter is not reset between rounds, so the expected value grows along with it:
        // 1 after the first case, 2 after the second.
        EXPECT_EQ(beeps, ++beeped);
    }
}

} // namespace
} // namespace zdm::test
