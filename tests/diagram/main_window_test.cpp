// The main window on the offscreen platform: start-up, opening a model, creating entities
// and relationships with the mouse, dragging, the corner toggle, views and levels, deleting,
// saving, "Save changes?" and the exports. The message boxes and file dialogs are answered
// by the test through the window's replaceable dialogs.
#include "diagram_shop.h"
#include "main_window_fixture.h"
#include "main_window_probe.h"
#include "qt_app_support.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/popup_menu.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/diagram/views.h"

#include "zdm/model.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace zdm::test {
namespace {

using test::click;
using test::mouse;

// Drives the main window with mouse events, commands and notifications, then compares the model,
// the diagram objects, the title and the interaction state with what should follow. A fixture test
// calls start(), with or without a model file, before it touches the window. Replies for message
// boxes and file dialogs go into answers and files before the command that needs them; asked,
// kinds, started and beeps hold what the window did, so their sizes also prove that no extra
// question came up. State that the window keeps to itself is reached through inside(*window). The
// message box tests do without the fixture and answer real boxes from a timer.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a caller checking for non-empty
    // content catches a missing file and an empty one alike.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using MainWindowTest = test::MainWindowFixture;

// ---- start-up ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, StartsUntitledWithOnlyTheStamp) {
    start();
    EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled]");
    EXPECT_EQ(window->objectName(), "ClassZORVUDM");
    // An ASSERT, because the next line indexes objects()[0] and must not run on an empty canvas.
    ASSERT_EQ(canvas()->objectCount(), 1);
    EXPECT_EQ(canvas()->objects()[0]->identifier(), STAMP_ID);
    EXPECT_FALSE(inside(*window).document().modified());
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    EXPECT_EQ(canvas()->pageWidth(), 760);
    EXPECT_EQ(canvas()->pageHeight(), 1100);
    // These are the viewers when no profile sets others; ViewerSettingsComeFromTheProfile covers
    // the case where the profile names its own.
    EXPECT_EQ(inside(*window).state().viewer_sql, "xdg-open");
    EXPECT_EQ(inside(*window).state().viewer_htm, "xdg-open");
    // The directory is kept with its closing slash. back() also relies on the string not being
    // empty.
    EXPECT_EQ(inside(*window).state().install_dir.back(), '/');
    test::grabToFile(*window, "mainwindow_untitled");
}

TEST_F(MainWindowTest, MenuBarAsTheTable) {
    start();
    QStringList titles;
    // The titles are collected in bar order, which matters to other tests too: the reverse
    // engineering test takes the first four as Model, Repository, Report and Settings.
    for (QAction* top : window->menuBar()->actions())
        titles << top->text();
    // The table's menus, then the program's own menus (undo, redo and the arrangement; the
    // view), and Help last.
    EXPECT_EQ(titles, (QStringList{"&Model", "&Repository", "Report", "&Settings", "&Edit", "&View",
                                   "Help"}));
    QMenu* model_menu = window->menuBar()->actions()[0]->menu();
    QStringList items;
    // Separators are written as "-" so that the comparison also fixes where the groups of the menu
    // begin and end, not just which items exist.
    for (QAction* a : model_menu->actions())
        items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items,
              (QStringList{"Choose DB server...", "-", "&New model...", "&Open model...",
                           "&Save model", "Save model &as...", "-", "New multidim. model...", "-",
                           "Reengineering...", "Compare with...", "-", "Printer setup...",
                           "Page size...", "Print...", "Export diagram...", "-", "&Exit"}));
    // The View items wait for their files.
    for (int id : {442, 460, 506, 523}) // the index, relationship and star schema dialogs
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : {541, 544, 546})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : {502, 503, 504, 505, 507, 508, 509, 510, 520, 521, 540, 543, 545,
                   560, 561, 570, 571, 590, 592, 401, 402, 403, 404, 420, 421, 423,
                   424, 425, 440, 441, 461, 470, 501, 522, 524, 542, 580, 591}) {
        // Names the command in the failure output, since the check inside the loop reads the same
        // for each id.
        SCOPED_TRACE(id);
        EXPECT_TRUE(enabled(id));
    }
}

TEST_F(MainWindowTest, CheckMarksOfColoursAndViews) {
    start();
    // The offscreen screen has more than 8 bits per pixel.
    EXPECT_TRUE(inside(*window).state().true_colour);
    EXPECT_TRUE(window->commandAction(CMD_TRUE_COLOURS)->isChecked());
    EXPECT_FALSE(window->commandAction(CMD_BASIC_COLOURS)->isChecked());
    EXPECT_EQ(canvas()->background(), QColor(200, 224, 240));
    PopupMenu* background = inside(*window).backgroundMenu();
    EXPECT_TRUE(background->isChecked(CMD_PHYSICAL_VIEW));
    EXPECT_TRUE(background->isChecked(CMD_ATTRIBUTE_LEVEL));
    EXPECT_FALSE(background->isChecked(CMD_LOGICAL_VIEW));

    // The two colour commands exclude each other: choosing one must clear the mark of the other
    // and repaint the canvas, the stamp and the scheme handed to dialogs.
    window->command(CMD_BASIC_COLOURS);
    EXPECT_FALSE(window->commandAction(CMD_TRUE_COLOURS)->isChecked());
    EXPECT_TRUE(window->commandAction(CMD_BASIC_COLOURS)->isChecked());
    EXPECT_EQ(canvas()->background(), QColor(255, 255, 255));
    EXPECT_EQ(canvas()->findObject(ObjectKind::Stamp, STAMP_ID)->fillColour(),
              QColor(192, 192, 192));
    EXPECT_EQ(colours::toQColor(inside(*window).colourScheme().dialog_background),
              QColor(192, 192, 192));
    // Going back proves that the first scheme was not lost. After both switches the document is
    // still unmodified, so changing colours brings no "Save changes?" question.
    window->command(CMD_TRUE_COLOURS);
    EXPECT_EQ(colours::toQColor(inside(*window).colourScheme().dialog_background),
              QColor(96, 208, 176));
    EXPECT_FALSE(inside(*window).document().modified()) << "colours are not part of the model";
}

TEST_F(MainWindowTest, OpensTheModelNamedOnTheCommandLine) {
    const std::string file = shopFile();
    start(file);
    EXPECT_EQ(inside(*window).document().file(), file);
    // Eight objects are the stamp, the four entity boxes and the three relationship junctions of
    // the shop model. Tests that delete something count down from this number.
    EXPECT_EQ(canvas()->objectCount(), 8);
    EXPECT_EQ(rowCount(ids.customer), 3);
    // Junctions that placed themselves while the diagram was built are no user change.
    EXPECT_EQ(title(), "Zorvu Data Modeller - [" + file + "]");
    test::grabToFile(*window, "mainwindow_shop");
}

TEST_F(MainWindowTest, ABadCommandLineFileIsReportedAndLeavesAnUntitledModel) {
    const std::string file = path("broken.zer");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before start() reads it.
    std::ofstream(file) << "not a model";
    start(file);
    // Exactly one message: the failed load is reported once, and the fallback to an untitled model
    // asks nothing further.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].icon, MessageIcon::Error);
    EXPECT_FALSE(asked[0].text.isEmpty());
    EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled]");
    EXPECT_EQ(canvas()->objectCount(), 1);
}

TEST_F(MainWindowTest, AModelWithATableLargerThanTheModelHoldsIsRefusedWhole) {
    // The shop model saved again with one table of 201 columns.
    const std::string shop = shopFile();
    start(shop);
    // The bytes come from the model that start() has just loaded, so the changed file differs from
    // a valid one in the CUSTOMER column list alone.
    std::string bytes = modelFileBytes(model);
    // The head of the CUSTOMER column list: the entity number, then the count right-aligned in
    // three characters. The leading line break keeps the number from matching the tail of a longer
    // one.
    const std::string head = "\r\n" + std::to_string(ids.customer) + "  3\r\n";
    const std::size_t at = bytes.find(head);
    // Without a match the position would be npos and replace() would throw, so the test stops here
    // with a clear failure if the file layout changes.
    ASSERT_NE(at, std::string::npos);
    std::string columns;
    // 198 added columns and the 3 that CUSTOMER already has make 201, one more than the limit of
    // 200. The new lines go in right after the count, ahead of the old three.
    for (int c = 0; c < 198; ++c)
        columns += "    1 00\r\n";
    // "201" takes the same three characters as "  3", so the line keeps its width and the count
    // agrees with the number of column lines. The refusal is then due to the size and not to a
    // damaged layout.
    bytes.replace(at, head.size(), "\r\n" + std::to_string(ids.customer) + "201\r\n" + columns);
    const std::string file = path("wide.zer");
    // Binary mode keeps the "\r\n" line ends as they are on any platform.
    std::ofstream(file, std::ios::binary) << bytes;

    files = {file};
    window->command(CMD_OPEN_MODEL);
    // The shop model was opened and not changed, so no "Save changes?" comes before the error and
    // the single message is the refusal itself.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].icon, MessageIcon::Error);
    // The text is checked from both ends because the line number in the middle depends on how many
    // lines the writer puts before the table.
    EXPECT_TRUE(asked[0].text.startsWith("Cannot open ZER file\n\n- table CUSTOMER (line "))
        << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].text.endsWith(") has 201 columns, more than the 200 a table can hold."));
    // Nothing of the file came in: the window shows the cleared model it opened into.
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_EQ(model.attributeCount(), 0);
    EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled]");
    EXPECT_EQ(canvas()->objectCount(), 1);
}

// ---- entities and relationships with the mouse -----------------------------------------------

TEST_F(MainWindowTest, BackgroundMenuCreatesAnEntityWhereClicked) {
    start();
    // One line step scrolls the canvas by 20 pixels. The click at viewport (100, 150) is therefore
    // canvas (100, 170), which shows that the stored place is in canvas and not viewport
    // coordinates.
    canvas()->scrollRequest(Qt::Vertical, geometry::ScrollRequest::LineForward);
    click(canvas()->viewport(), QPoint(100, 150), Qt::RightButton);
    QMenu* menu = inside(*window).backgroundMenu()->menu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(inside(*window).state().click_x, 100);
    EXPECT_EQ(inside(*window).state().click_y, 170);
    // Triggers the action itself instead of clicking in the popup, so the popup stays open and has
    // to be hidden by hand afterwards. The new box takes its place from click_x and click_y stored
    // by the right click.
    inside(*window).backgroundMenu()->action(CMD_NEW_ENTITY)->trigger();
    menu->hide();
    ASSERT_EQ(model.entityCount(), 1);
    // 10001 is the number the first entity of an empty model gets; the physical name shown in the
    // box is built from it.
    EntityBox* b = box(10001);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->canvasX(), 100);
    EXPECT_EQ(b->canvasY(), 170);
    EXPECT_EQ(b->section(0).lines.at(0), "ENT_10001");
    EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled *]");
}

struct RelationshipCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters, digits or underscores.
    const char* name;
    int command;
    bool identifying;
    std::uint16_t child_flags; // flags of the migrated column
};

class RelationshipByClicking : public MainWindowTest,
                               public testing::WithParamInterface<RelationshipCase> {};

// Walks through the whole pick: the command waits for a parent, the first click on a box stores it
// and waits for a child, the second creates the relationship and returns to Idle. The parent's key
// column then appears in the child, so its box gains one row and grows.
TEST_P(RelationshipByClicking, ChildBoxGrowsByTheMigratedKey) {
    const RelationshipCase& c = GetParam();
    const std::string file = shopFile();
    start(file);
    // A precondition for the title check at the end: the star there must come from the new
    // relationship, not from loading the file.
    ASSERT_FALSE(inside(*window).document().modified());
    const int height_before = box(ids.product)->objectHeight();
    const int rows_before = rowCount(ids.product);
    window->command(c.command);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::PickParent);
    clickObject(ids.customer);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::PickChild);
    clickObject(ids.product);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    ASSERT_EQ(model.relationshipCount(), 4);
    // The shop model has three relationships and a new one is appended, so index 3 is the one just
    // made.
    const Relationship* r = model.relationshipAt(3);
    EXPECT_EQ(r->parent_id, ids.customer);
    EXPECT_EQ(r->child_id, ids.product);
    EXPECT_EQ(r->identifying, c.identifying ? 1 : 0);
    EXPECT_EQ(rowCount(ids.product), rows_before + 1);
    EXPECT_GT(box(ids.product)->objectHeight(), height_before);
    // The migrated column carries the same attribute id as the key column of the parent, which is
    // how it is found in the child. attributes[0] is CUSTOMER's key.
    const EntityAttribute* migrated = model.findEntityAttribute(
        model.findEntity(ids.product), model.findEntity(ids.customer)->attributes[0]->attribute_id);
    ASSERT_NE(migrated, nullptr);
    // The mask leaves out bits such as NN, so the case states just whether the column joined the
    // child's primary key (PK | FK) or stayed a plain foreign key (FK).
    EXPECT_EQ(migrated->flags & (PK | FK), c.child_flags);
    // The junction exists, placed itself and its place is in the model.
    const DiagramObject* line = canvas()->findObject(ObjectKind::Line, r->id);
    ASSERT_NE(line, nullptr);
    // The junction chooses its own place when it is first shown. That place has to be written back
    // to the relationship, or the saved file would hold other coordinates than the screen.
    EXPECT_EQ(r->x, line->canvasX());
    EXPECT_EQ(r->y, line->canvasY());
    EXPECT_NE(title().find(" *]"), std::string::npos);
    // The boxes did not move: the clicks were consumed.
    EXPECT_EQ(box(ids.customer)->canvasX(), 40);
    EXPECT_EQ(box(ids.customer)->canvasY(), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RelationshipByClicking,
    testing::Values(RelationshipCase{"FK", CMD_NEW_RELATIONSHIP_FK, false, FK},
                    RelationshipCase{"PK", CMD_NEW_RELATIONSHIP_PK, true, PK | FK}),
    [](const testing::TestParamInfo<RelationshipCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, ACycleIsRefused) {
    start(shopFile());
    // ORDERS -> ORDER_ITEM exists; ORDER_ITEM -> ORDERS would close a cycle.
    window->command(CMD_NEW_RELATIONSHIP_FK);
    // The order of the clicks gives the direction: ORDER_ITEM is picked as parent, ORDERS as
    // child. The check can run only after the second click, when both ends are known.
    clickObject(ids.item);
    clickObject(ids.orders);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Incorrect relation - cycle");
    EXPECT_EQ(asked[0].icon, MessageIcon::Error);
    EXPECT_EQ(asked[0].owner, nullptr);
    EXPECT_EQ(model.relationshipCount(), 3);
    // A refusal also ends the picking. If the state stayed at PickChild, the next click on a box
    // would be taken as another attempt.
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    // The same entity twice.
    window->command(CMD_NEW_RELATIONSHIP_PK);
    // An entity joined to itself has a command of its own, so picking CUSTOMER as both parent and
    // child is refused here too, with a second message.
    clickObject(ids.customer);
    clickObject(ids.customer);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(model.relationshipCount(), 3);
}

TEST_F(MainWindowTest, SelfJoinInOneClick) {
    start(shopFile());
    window->command(CMD_NEW_SELF_JOIN);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::PickSelfJoin);
    // One click supplies both ends, so the state goes from PickSelfJoin straight back to Idle
    // without a separate pick of the child.
    clickObject(ids.customer);
    ASSERT_EQ(model.relationshipCount(), 4);
    const Relationship* r = model.relationshipAt(3);
    EXPECT_EQ(r->parent_id, ids.customer);
    EXPECT_EQ(r->child_id, ids.customer);
    // The self join is made non-identifying and nullable, so a row can exist without pointing to
    // another row of its table.
    EXPECT_EQ(r->identifying, 0);
    EXPECT_EQ(r->nulls_allowed, 1);
    const EntityBox* b = box(ids.customer);
    const auto* line =
        dynamic_cast<const LineObject*>(canvas()->findObject(ObjectKind::Line, r->id));
    // Covers two failures at once: the cast gives null when no object was found and also when the
    // object is not a LineObject.
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isSelfJoin());
    // The junction of a self join is not placed between two boxes but 10 pixels to the right of
    // its one box, at half of the box's height.
    EXPECT_EQ(line->canvasX(), b->canvasX() + b->objectWidth() + 10);
    EXPECT_EQ(line->canvasY(), b->canvasY() + b->objectHeight() / 2);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    test::grabToFile(*window, "mainwindow_selfjoin");
}

TEST_F(MainWindowTest, StampAndLinesNeitherAdvanceNorCancelPicking) {
    start(shopFile());
    window->command(CMD_NEW_RELATIONSHIP_FK);
    clickObject(ids.customer);
    // The notifications are sent straight to the window, as the canvas objects would send them.
    // With the parent already picked, a stamp or line taken for an entity would move the state on
    // from PickChild.
    window->notify(WM_OBJ_CLICK, ObjectKind::Stamp, STAMP_ID, 5, 5);
    window->notify(WM_OBJ_CLICK, ObjectKind::Line, ids.customer_orders, 5, 5);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::PickChild);
    // A right click cancels.
    click(canvas()->viewport(), QPoint(700, 700), Qt::RightButton);
    inside(*window).backgroundMenu()->menu()->hide();
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
}

TEST_F(MainWindowTest, DraggingABoxStoresItsPlace) {
    start(shopFile());
    ASSERT_FALSE(inside(*window).document().modified());
    EntityBox* b = box(ids.customer);
    // Each move is seen inside the box where it stands after the move before.
    mouse(b, QEvent::MouseButtonPress, QPoint(40, 12));
    // CUSTOMER starts at (40, 200) and is held at (40, 12). The pointer at (60, 32) is 20 further
    // each way, so the box goes to (60, 220). The next point, (70, 42), is measured in the moved
    // box: 30 more, giving (90, 250). The release at the same point adds nothing.
    mouse(b, QEvent::MouseMove, QPoint(60, 32));
    mouse(b, QEvent::MouseMove, QPoint(70, 42));
    mouse(b, QEvent::MouseButtonRelease, QPoint(70, 42));
    const Entity* e = model.findEntity(ids.customer);
    // The model and the box are checked separately: the box moves on the canvas, and the window
    // has to carry the final place over into the entity.
    EXPECT_EQ(e->x, 90);
    EXPECT_EQ(e->y, 250);
    EXPECT_EQ(b->canvasX(), 90);
    EXPECT_NE(title().find(" *]"), std::string::npos);
}

TEST_F(MainWindowTest, AClickWithoutMoveChangesNothing) {
    start(shopFile());
    ASSERT_FALSE(inside(*window).document().modified());
    // Press and release at one point are no drag. Were they reported as a move, merely selecting a
    // box would mark the model as changed.
    clickObject(ids.customer);
    EXPECT_FALSE(inside(*window).document().modified());
}

TEST_F(MainWindowTest, CornerTogglesOneBoxLevel) {
    start(shopFile());
    // A click this near the top left corner toggles the level of that one box. At the entity level
    // it has its title section alone, at the attribute level also the section with the rows, hence
    // 1 against 2.
    clickObject(ids.customer, QPoint(4, 4));
    EXPECT_EQ(box(ids.customer)->sectionCount(), 1);
    EXPECT_EQ(inside(*window).view().boxLevel(ids.customer), DetailLevel::Entity);
    EXPECT_EQ(box(ids.orders)->sectionCount(), 2);
    // An in-place refresh keeps it; a double click in the corner opens nothing.
    window->command(CMD_PHYSICAL_VIEW);
    // The physical view is already on, so the command only refreshes the boxes. The level set for
    // this one box has to survive that, although the level of the whole diagram is still
    // Attribute.
    EXPECT_EQ(box(ids.customer)->sectionCount(), 1);
    window->notify(WM_OBJ_DBLCLK, ObjectKind::Entity, ids.customer, 3, 3);
    EXPECT_TRUE(asked.empty());
    clickObject(ids.customer, QPoint(4, 4));
    EXPECT_EQ(box(ids.customer)->sectionCount(), 2);
    // The box did not move.
    EXPECT_EQ(box(ids.customer)->canvasX(), 40);
}

// The level of a box is the diagram's: taking a step back, whether the boxes only move or are
// made anew, leaves each box at its level.
TEST_F(MainWindowTest, UndoKeepsTheLevelOfEachBox) {
    start(shopFile());
    clickObject(ids.customer, QPoint(4, 4));
    const int orders_x = model.findEntity(ids.orders)->x;
    // Reports a finished move of ORDERS without mouse events. Undoing it is the case where boxes
    // merely change place.
    window->notify(WM_OBJ_MOVED, ObjectKind::Entity, ids.orders, orders_x + 50, 300);
    window->command(CMD_UNDO);
    EXPECT_EQ(model.findEntity(ids.orders)->x, orders_x);
    EXPECT_EQ(inside(*window).view().boxLevel(ids.customer), DetailLevel::Entity);
    EXPECT_EQ(box(ids.customer)->sectionCount(), 1);
    // Sets the selection directly, in place of the right click that would otherwise make it; the
    // delete command works on the selected object.
    inside(*window).state().selected_object_id = ids.customer_orders;
    window->command(CMD_DELETE_RELATIONSHIP);
    ASSERT_EQ(model.findRelationship(ids.customer_orders), nullptr);
    // The second case: the relationship and its migrated column come back. CUSTOMER must still be
    // collapsed, and ORDERS must still show its rows.
    window->command(CMD_UNDO);
    ASSERT_NE(model.findRelationship(ids.customer_orders), nullptr);
    EXPECT_EQ(box(ids.customer)->sectionCount(), 1);
    EXPECT_EQ(box(ids.orders)->sectionCount(), 2);
}

TEST_F(MainWindowTest, ViewsAndLevels) {
    start(shopFile());
    window->command(CMD_LOGICAL_VIEW);
    EXPECT_EQ(box(ids.customer)->section(0).lines.at(0), "Customer");
    EXPECT_EQ(box(ids.customer)->section(1).rows.at(0).text, "Customer number");
    EXPECT_TRUE(inside(*window).backgroundMenu()->isChecked(CMD_LOGICAL_VIEW));
    EXPECT_FALSE(inside(*window).backgroundMenu()->isChecked(CMD_PHYSICAL_VIEW));
    // At this level the second section holds a paragraph with the entity's description in place of
    // rows. An entity without one, such as ORDERS, shows a fixed text so that the section is not
    // blank.
    window->command(CMD_DEFINITION_LEVEL);
    EXPECT_EQ(box(ids.customer)->section(1).paragraph, "People who buy.");
    EXPECT_EQ(box(ids.orders)->section(1).paragraph, ">> no description <<");
    test::grabToFile(*window, "mainwindow_logical_definition");
    window->command(CMD_ENTITY_LEVEL);
    for (std::int16_t id : {ids.customer, ids.orders, ids.item, ids.product})
        EXPECT_EQ(box(id)->sectionCount(), 1);
    EXPECT_TRUE(inside(*window).backgroundMenu()->isChecked(CMD_ENTITY_LEVEL));
    window->command(CMD_PHYSICAL_VIEW);
    // The view was switched while the boxes showed titles alone. Once the attribute level brings
    // the rows back, they must appear in physical form, which shows that view and level are kept
    // apart.
    window->command(CMD_ATTRIBUTE_LEVEL);
    EXPECT_EQ(box(ids.customer)->section(1).rows.at(0).text, "CUST_NO:  CHAR (10)");
    EXPECT_FALSE(inside(*window).document().modified()) << "views are not part of the model";
}

TEST_F(MainWindowTest, DeleteEntityFromItsMenuWithItsQuestion) {
    start(shopFile());
    click(box(ids.orders), QPoint(20, 20), Qt::RightButton);
    QMenu* menu = inside(*window).entityMenu()->menu();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Hiding the popup must not clear the selection, as the delete command issued afterwards
    // relies on it.
    EXPECT_EQ(inside(*window).state().selected_object_id, ids.orders);
    // Answers No first. The selection outlives the refusal, so the second command can be sent
    // without another right click.
    answers = {MessageAnswer::No};
    window->command(CMD_DELETE_ENTITY);
    EXPECT_EQ(lastText(), "Do you really want to delete entity:\nOrder (ORDERS) ?");
    EXPECT_EQ(asked.back().buttons, MessageButtons::YesNo);
    EXPECT_EQ(asked.back().icon, MessageIcon::Question);
    EXPECT_NE(model.findEntity(ids.orders), nullptr);
    answers = {MessageAnswer::Yes};
    window->command(CMD_DELETE_ENTITY);
    EXPECT_EQ(model.findEntity(ids.orders), nullptr);
    EXPECT_EQ(box(ids.orders), nullptr);
    // The two relationships that touch ORDERS, from CUSTOMER and to ORDER_ITEM, go with it: 3 - 2
    // = 1. On the canvas one box and two junctions disappear, 8 - 3 = 5.
    EXPECT_EQ(model.relationshipCount(), 1);
    EXPECT_EQ(canvas()->objectCount(), 5);
}

TEST_F(MainWindowTest, DeleteRelationshipFromItsMenu) {
    start(shopFile());
    const int rows = rowCount(ids.item);
    click(canvas()->findObject(ObjectKind::Line, ids.product_item), QPoint(5, 5), Qt::RightButton);
    inside(*window).relationshipMenu()->menu()->hide();
    EXPECT_EQ(inside(*window).state().selected_object_id, ids.product_item);
    window->command(CMD_DELETE_RELATIONSHIP);
    EXPECT_EQ(model.findRelationship(ids.product_item), nullptr);
    EXPECT_EQ(canvas()->findObject(ObjectKind::Line, ids.product_item), nullptr);
    // The key column that came from PRODUCT leaves the child together with the relationship, so
    // the box loses exactly one row.
    EXPECT_EQ(rowCount(ids.item), rows - 1);
    EXPECT_TRUE(asked.empty()) << "no confirmation";
    EXPECT_TRUE(inside(*window).document().modified());
}

TEST_F(MainWindowTest, AJunctionWithTheNumberOfABoxIsTheRelationshipsOwn) {
    // The model is built apart from the window's own and goes through a file, so that the clash of
    // numbers arrives the way it would for a user, by loading.
    Model file_model;
    file_model.createAttribute(
        {.id = 1, .logical_name = "Key", .physical_name = "K", .data_type_id = 22});
    Entity* parent = file_model.createEntity(10001, "Parent", "PARENT", 40, 40, "");
    file_model.addEntityAttribute(parent, 1, PK | NN, 0, 0);
    file_model.createEntity(10002, "Child", "CHILD", 340, 40, "");
    // A relationship number of a long session that equals the child's entity number.
    file_model.createRelationship({.id = 10002,
                                   .parent_id = 10001,
                                   .child_id = 10002,
                                   .x = 200,
                                   .y = 200,
                                   .nulls_allowed = 1,
                                   .on_delete = SetNull});
    const std::string file = path("same_number.zer");
    std::string reason;
    ASSERT_TRUE(saveModel(file_model, file, &reason)) << reason;
    start(file);
    // Entities and relationships are numbered independently, so an id names an object only
    // together with its kind. A lookup by number alone could return the child's box here and leave
    // the relationship without a junction.
    ASSERT_NE(canvas()->findLineObject(10002), nullptr) << "the relationship has its junction";
    EXPECT_FALSE(canvas()->findLineObject(10002)->connections().empty());

    // The handler must choose by kind which record gets the new place: relationship 10002 moves to
    // (77, 88) while entity 10002 keeps x 340.
    window->notify(WM_OBJ_MOVED, ObjectKind::Line, 10002, 77, 88);
    EXPECT_EQ(model.findRelationship(10002)->x, 77);
    EXPECT_EQ(model.findEntity(10002)->x, 340) << "the box of that number stays put";

    click(canvas()->findLineObject(10002), QPoint(3, 3), Qt::RightButton);
    EXPECT_TRUE(inside(*window).relationshipMenu()->menu()->isVisible());
    EXPECT_FALSE(inside(*window).entityMenu()->menu()->isVisible());
    inside(*window).relationshipMenu()->menu()->hide();
    // The selected id fits both the entity and the relationship; the command decides which is
    // meant, so the child entity and its box must remain.
    window->command(CMD_DELETE_RELATIONSHIP);
    EXPECT_EQ(model.findRelationship(10002), nullptr);
    EXPECT_NE(model.findEntity(10002), nullptr);
    EXPECT_NE(box(10002), nullptr);
    EXPECT_EQ(canvas()->findLineObject(10002), nullptr);
}

TEST_F(MainWindowTest, RightClickOnTheStampShowsItsMenu) {
    start();
    click(canvas()->findObject(ObjectKind::Stamp, STAMP_ID), QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(inside(*window).stampMenu()->menu()->isVisible());
    inside(*window).stampMenu()->menu()->hide();
    EXPECT_EQ(inside(*window).state().selected_object_id, STAMP_ID);
}

TEST_F(MainWindowTest, TooManyRelationshipsRefusesPicking) {
    start();
    makeEntities(2);
    // Fills the model directly up to its limit, past the window. The id is read anew from
    // next_relationship_id for each one, and no_migration keeps the loop from depending on key
    // columns.
    for (int i = 0; i < MAX_RELATIONSHIPS; ++i)
        model.createRelationship({.id = model.next_relationship_id,
                                  .parent_id = 10001,
                                  .child_id = 10002,
                                  .x = 0,
                                  .y = 0,
                                  .no_migration = 1});
    // This limit is known before anything is picked, so the refusal comes with the command and the
    // state stays Idle. The limit on the child's columns can only show after the second click.
    window->command(CMD_NEW_RELATIONSHIP_FK);
    EXPECT_EQ(lastText(), "Maximum number of relationships has been exceeded");
    EXPECT_EQ(asked.back().owner, nullptr);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
}

TEST_F(MainWindowTest, AChildThatCannotTakeTheKeyGetsNoRelationship) {
    start();
    makeEntities(2);
    Entity* parent = model.findEntity(10001);
    Entity* child = model.findEntity(10002);
    model.addEntityAttribute(parent, test::addAttribute(model, "Key", "P_KEY", "INTEGER", 0),
                             PK | NN, 0, 0);
    // Fills the child to its last column. The parent's key P_KEY would be one more, so migrating
    // it is impossible and the relationship must not be created without it.
    for (int i = 0; i < MAX_ENTITY_ATTRIBUTES; ++i) {
        const std::string name = "C" + std::to_string(i);
        model.addEntityAttribute(
            child, test::addAttribute(model, name.c_str(), name.c_str(), "INTEGER", 0), 0, 0, 0);
    }
    window->command(CMD_NEW_RELATIONSHIP_FK);
    clickObject(10001);
    clickObject(10002);
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_EQ(child->attribute_count(), MAX_ENTITY_ATTRIBUTES);
    EXPECT_TRUE(asked.empty()) << "refused without a message";
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    // The stamp and the two boxes: no junction was left behind for the refused relationship.
    EXPECT_EQ(canvas()->objectCount(), 3);
}

// ---- saving and "Save changes?" ----------------------------------------------------------------

TEST_F(MainWindowTest, SaveAnUntitledModel) {
    start();
    // An unmodified model is not written, so no file name is asked for either. With an entity
    // added, the same command has to open the save dialog because the document has no file yet.
    window->command(CMD_SAVE_MODEL);
    EXPECT_TRUE(kinds.empty()) << "nothing to save, no dialog";
    makeEntities(1);
    const std::string file = path("new.zer");
    files = {file};
    window->command(CMD_SAVE_MODEL);
    ASSERT_EQ(kinds, std::vector<FileDialogKind>{FileDialogKind::SaveModel});
    EXPECT_EQ(title(), "Zorvu Data Modeller - [" + file + "]");
    // Reads the file into a separate model, so the check rests on what was written and not on what
    // is still in memory.
    Model reread;
    std::string reason;
    ASSERT_TRUE(loadModel(reread, file, LoadMode::Full, &reason)) << reason;
    EXPECT_EQ(reread.entityCount(), 1);
    // The stamp box shows the date the writer set.
    const auto* stamp =
        dynamic_cast<const StampBox*>(canvas()->findObject(ObjectKind::Stamp, STAMP_ID));
    EXPECT_EQ(stamp->row(6).cells[1].text.toStdString(), model.stamp.modified);
    // Without this the comparison above would also pass if both texts were empty, that is, if the
    // writer had set no date.
    EXPECT_FALSE(model.stamp.modified.empty());
}

TEST_F(MainWindowTest, SaveFailureKeepsTitleAndFlag) {
    start();
    makeEntities(1);
    // The folder does not exist, so the writer cannot create the file although the dialog returned
    // a name.
    files = {path("no-such-folder/x.zer")};
    window->command(CMD_SAVE_MODEL_AS);
    EXPECT_EQ(asked.back().icon, MessageIcon::Error);
    EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled *]");
    // The name is taken over only after a successful write. Had the document kept the failed path,
    // the title and the next save would refer to a file that was not written.
    EXPECT_TRUE(inside(*window).document().file().empty());
}

// One answer to the question in one of three situations that would lose the changes. discarded and
// saved are what must follow, and they differ: No discards without a file, Yes writes the file
// first, Cancel does neither.
struct AskCase {
    const char* name;
    int command; // 502 new, 503 open, 0 closing the window
    MessageAnswer answer;
    bool discarded; // the model was replaced or the window closed
    bool saved;     // the file was written first
};

class SaveChangesQuestion : public MainWindowTest, public testing::WithParamInterface<AskCase> {};

// Two unsaved entities force the question. The checks then split: closing is judged by the result
// of close(), a cancelled command by the untouched model, and a completed one by the new model and
// its title.
TEST_P(SaveChangesQuestion, EachAnswer) {
    const AskCase& c = GetParam();
    const std::string other = shopFile();
    start();
    makeEntities(2);
    const std::string target = path("answered.zer");
    answers = {c.answer};
    // The save dialog comes first when the answer is Yes, then the open dialog.
    files = {other};
    // The names are used up from the front in the order the dialogs open. Without the extra name
    // in front, the save would take the shop file's name and overwrite the model to be opened.
    if (c.answer == MessageAnswer::Yes) files.push_front(target);
    bool closed = false;
    if (c.command == 0)
        closed = window->close();
    else
        window->command(c.command);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].text, "Save changes?");
    EXPECT_EQ(asked[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(asked[0].icon, MessageIcon::Question);
    // Checked in both directions: the file must exist after Yes and must not exist after No or
    // Cancel.
    EXPECT_EQ(QFile::exists(QString::fromStdString(target)), c.saved);
    if (c.command == 0) {
        EXPECT_EQ(closed, c.discarded);
        return;
    }
    if (!c.discarded) {
        EXPECT_EQ(model.entityCount(), 2);
        EXPECT_TRUE(inside(*window).document().modified());
        return;
    }
    EXPECT_FALSE(inside(*window).document().modified());
    if (c.command == CMD_NEW_MODEL) {
        EXPECT_EQ(model.entityCount(), 0);
        EXPECT_EQ(title(), "Zorvu Data Modeller - [Untitled]");
        EXPECT_EQ(canvas()->objectCount(), 1);
    } else {
        EXPECT_EQ(model.entityCount(), 4);
        EXPECT_EQ(title(), "Zorvu Data Modeller - [" + other + "]");
    }
}

// Each of the three ways to lose the model is combined with each of the three answers, so a new
// way needs three rows.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveChangesQuestion,
    testing::Values(AskCase{"NewYes", CMD_NEW_MODEL, MessageAnswer::Yes, true, true},
                    AskCase{"NewNo", CMD_NEW_MODEL, MessageAnswer::No, true, false},
                    AskCase{"NewCancel", CMD_NEW_MODEL, MessageAnswer::Cancel, false, false},
                    AskCase{"OpenYes", CMD_OPEN_MODEL, MessageAnswer::Yes, true, true},
                    AskCase{"OpenNo", CMD_OPEN_MODEL, MessageAnswer::No, true, false},
                    AskCase{"OpenCancel", CMD_OPEN_MODEL, MessageAnswer::Cancel, false, false},
                    AskCase{"CloseYes", 0, MessageAnswer::Yes, true, true},
                    AskCase{"CloseNo", 0, MessageAnswer::No, true, false},
                    AskCase{"CloseCancel", 0, MessageAnswer::Cancel, false, false}),
    [](const testing::TestParamInfo<AskCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, SaveChangesYesButSaveDialogCancelledAbandons) {
    start();
    makeEntities(1);
    answers = {MessageAnswer::Yes};
    files = {""};
    // Yes alone does not permit discarding the model. The save has to succeed, so giving up in the
    // save dialog stops the new model as well and the entity stays.
    window->command(CMD_NEW_MODEL);
    EXPECT_EQ(model.entityCount(), 1);
    EXPECT_TRUE(inside(*window).document().modified());
}

TEST_F(MainWindowTest, OpenThenReopenAfterSave) {
    const std::string file = shopFile();
    start();
    files = {file};
    window->command(CMD_OPEN_MODEL);
    EXPECT_TRUE(asked.empty()) << "an unmodified model is not asked about";
    EXPECT_EQ(kinds.back(), FileDialogKind::OpenModel);
    EXPECT_EQ(canvas()->objectCount(), 8);
    EXPECT_EQ(title(), "Zorvu Data Modeller - [" + file + "]");
    // Move a box, save, open again: the place was kept.
    EntityBox* b = box(ids.product);
    mouse(b, QEvent::MouseButtonPress, QPoint(20, 10));
    // The pointer moves 100 pixels each way inside the box, taking PRODUCT from x 40 to x 140.
    mouse(b, QEvent::MouseMove, QPoint(120, 110));
    mouse(b, QEvent::MouseButtonRelease, QPoint(120, 110));
    window->command(CMD_SAVE_MODEL);
    EXPECT_FALSE(inside(*window).document().modified());
    // The first name was used up by the first open, so the dialog needs a new one. The save in
    // between needs none because the document already has its file.
    files = {file};
    window->command(CMD_OPEN_MODEL);
    // The model was read again from the file, so 140 here proves that the dragged place was
    // written and not just kept in memory.
    EXPECT_EQ(model.findEntity(ids.product)->x, 140);
    EXPECT_EQ(box(ids.product)->canvasX(), 140);
}

TEST_F(MainWindowTest, ImportRepositoryOnlyIntoAnEmptyRepository) {
    const std::string file = shopFile();
    start(file);
    window->command(CMD_IMPORT_REPOSITORY);
    EXPECT_EQ(lastText(), "This version limit -\nYou can import attribute repository\nonly "
                          "into empty model.");
    // The refusal comes before the file dialog, so the user is not asked for a file that could not
    // be used.
    EXPECT_TRUE(kinds.empty());
    window->command(CMD_NEW_MODEL);
    files = {file};
    window->command(CMD_IMPORT_REPOSITORY);
    // Just the attributes come in: the file's four entities are left out. The import counts as a
    // change, unlike opening the same file.
    EXPECT_EQ(model.attributeCount(), 9);
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_TRUE(inside(*window).document().modified());
}

// ---- exports and viewers -----------------------------------------------------------------------

struct ExportCase {
    const char* name;
    // The command that writes the file and the one that shows it. They are tested as a pair
    // because the result of the first enables or greys the second.
    int save, view;
    FileDialogKind kind;
    const char* file;
    const char* failure;
};

class Exports : public MainWindowTest, public testing::WithParamInterface<ExportCase> {};

// Runs a successful export, a look at its result and a failed export in one window, because the
// last step must undo what the first one enabled.
TEST_P(Exports, WriteViewAndFail) {
    const ExportCase& c = GetParam();
    start(shopFile());
    const std::string out = path(c.file);
    files = {out};
    window->command(c.save);
    EXPECT_EQ(kinds.back(), c.kind);
    EXPECT_TRUE(asked.empty()) << lastText().toStdString();
    EXPECT_FALSE(readFile(out).empty());
    EXPECT_TRUE(enabled(c.view));
    window->command(c.view);
    ASSERT_EQ(started.size(), 1u);
    // The viewer's program comes first and the exported file last, as the only argument with the
    // default viewer.
    EXPECT_EQ(started[0], (QStringList{"xdg-open", QString::fromStdString(out)}));

    // A folder that does not exist: the message, the View item greyed and inert.
    files = {path("missing/folder/") + c.file};
    window->command(c.save);
    EXPECT_EQ(lastText(), c.failure);
    EXPECT_EQ(asked.back().icon, MessageIcon::Error);
    // The first export's file still exists, yet the item is greyed: after a failure there must be
    // no viewer showing an older result as if it were the new one.
    EXPECT_FALSE(enabled(c.view));
    // Sends the command in spite of the greyed item, since command() can be called without the
    // menu. The count of started programs stays at 1.
    window->command(c.view);
    EXPECT_EQ(started.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Exports,
    testing::Values(ExportCase{"Sql", CMD_SAVE_SQL, CMD_VIEW_SQL, FileDialogKind::SaveSql,
                               "shop.sql", "Error saving SQL script."},
                    ExportCase{"Html", CMD_SAVE_HTML, CMD_VIEW_HTML, FileDialogKind::SaveHtml,
                               "shop.htm", "Error saving HTML report."},
                    ExportCase{"Txt", CMD_EXPORT_TXT, CMD_VIEW_TXT, FileDialogKind::ExportTxt,
                               "shop.txt", "Error saving TXT file."}),
    [](const testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, ExportsOfAnEmptyModelAreRefused) {
    start();
    // Each export checks its own need before it opens a file dialog: SQL and HTML want a table,
    // TXT wants an attribute. That is why the texts differ and kinds stays empty.
    window->command(CMD_SAVE_SQL);
    EXPECT_EQ(lastText(), "There are no tables in the model.");
    EXPECT_EQ(asked.back().icon, MessageIcon::Information);
    window->command(CMD_SAVE_HTML);
    EXPECT_EQ(lastText(), "There are no tables in the model.");
    window->command(CMD_EXPORT_TXT);
    EXPECT_EQ(lastText(), "There are no attributes in the model.");
    EXPECT_TRUE(kinds.empty());
}

TEST_F(MainWindowTest, ViewerThatCannotStartBeepsAndWarns) {
    start(shopFile());
    // A viewer setting may hold arguments. It is split at the space, and the file name is appended
    // as the last argument, giving three parts in all.
    inside(*window).state().viewer_sql = "missing-viewer --flag";
    files = {path("a.sql")};
    window->command(CMD_SAVE_SQL);
    window->command(CMD_VIEW_SQL);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(lastText(), "You have not set up path to viewer of TXT and SQL files.\n\nUse menu "
                          "[Settings] / [Other options...]");
    EXPECT_EQ(asked.back().icon, MessageIcon::Warning);
    // The attempt itself is recorded too, so the beep and the warning are shown to follow a failed
    // start and not a check made beforehand.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0],
              (QStringList{"missing-viewer", "--flag", QString::fromStdString(path("a.sql"))}));
}

TEST_F(MainWindowTest, ViewerSettingsComeFromTheProfile) {
    // The profile has to exist before start(), which is when the settings are read. The value
    // "less -R" is stored whole and is divided only when the viewer is started.
    std::ofstream(path("zorvudm.ini")) << "[ZORVUDM_ini]\nViewerSQL=less -R\nViewerHTM=firefox\n";
    start();
    EXPECT_EQ(inside(*window).state().viewer_sql, "less -R");
    window->command(CMD_USERS_MANUAL);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][0], "firefox");
    // Only the end of the path is compared because the folder in front of it depends on where the
    // program is installed.
    EXPECT_TRUE(started[0][1].endsWith("doc_en/doc.htm"));
}

TEST_F(MainWindowTest, FontCommandsRefreshTheBoxes) {
    start(shopFile());
    const int width = box(ids.customer)->objectWidth();
    dialogs.choose_font = nullptr;
    // Stands in for the font dialog: it changes the font in place and returns true for OK. For
    // attributes the colour pointer is null, as that command offers no colour.
    inside(*window).dialogs().choose_font = [](QWidget*, QFont& font, QColor* colour) {
        font.setPixelSize(18);
        EXPECT_EQ(colour, nullptr);
        return true;
    };
    window->command(CMD_FONT_OF_ATTRIBUTES);
    // Larger text needs wider rows, so the box must have been measured again and not merely
    // repainted.
    EXPECT_GT(box(ids.customer)->objectWidth(), width);
    // The command for titles does pass a colour. The dialog writes its choice through the pointer,
    // and the title section has to take it over.
    inside(*window).dialogs().choose_font = [](QWidget*, QFont&, QColor* colour) {
        EXPECT_NE(colour, nullptr);
        *colour = QColor(128, 0, 0);
        return true;
    };
    window->command(CMD_FONT_OF_TITLES);
    EXPECT_EQ(box(ids.customer)->section(0).colour, QColor(128, 0, 0));
}

TEST_F(MainWindowTest, ReverseEngineeringGreysTheFirstFourMenus) {
    start(shopFile());
    // The flag is set before the notification, because the message carries no state of its own;
    // the window looks at the flag to decide whether to grey the menus or bring them back.
    inside(*window).state().reverse_running = true;
    window->notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
    const QList<QAction*> tops = window->menuBar()->actions();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(tops[i]->isEnabled()) << i;
    for (int i = 4; i < tops.size(); ++i) // Edit, View and Help
        EXPECT_TRUE(tops[i]->isEnabled()) << i;
    // The model and its diagram stay until a run's model replaces them.
    const int objects = canvas()->objectCount();
    EXPECT_EQ(model.entityCount(), 4);
    EXPECT_GT(objects, model.entityCount());
    const QString before = QString::fromStdString(title());
    inside(*window).state().reverse_running = false;
    window->notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
    for (QAction* top : window->menuBar()->actions())
        EXPECT_TRUE(top->isEnabled());
    // A run that ended without a model (stopped) leaves everything as it was.
    EXPECT_EQ(canvas()->objectCount(), objects);
    EXPECT_EQ(QString::fromStdString(title()), before);
    EXPECT_FALSE(inside(*window).document().file().empty());
}

// ---- the real message box ----------------------------------------------------------------------

TEST(MessageBoxes, CaptionIconButtonsAndAnswer) {
    QString caption, text;
    int buttons = 0;
    // showMessageBox() blocks until it is answered, so the reply is queued beforehand. The timer
    // fires inside the box's own event loop, where the box is the active modal widget. The
    // captured locals outlive the callback for the same reason.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        // The click closes the box and lets showMessageBox() return. The texts are copied out
        // first, while the box still exists.
        box->button(QMessageBox::No)->click();
    });
    const MessageAnswer answer = showMessageBox(
        {nullptr, MessageIcon::Question, "Save changes?", MessageButtons::YesNoCancel});
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_EQ(caption, "Zorvu Data Modeller");
    EXPECT_EQ(text, "Save changes?");
    EXPECT_EQ(buttons, 3);
}

// A box stands in the middle of the dialog it belongs to, one without an owner in the middle
// of the window in use.
TEST(MessageBoxes, OpenOverTheirOwner) {
    QWidget window;
    window.setGeometry(100, 80, 900, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    QDialog owner(&window);
    // Placed well off the middle of the window: the two centres are about 200 pixels apart across
    // and 120 down, so a box centred over the wrong one cannot pass the tolerance of 4.
    owner.setGeometry(600, 450, 300, 200);
    owner.show();
    for (QWidget* belongs : {static_cast<QWidget*>(&owner), static_cast<QWidget*>(nullptr)}) {
        // Repeated in each pass, since the box and the dialog of the pass before may have changed
        // which window is active, and the box without an owner is placed by that.
        QApplication::setActiveWindow(&window);
        const QWidget& over = belongs ? owner : window;
        QPoint centre;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            centre = box->geometry().center();
            box->button(QMessageBox::Ok)->click();
        });
        showMessageBox({belongs, MessageIcon::Information, "Somewhere", MessageButtons::Ok});
        // A few pixels are allowed for rounding when the sizes are halved and for the window
        // frame.
        EXPECT_LE((centre - over.frameGeometry().center()).manhattanLength(), 4)
            << (belongs ? "owned" : "no owner") << ": " << centre.x() << ", " << centre.y();
    }
}

// ---- dialogs through the opener ------------------------------------------------------------

// What a dialog was handed when it opened.
struct OpenedDialog {
    DialogId id;
    DialogContext context; // as the dialog found it
    colours::ColourScheme scheme;
};

TEST_F(MainWindowTest, DialogCommandsFollowTheirDialogsAvailability) {
    // Set before start(), so the window sees it when it first decides which commands to enable.
    // Just the entity dialog is offered here.
    dialogs.dialog.available = [](DialogId id) { return id == DialogId::Entity; };
    start(shopFile());
    EXPECT_TRUE(enabled(CMD_EDIT_ENTITY));
    EXPECT_FALSE(enabled(CMD_INDEXES_ON_TABLE)) << "DLG_INDEXY is not offered";
    EXPECT_FALSE(enabled(CMD_ATTRIBUTE_REPOSITORY));
    // Writing SQL does not depend on one of these dialogs, so their absence must not grey it.
    EXPECT_TRUE(enabled(CMD_SAVE_SQL));
}

TEST_F(MainWindowTest, EditEntityOpensTheDialogOnTheEntityAndAppliesItsChanges) {
    std::vector<OpenedDialog> opened;
    dialogs.dialog.available = [](DialogId) { return true; };
    dialogs.dialog.open = [&opened](DialogId id, DialogEnvironment& env) {
        // The context and scheme are copied before the lines below replace the context, so the
        // record shows what the window handed over.
        opened.push_back({id, env.context, env.scheme});
        // The entity number has to be saved first, because the next statement overwrites the
        // context it comes from.
        const std::int16_t entity = env.context.entity_id;
        env.context = {.entity_id = 999}; // what a dialog does with its records stays its own
        env.editor.changeEntity(entity, "Client", "CLIENT", "");
        // A result of 1 reports that the dialog was confirmed;
        // ADialogCancelledStillRunsWhatFollowsItsCommand returns 0 for the opposite case.
        return 1;
    };
    start(shopFile());
    // Switches the colours after the window is up, so the scheme recorded by the dialog proves
    // that the current one is passed and not the one from start-up.
    window->command(CMD_BASIC_COLOURS);
    window->notify(WM_OBJ_DBLCLK, ObjectKind::Entity, ids.customer, 40, 30);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, DialogId::Entity);
    EXPECT_EQ(opened[0].context.entity_id, ids.customer);
    EXPECT_EQ(colours::toQColor(opened[0].scheme.dialog_background), QColor(192, 192, 192));
    EXPECT_EQ(box(ids.customer)->section(0).lines.at(0), QStringLiteral("CLIENT"))
        << "the diagram is refreshed";
    EXPECT_TRUE(inside(*window).document().modified());

    window->notify(WM_OBJ_DBLCLK, ObjectKind::Entity, ids.customer, 3, 3);
    EXPECT_EQ(opened.size(), 1u) << "a double click in the corner opens nothing";

    window->command(CMD_EDIT_STAMP);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].id, DialogId::Stamp);
    // The first dialog left 999 in its context. Seeing 0 here shows that the value did not reach
    // the next dialog.
    EXPECT_EQ(opened[1].context.entity_id, 0) << "each dialog opens on records of its own";
}

TEST_F(MainWindowTest, DoubleClickOpensTheProgramsEntityDialog) {
    start(shopFile());
    QString opened;
    QTimer::singleShot(0, [&opened] {
        QWidget* dialog = QApplication::activeModalWidget();
        // If no dialog came up, opened stays empty and the check of its name below reports the
        // failure.
        if (!dialog) return;
        opened = dialog->objectName();
        // The dialog's controls are found by "id" and their number. This field holds the physical
        // name, which is what the box shows in the physical view, and the button then confirms the
        // change.
        dialog->findChild<QLineEdit*>("id102")->setText("CLIENT");
        QTest::mouseClick(dialog->findChild<QPushButton*>("id3"), Qt::LeftButton);
    });
    window->notify(WM_OBJ_DBLCLK, ObjectKind::Entity, ids.customer, 40, 30);
    EXPECT_EQ(opened, "DLG_ENTITA");
    EXPECT_EQ(box(ids.customer)->section(0).lines.at(0), QStringLiteral("CLIENT"));
    EXPECT_TRUE(inside(*window).document().modified());
}

TEST_F(MainWindowTest, ObjectsADialogDeletesLeaveTheDiagram) {
    dialogs.dialog.available = [](DialogId) { return true; };
    dialogs.dialog.open = [this](DialogId id, DialogEnvironment& env) {
        EXPECT_EQ(id, DialogId::BrowseTables);
        // The dialog changes the model through the editor without touching the canvas. The window
        // has to find out on its own, after the dialog closes, which objects are gone.
        env.editor.deleteEntity(ids.orders);
        return 1;
    };
    start(shopFile());
    ASSERT_NE(canvas()->findObject(ObjectKind::Line, ids.customer_orders), nullptr);
    window->command(CMD_BROWSE_TABLES);
    // Deleting ORDERS also removes its two relationships, so one box and two junctions must
    // disappear while CUSTOMER stays.
    EXPECT_EQ(box(ids.orders), nullptr);
    EXPECT_EQ(canvas()->findObject(ObjectKind::Line, ids.customer_orders), nullptr);
    EXPECT_EQ(canvas()->findObject(ObjectKind::Line, ids.orders_item), nullptr);
    EXPECT_NE(box(ids.customer), nullptr);
    EXPECT_TRUE(inside(*window).document().modified());
}

TEST_F(MainWindowTest, ADialogCancelledStillRunsWhatFollowsItsCommand) {
    int opened = 0;
    dialogs.dialog.available = [](DialogId) { return true; };
    dialogs.dialog.open = [&opened](DialogId id, DialogEnvironment& env) {
        ++opened;
        EXPECT_EQ(id, DialogId::Indexes);
        EXPECT_EQ(env.context.entity_id, 10001) << "the first entity of the store";
        // Reports a cancelled dialog. The document must stay clean, so opening a dialog is not in
        // itself counted as a change.
        return 0;
    };
    start(shopFile());
    // Nothing has been selected, so the window must choose the entity itself and takes the first
    // one, 10001.
    window->command(CMD_BROWSE_INDEXES);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(inside(*window).document().modified())
        << "a dialog that changed nothing leaves it clean";
}

TEST_F(MainWindowTest, RealIndexAndRelationshipDialogsOpenOnTheirObjects) {
    start(shopFile());
    // A double click on the line: the detail of that relationship; its child loses NOT NULL.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "DLG_DETAILVAZBY");
        // The order matters: the two settings are clicked first and the button that accepts them
        // last, since it ends the dialog.
        for (int id : {207, 210, 1})
            dialogControl<QAbstractButton>(dialog, id)->click();
    });
    window->notify(WM_OBJ_DBLCLK, ObjectKind::Line, ids.customer_orders, 5, 5);
    const Relationship* relationship = model.findRelationship(ids.customer_orders);
    EXPECT_EQ(relationship->nulls_allowed, 1);
    EXPECT_EQ(relationship->on_delete, Cascade);
    // The third column of ORDERS is the key that came from CUSTOMER. The flags are compared
    // without a mask, so FK alone means that NN has really gone from the child's column.
    EXPECT_EQ(model.findEntity(ids.orders)->attributeAt(2)->flags, FK);
    EXPECT_TRUE(inside(*window).document().modified());

    // "Indexes on table..." of the entity's popup: the index dialog on that entity.
    window->notify(WM_OBJ_RCLICK, ObjectKind::Entity, ids.orders, 5, 5);
    inside(*window).entityMenu()->menu()->hide();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Read while the dialog is open, as its controls are not to be relied on once the click on
        // the next line has ended it.
        shown = dialogControl<QLineEdit>(dialog, 101)->text();
        dialogControl<QAbstractButton>(dialog, 3)->click();
    });
    window->command(CMD_INDEXES_ON_TABLE);
    EXPECT_EQ(shown, QStringLiteral("Order"));
}

} // namespace
} // namespace zdm::test
