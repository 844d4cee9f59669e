// The keys of the main window on the offscreen platform: Delete, Enter and the arrows on the
// selected object, Escape while a relationship is picked, Ctrl+S, Ctrl+O and Ctrl+N, the zoom
// keys, relationship picking in a zoomed view, and saved files that do not depend on the zoom.
#include "diagram_shop.h"
#include "main_window_probe.h"
#include "qt_app_support.h"
#include "window_test.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/column_editor.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/find_panel.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/popup_menu.h"
#include "zdm/diagram/shortcuts.h"

#include "zdm/model.h"
#include "zdm/ui/message_texts.h"
#include "zdm/zer_file.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace zdm::test {
namespace {

using test::mouse;

// The file is read in binary mode, so the "\r\n" that savedDiagram() searches for stays as it was
// written on every platform. A file that cannot be opened gives an empty string here, not a
// failure; the substr() in savedDiagram() would then throw.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShortcutsTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialogs.ask = messages.function();
        dialogs.choose_file = [this](QWidget*, FileDialogKind, std::string& buffer) {
            if (files.empty()) return false;
            buffer = files.front();
            files.pop_front();
            return true;
        };
        dialogs.dialog.available = [](DialogId) { return true; };
        dialogs.dialog.open = [this](DialogId id, DialogEnvironment& env) {
            opened.push_back({id, env.context.entity_id, env.context.relationship_id});
            return 1;
        };
        Model shop;
        ids = test::buildShopModel(shop);
        file = saveShop(shop);
    }
    void start() {
        openWindow(file);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(window.get(), Qt::Key(k), mods);
    }
    Canvas* canvas() const { return inside(*window).canvas(); }
    DiagramObject* object(ObjectKind kind, std::int16_t id) const {
        return canvas()->findObject(kind, id);
    }
    // A click in the object's window at a point given in canvas pixels from its corner.
    void click(ObjectKind kind, std::int16_t id, QPoint inside = QPoint(30, 8)) {
        DiagramObject* o = object(kind, id);
        ASSERT_NE(o, nullptr);
        const QPoint at =
            canvas()->viewRect(QRect(o->canvasRect().topLeft() + inside, QSize(1, 1))).topLeft() -
            o->pos();
        mouse(o, QEvent::MouseButtonPress, at);
        mouse(o, QEvent::MouseButtonRelease, at);
    }
    QString status() const { return window->statusBar()->currentMessage(); }
    const Entity* entity(std::int16_t id) const { return model.findEntity(id); }
    bool dirty() const { return inside(*window).document().modified(); }

    // Both ids of the context are kept whichever dialog was asked for; a test reads the one that
    // belongs to the dialog it expects.
    struct Opened {
        DialogId id;
        std::int16_t entity, relationship;
    };
    std::string file; // the shop model
    test::ShopIds ids;
    test::ScriptedMessages messages;
    // This and `answers` are names for the two members of `messages`, declared after it. Assigning
    // to `answers` therefore refills the very queue the message function pops from.
    std::vector<MessageRequest>& asked = messages.asked;
    std::deque<MessageAnswer>& answers = messages.answers;
    // Paths still in here show that no file was asked for, which the last check of the file key
    // test uses.
    std::deque<std::string> files;
    std::vector<Opened> opened;
};

TEST_F(ShortcutsTest, DeleteAsksAsThePopupCommandDoes) {
    start();
    click(ObjectKind::Entity, ids.customer);
    ASSERT_EQ(canvas()->selectedObject(), object(ObjectKind::Entity, ids.customer));
    // The answer has to be queued before the key, because the question is asked and answered
    // inside the key event. An empty queue would answer Ok.
    answers = {MessageAnswer::No};
    key(Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith(QString::fromLatin1(texts::kDeleteEntity)))
        << asked[0].text.toStdString();
    EXPECT_NE(entity(ids.customer), nullptr) << "No keeps the entity";
    EXPECT_FALSE(dirty());

    answers = {MessageAnswer::Yes};
    key(Qt::Key_Delete);
    EXPECT_EQ(asked.size(), 2u);
    // The first answer changed nothing, so the second question about the same entity must read the
    // same.
    EXPECT_EQ(asked[1].text, asked[0].text);
    EXPECT_EQ(entity(ids.customer), nullptr);
    EXPECT_EQ(object(ObjectKind::Entity, ids.customer), nullptr);
    // The selection has to go together with the box, or the next Delete below would still have an
    // object to act on.
    EXPECT_EQ(canvas()->selectedObject(), nullptr);
    EXPECT_TRUE(dirty());
    key(Qt::Key_Delete); // nothing selected: nothing asked
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ShortcutsTest, DeleteOnAJunctionDeletesItsRelationship) {
    start();
    const int before = model.relationshipCount();
    click(ObjectKind::Line, ids.orders_item, QPoint(5, 5));
    ASSERT_EQ(canvas()->selectedObject(), object(ObjectKind::Line, ids.orders_item));
    // No answer is queued: a question would be answered Ok and still show up in `asked`, so the
    // check below would catch it.
    key(Qt::Key_Delete);
    EXPECT_TRUE(asked.empty()) << "relationships go without a question, as from the popup";
    EXPECT_EQ(model.relationshipCount(), before - 1);
    // The count alone would also drop if another relationship had been deleted, hence the look-up
    // by number.
    EXPECT_EQ(model.findRelationship(ids.orders_item), nullptr);
    EXPECT_TRUE(dirty());
}

TEST_F(ShortcutsTest, EnterOpensTheDialogOfTheSelectedObject) {
    start();
    click(ObjectKind::Entity, ids.orders);
    key(Qt::Key_Return);
    click(ObjectKind::Line, ids.customer_orders, QPoint(5, 5));
    key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].id, DialogId::Entity);
    EXPECT_EQ(opened[0].entity, ids.orders);
    EXPECT_EQ(opened[1].id, DialogId::Relationship);
    EXPECT_EQ(opened[1].relationship, ids.customer_orders);
    canvas()->clearSelection();
    key(Qt::Key_Return);
    EXPECT_EQ(opened.size(), 2u) << "nothing selected";
}

TEST_F(ShortcutsTest, ArrowsMoveTheSelectedObjectThroughTheEditor) {
    start();
    // The start position is copied into plain numbers, because the entity itself changes with
    // every key.
    const int x = entity(ids.product)->x, y = entity(ids.product)->y;
    click(ObjectKind::Entity, ids.product);
    key(Qt::Key_Right);
    EXPECT_EQ(entity(ids.product)->x, x + 1);
    EXPECT_TRUE(dirty());
    // An arrow moves by 1 and with Shift by 10. From (x + 1, y) this key leads to (x + 1, y + 10),
    // and the Left after it back to (x, y + 10).
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Left);
    EXPECT_EQ(entity(ids.product)->x, x);
    EXPECT_EQ(entity(ids.product)->y, y + 10);
    // Model and canvas each hold a position; this shows that the box followed the entity.
    EXPECT_EQ(object(ObjectKind::Entity, ids.product)->canvasRect().topLeft(), QPoint(x, y + 10));
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(entity(ids.product)->y, y);

    // A junction moves too, and the area's edge stops a box.
    const Relationship* r = model.findRelationship(ids.product_item);
    const int jx = r->x;
    click(ObjectKind::Line, ids.product_item, QPoint(5, 5));
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(model.findRelationship(ids.product_item)->x, jx - 10);
    // The box is put 3 pixels from the edges, so that Shift+Up asks for 3 - 10 = -7 and has to
    // stop at 0. The click comes after the move, since click() aims at the present place of the
    // box.
    object(ObjectKind::Entity, ids.customer)->setCanvasPosition(3, 3);
    click(ObjectKind::Entity, ids.customer);
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(entity(ids.customer)->y, 0);
}

// Arrow nudges of one selection, one after another, are one undo step; another object's
// nudges are a step of their own, and nudges that come back to the start leave it clean.
TEST_F(ShortcutsTest, NudgesOfOneSelectionAreOneUndoStep) {
    start();
    const int px = entity(ids.product)->x, cy = entity(ids.customer)->y;
    click(ObjectKind::Entity, ids.customer);
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier);
    click(ObjectKind::Entity, ids.product);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(entity(ids.product)->x, px + 5);
    ASSERT_EQ(entity(ids.customer)->y, cy + 11);
    EXPECT_EQ(inside(*window).document().editor().history().stepCount(), 2);

    window->command(CMD_UNDO); // the five nudges of the product
    EXPECT_EQ(entity(ids.product)->x, px);
    EXPECT_EQ(entity(ids.customer)->y, cy + 11);
    window->command(CMD_UNDO); // the two of the customer
    EXPECT_EQ(entity(ids.customer)->y, cy);
    EXPECT_FALSE(window->commandAction(CMD_UNDO)->isEnabled());
    EXPECT_FALSE(dirty());

    // Out and back again: no step, and the model is the one in its file.
    click(ObjectKind::Entity, ids.product);
    key(Qt::Key_Left);
    EXPECT_TRUE(dirty());
    key(Qt::Key_Right);
    EXPECT_EQ(entity(ids.product)->x, px);
    EXPECT_FALSE(dirty());
    EXPECT_FALSE(window->commandAction(CMD_UNDO)->isEnabled());
}

TEST_F(ShortcutsTest, EscapeCancelsPickingAndTheStatusBarSaysWhatToClick) {
    start();
    const int before = model.relationshipCount();
    inside(*window).backgroundMenu()->action(CMD_NEW_RELATIONSHIP_FK)->trigger();
    EXPECT_EQ(status(), "Click the parent entity of the new relationship (Esc cancels).");
    click(ObjectKind::Entity, ids.customer);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::PickChild);
    EXPECT_EQ(status(), "Click the child entity of the new relationship (Esc cancels).");
    key(Qt::Key_Escape);
    EXPECT_EQ(inside(*window).state().interaction_state, InteractionState::Idle);
    EXPECT_TRUE(status().isEmpty());
    click(ObjectKind::Entity, ids.product);
    EXPECT_EQ(model.relationshipCount(), before) << "the picking was over";

    inside(*window).backgroundMenu()->action(CMD_NEW_SELF_JOIN)->trigger();
    EXPECT_EQ(status(), "Click the entity of the new self-join (Esc cancels).");
    key(Qt::Key_Escape);
    EXPECT_TRUE(status().isEmpty());
    EXPECT_NE(canvas()->selectedObject(), nullptr);
    key(Qt::Key_Escape); // idle: the selection goes
    EXPECT_EQ(canvas()->selectedObject(), nullptr);
}

TEST_F(ShortcutsTest, PickingAndTheCornerWorkInAZoomedView) {
    start();
    for (int percent : {200, 50}) {
        SCOPED_TRACE(percent);
        canvas()->setZoom(percent, QPoint(0, 0));
        const int before = model.relationshipCount();
        inside(*window).backgroundMenu()->action(CMD_NEW_RELATIONSHIP_FK)->trigger();
        click(ObjectKind::Entity, ids.customer);
        click(ObjectKind::Entity, ids.product);
        EXPECT_EQ(model.relationshipCount(), before + 1);
        EXPECT_TRUE(status().isEmpty());
        // The corner toggles the level at every zoom: 4 canvas pixels in.
        const DetailLevel level = inside(*window).view().boxLevel(ids.customer);
        click(ObjectKind::Entity, ids.customer, QPoint(4, 4));
        EXPECT_NE(inside(*window).view().boxLevel(ids.customer), level);
    }
}

TEST_F(ShortcutsTest, ZoomKeysAndTheViewMenu) {
    start();
    QLabel* label = window->findChild<QLabel*>("zoomLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "100 %");
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(canvas()->zoomPercent(), 125);
    EXPECT_EQ(label->text(), "125 %");
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(canvas()->zoomPercent(), 150);
    key(Qt::Key_Minus, Qt::ControlModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(canvas()->zoomPercent(), 75);
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(canvas()->zoomPercent(), 100);
    canvas()->setZoom(25);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_GT(canvas()->zoomPercent(), 25);
    for (const DiagramObject* o : canvas()->objects())
        EXPECT_TRUE(canvas()->viewport()->rect().contains(o->geometry())) << o->identifier();
    test::grabToFile(*window, "shortcuts_fit");

    QStringList items;
    for (QAction* a : window->findChild<QMenu*>("menuView")->actions())
        items << a->text() + " " + a->shortcut().toString();
    EXPECT_EQ(items, (QStringList{"Zoom &in Ctrl++", "Zoom &out Ctrl+-", "&Fit to window Ctrl+0",
                                  "&Actual size (100 %) Ctrl+1", " ", "&Crow's-foot notation ",
                                  "&Orthogonal lines ", " ", "&Find... Ctrl+F"}));
}

// View > "Crow's-foot notation" switches the drawing, leaves the model as it was, and the next
// window starts with the notation chosen last.
TEST_F(ShortcutsTest, CrowsFootNotationIsKeptForTheNextWindow) {
    start();
    auto notationItem = [this] { return window->findChild<QAction*>("crowsFootNotation"); };
    ASSERT_NE(notationItem(), nullptr);
    EXPECT_FALSE(notationItem()->isChecked());
    EXPECT_EQ(canvas()->notation(), geometry::Notation::Classic);
    const std::string before = readFile(file);
    notationItem()->trigger();
    EXPECT_EQ(canvas()->notation(), geometry::Notation::CrowsFoot);
    EXPECT_TRUE(notationItem()->isChecked());
    EXPECT_FALSE(dirty()) << "a drawing option is no change of the model";
    test::grabToFile(*window, "window_crowsfoot");
    EXPECT_NE(readFile(path("zorvudm.ini")).find("Notation=crowsfoot"), std::string::npos);

    window.reset();
    start();
    EXPECT_EQ(canvas()->notation(), geometry::Notation::CrowsFoot);
    EXPECT_TRUE(notationItem()->isChecked());
    notationItem()->trigger();
    EXPECT_EQ(canvas()->notation(), geometry::Notation::Classic);
    EXPECT_NE(readFile(path("zorvudm.ini")).find("Notation=classic"), std::string::npos);
    EXPECT_EQ(readFile(file), before);
}

// Ctrl+F, a part of a name, Enter: the diagram scrolls to the box and selects it; the model
// stays as it was.
TEST_F(ShortcutsTest, FindGoesToTheBoxOfAMatch) {
    start();
    key(Qt::Key_F, Qt::ControlModifier);
    auto* shortcuts = window->findChild<WindowShortcuts*>("shortcuts");
    ASSERT_NE(shortcuts->findPanel(), nullptr);
    ASSERT_TRUE(shortcuts->findPanel()->isVisible());
    auto* text = shortcuts->findPanel()->findChild<QLineEdit*>("findText");
    auto* list = shortcuts->findPanel()->findChild<QListWidget*>("findMatches");
    QTest::keyClicks(text, "prod");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    EXPECT_EQ(shown, (QStringList{"ORDER_ITEM.PROD_NO", "PRODUCT", "PRODUCT.PROD_NO"}));
    EXPECT_EQ(shortcuts->findPanel()->findChild<QLabel*>("findCount")->text(), "3 matches");
    test::grabToFile(*shortcuts->findPanel(), "find_panel");

    // The first match: the column of ORDER_ITEM.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(canvas()->selectedObject(), object(ObjectKind::Entity, ids.item));
    EXPECT_EQ(canvas()->verticalAxis().offset(),
              std::min(canvas()->verticalAxis().maximum * geometry::kScrollUnit,
                       (object(ObjectKind::Entity, ids.item)->canvasY() / geometry::kScrollUnit) *
                           geometry::kScrollUnit));
    // Down three times stops at the last match, Up goes back one: the table PRODUCT.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(text, k);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(canvas()->selectedObject(), object(ObjectKind::Entity, ids.product));

    text->setText("no such name");
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(shortcuts->findPanel()->findChild<QLabel*>("findCount")->text(),
              "No table or column holds this name.");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(canvas()->selectedObject(), object(ObjectKind::Entity, ids.product));
    EXPECT_FALSE(dirty());
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(shortcuts->findPanel()->isVisible()) << "Escape closes the panel";
    EXPECT_EQ(canvas()->selectedObject(), object(ObjectKind::Entity, ids.product))
        << "and is not the window's Escape";
}

// Ctrl+C and Ctrl+V: a pasted entity is a new box under a free name, selected, one undo step;
// Ctrl+X takes the box away as Delete does, and a paste brings it back under its own name; a
// second window pastes what the first copied.
TEST_F(ShortcutsTest, CopyCutAndPasteOfAnEntity) {
    start();
    const int entities = model.entityCount();
    click(ObjectKind::Entity, ids.customer);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(model.entityCount(), entities + 1);
    const Entity* copy = model.entityAt(entities);
    EXPECT_EQ(copy->physical_name, "CUSTOMER_2");
    EXPECT_EQ(copy->x, entity(ids.customer)->x + 20);
    EXPECT_EQ(canvas()->selectedObject(), object(ObjectKind::Entity, copy->id));
    EXPECT_TRUE(dirty());
    test::grabToFile(*window, "window_pasted");
    ASSERT_TRUE(window->commandAction(CMD_UNDO)->isEnabled());
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(model.entityCount(), entities);
    EXPECT_FALSE(dirty());

    click(ObjectKind::Entity, ids.product);
    answers = {MessageAnswer::Yes};
    key(Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith(QString::fromLatin1(texts::kDeleteEntity)));
    EXPECT_EQ(model.entityCount(), entities - 1);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(model.entityCount(), entities);
    EXPECT_EQ(model.entityAt(entities - 1)->physical_name, "PRODUCT");

    Model other;
    MainWindow second(other, "", dialogs);
    second.show();
    auto* pasteKey = second.findChild<QAction*>("keyPaste");
    ASSERT_NE(pasteKey, nullptr);
    pasteKey->trigger();
    ASSERT_EQ(other.entityCount(), 1);
    EXPECT_EQ(other.entityAt(0)->physical_name, "PRODUCT");
    EXPECT_NE(inside(second).canvas()->findObject(ObjectKind::Entity, other.entityAt(0)->id),
              nullptr);
}

// Several boxes at once: Ctrl+click and a rubber band select them; the arrows, a drag, Delete
// and a copy take them all, each one undo step.
TEST_F(ShortcutsTest, SeveralSelectedBoxesMoveAndGoTogether) {
    start();
    const std::string opened = readFile(file);
    auto place = [this](std::int16_t id) { return QPoint(entity(id)->x, entity(id)->y); };
    const QPoint customer = place(ids.customer), orders = place(ids.orders);
    click(ObjectKind::Entity, ids.customer);
    {
        DiagramObject* o = object(ObjectKind::Entity, ids.orders);
        const QPoint at =
            canvas()
                ->viewRect(QRect(o->canvasRect().topLeft() + QPoint(30, 8), QSize(1, 1)))
                .topLeft() -
            o->pos();
        mouse(o, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::ControlModifier);
        mouse(o, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::ControlModifier);
    }
    EXPECT_EQ(canvas()->selectedEntities(), (std::vector<int>{ids.customer, ids.orders}));
    test::grabToFile(*window, "window_two_selected");

    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right);
    EXPECT_EQ(place(ids.customer), customer + QPoint(3, 0));
    EXPECT_EQ(place(ids.orders), orders + QPoint(3, 0));
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(place(ids.customer), customer) << "the nudges of the pair are one step";
    EXPECT_EQ(place(ids.orders), orders);

    // A drag of one of them takes the other along, one step.
    DiagramObject* box = object(ObjectKind::Entity, ids.orders);
    mouse(box, QEvent::MouseButtonPress, QPoint(30, 8));
    mouse(box, QEvent::MouseMove, QPoint(70, 48));
    mouse(box, QEvent::MouseButtonRelease, QPoint(70, 48));
    EXPECT_EQ(place(ids.orders), orders + QPoint(40, 40));
    EXPECT_EQ(place(ids.customer), customer + QPoint(40, 40));
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(place(ids.customer), customer);
    EXPECT_EQ(readFile(file), opened);

    // A rubber band over the lower two boxes selects them alone.
    QWidget* view = canvas()->viewport();
    const QRect item = object(ObjectKind::Entity, ids.item)->geometry();
    const QRect product = object(ObjectKind::Entity, ids.product)->geometry();
    const QRect band = item.united(product).adjusted(-5, -5, 5, 5);
    mouse(view, QEvent::MouseButtonPress, band.topLeft());
    mouse(view, QEvent::MouseMove, band.center());
    mouse(view, QEvent::MouseMove, band.bottomRight());
    mouse(view, QEvent::MouseButtonRelease, band.bottomRight());
    EXPECT_EQ(canvas()->selectedEntities(), (std::vector<int>{ids.item, ids.product}));

    // Delete asks once, naming the number.
    const int entities = model.entityCount();
    answers = {MessageAnswer::Yes};
    key(Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Do you really want to delete the 2 selected entities?");
    EXPECT_EQ(model.entityCount(), entities - 2);
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(model.entityCount(), entities) << "one step brings both back";

    // A copy of two related boxes pastes both and their relationship.
    canvas()->selectEntities({ids.customer, ids.orders});
    const int relationships = model.relationshipCount();
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.entityCount(), entities + 2);
    EXPECT_EQ(model.relationshipCount(), relationships + 1);
    EXPECT_EQ(canvas()->selectedEntities().size(), 2u) << "the pasted boxes are selected";
}

// Edit > Align and Distribute move the selected boxes, each one undo step.
TEST_F(ShortcutsTest, AlignAndDistributeTheSelectedBoxes) {
    start();
    auto place = [this](std::int16_t id) { return QPoint(entity(id)->x, entity(id)->y); };
    const QPoint customer = place(ids.customer), orders = place(ids.orders), item = place(ids.item);
    canvas()->selectEntities({ids.customer, ids.item});
    window->commandAction(CMD_ALIGN_TOP)->trigger();
    EXPECT_EQ(place(ids.item), QPoint(item.x(), customer.y()));
    EXPECT_EQ(object(ObjectKind::Entity, ids.item)->canvasRect().topLeft(), place(ids.item))
        << "the box stands where its record says";
    window->commandAction(CMD_ALIGN_LEFT)->trigger();
    EXPECT_EQ(place(ids.item), customer);
    window->commandAction(CMD_UNDO)->trigger();
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(place(ids.item), item);

    // Three in a row: the outer two stay, the middle one gets equal gaps.
    canvas()->selectEntities({ids.customer, ids.orders, ids.product});
    window->commandAction(CMD_ALIGN_TOP)->trigger();
    window->commandAction(CMD_DISTRIBUTE_HORIZONTALLY)->trigger();
    const DiagramObject* c = object(ObjectKind::Entity, ids.customer);
    const DiagramObject* p = object(ObjectKind::Entity, ids.product);
    const DiagramObject* o = object(ObjectKind::Entity, ids.orders);
    const int left = p->canvasX() - (c->canvasX() + c->objectWidth());
    const int right = o->canvasX() - (p->canvasX() + p->objectWidth());
    EXPECT_GE(left, 0);
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(place(ids.customer).x(), customer.x());
    EXPECT_EQ(place(ids.orders), orders);
}

// Editing in the box: a click on a row of the selected box chooses it; F2 renames its
// attribute in place, Insert adds a column of a new attribute, Delete removes the row's
// column; each is one step, and names are checked as the attribute dialogs check them.
TEST_F(ShortcutsTest, EditingInTheBox) {
    start();
    auto* shortcuts = window->findChild<WindowShortcuts*>("shortcuts");
    auto box = [this] { return static_cast<EntityBox*>(object(ObjectKind::Entity, ids.customer)); };
    auto chooseRow = [&](int row) {
        click(ObjectKind::Entity, ids.customer);
        click(ObjectKind::Entity, ids.customer, box()->rowRect(row).center());
        return box()->selectedRow();
    };
    auto columns = [this] {
        std::vector<std::string> names;
        const Entity* e = entity(ids.customer);
        for (int k = 0; k < e->attribute_count(); ++k)
            names.push_back(e->attributeAt(k)->attribute->physical_name);
        return names;
    };
    const std::vector<std::string> before = columns();
    click(ObjectKind::Entity, ids.customer, box()->rowRect(1).center());
    EXPECT_EQ(box()->selectedRow(), -1) << "the first click selects the box alone";
    ASSERT_EQ(chooseRow(1), 1);
    test::grabToFile(*window, "window_row_chosen");

    key(Qt::Key_F2);
    ASSERT_NE(shortcuts->columnEditor(), nullptr);
    QLineEdit* name = shortcuts->columnEditor()->nameEdit();
    EXPECT_EQ(name->text(), "NAME");
    name->setText("1ST NAME");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(columns(), before) << "not a physical name: refused, the editor stays";
    ASSERT_NE(shortcuts->columnEditor(), nullptr);
    name->setText("FULL_NAME");
    test::grabToFile(*window, "window_rename_in_box");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(columns()[1], "FULL_NAME");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shortcuts->columnEditor(), nullptr) << "the editor closed";
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(columns(), before);

    // A double click on a row does the same as F2; on the title it opens the entity dialog.
    {
        const QPoint at = box()->rowRect(2).center();
        QTest::mouseDClick(box(), Qt::LeftButton, {}, at - QPoint(0, 0));
        ASSERT_NE(shortcuts->columnEditor(), nullptr);
        EXPECT_EQ(shortcuts->columnEditor()->nameEdit()->text(), "CITY");
        QTest::keyClick(shortcuts->columnEditor()->nameEdit(), Qt::Key_Escape);
        EXPECT_TRUE(opened.empty());
        QTest::mouseDClick(box(), Qt::LeftButton, {}, QPoint(box()->width() / 2, 8));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].id, DialogId::Entity);
        opened.clear();
    }

    // Insert: a new attribute of a type of the server's list.
    const int attributes = model.attributeCount();
    click(ObjectKind::Entity, ids.customer);
    key(Qt::Key_Insert);
    ASSERT_NE(shortcuts->columnEditor(), nullptr);
    QComboBox* type = shortcuts->columnEditor()->typeChoice();
    ASSERT_NE(type, nullptr);
    type->setCurrentIndex(type->findText("VARCHAR(n)"));
    ASSERT_GE(type->currentIndex(), 0);
    shortcuts->columnEditor()->nameEdit()->setText("EMAIL");
    QTest::keyClick(shortcuts->columnEditor()->nameEdit(), Qt::Key_Return);
    ASSERT_EQ(columns().size(), before.size() + 1);
    const EntityAttribute* email = entity(ids.customer)->attributeAt(int(before.size()));
    EXPECT_EQ(email->attribute->physical_name, "EMAIL");
    EXPECT_EQ(model.buildDataTypeText({.data_type_id = email->attribute->data_type_id,
                                       .length = email->attribute->length,
                                       .decimals = email->attribute->decimals}),
              "VARCHAR (10)");
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(columns(), before);
    EXPECT_EQ(model.attributeCount(), attributes) << "the attribute went with its column";

    // Escape leaves everything as it was.
    ASSERT_EQ(chooseRow(2), 2);
    key(Qt::Key_F2);
    shortcuts->columnEditor()->nameEdit()->setText("TOWN");
    QTest::keyClick(shortcuts->columnEditor()->nameEdit(), Qt::Key_Escape);
    EXPECT_EQ(columns(), before);

    // Delete on a chosen row takes its column; a migrated column stays.
    ASSERT_EQ(chooseRow(2), 2);
    key(Qt::Key_Delete);
    EXPECT_TRUE(asked.empty()) << "no question for one column, undo takes it back";
    EXPECT_EQ(columns(), (std::vector<std::string>{"CUST_NO", "NAME"}));
    window->commandAction(CMD_UNDO)->trigger();
    EXPECT_EQ(columns(), before);
    auto* orders = static_cast<EntityBox*>(object(ObjectKind::Entity, ids.orders));
    click(ObjectKind::Entity, ids.orders);
    click(ObjectKind::Entity, ids.orders, orders->rowRect(2).center());
    ASSERT_EQ(orders->selectedRow(), 2);
    key(Qt::Key_Delete);
    EXPECT_EQ(entity(ids.orders)->attribute_count(), 3);
}

TEST_F(ShortcutsTest, FileKeysAndSavedBytesAtAnyZoom) {
    start();
    // The same nudges at 100 %, 50 % and 200 % save the same entities and relationships (the
    // stamp before them carries the time of the save).
    auto savedDiagram = [this] {
        const std::string bytes = readFile(file);
        return bytes.substr(bytes.find("\r\n10001 "));
    };
    std::vector<std::string> saved;
    for (int percent : {100, 50, 200}) {
        canvas()->setZoom(percent);
        click(ObjectKind::Entity, ids.item);
        // Out and back, each saved (back without a save would be the file's state again).
        for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Left}) {
            key(arrow);
            ASSERT_TRUE(dirty());
            key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(dirty());
        }
        saved.push_back(savedDiagram());
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(saved[2], saved[0]);

    // Ctrl+N on a changed model asks first; Ctrl+O opens the chosen file.
    key(Qt::Key_Right);
    answers = {MessageAnswer::No};
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, QString::fromLatin1(texts::kSaveChanges));
    EXPECT_EQ(model.entityCount(), 0);
    files = {file};
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(model.entityCount(), 4);
    EXPECT_EQ(inside(*window).document().file(), file);

    // While reverse engineering runs, the keys do nothing.
    inside(*window).state().reverse_running = true;
    files = {file};
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(files.size(), 1u);
    inside(*window).state().reverse_running = false;
}

} // namespace
} // namespace zdm::test
