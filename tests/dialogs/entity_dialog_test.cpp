// The entity dialog on the offscreen platform, driven by control id as a user would: its
// layout, the column grid and its check boxes, New..., Delete, Up and Down, Change rolename,
// and Close with its checks and messages. The attribute repository is answered by the test.
#include "zdm/dialogs/entity_dialog.h"

#include "zdm/dialogs/grid_control.h"
#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include "modal_dialog_support.h"
#include "qt_test_app.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zdm::test {
namespace {

// Each attribute the fixture creates has this one data type, so no test here turns on a difference
// between types.
constexpr std::int16_t INTEGER_TYPE = 22;
// These are grid column ids, not positions: PK has id 5 but stands at index 4 of the headers. WD
// has id 8 and stands at index 7, between NN and Par.ID, and it is there only when the server is
// SQLBase.
constexpr int COL_PK = 5, COL_FK = 6, COL_NN = 7, COL_WD = 8;

// Fixture that drives the modal entity dialog. The model, its editor, the dialog environment and
// the collected messages come from DialogFixture; this class adds a scripted attribute picker,
// short builders for test data, and helpers that turn a row and a column id into a mouse click. A
// test builds its entities through the editor, queues answers in picks and calls run, which
// returns only after the dialog has closed.
class EntityDialogTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override {
        // Answers in place of the repository dialog: it notes the family asked for, then hands out
        // the next queued id. The answer -1 means a cancelled pick, and an empty queue gives it
        // too, so a press the test did not plan for adds no column.
        dialogs.pick_attribute = [this](DialogEnvironment& env) {
            families.push_back(env.context.attribute_id);
            // The scripted picker opens no window, so the active modal widget at this moment is
            // still the entity dialog itself.
            EXPECT_EQ(env.owner, QApplication::activeModalWidget()) << "owned by the dialog";
            if (picks.empty()) return -1;
            const int id = picks.front();
            picks.pop_front();
            return id;
        };
    }

    // Creates an attribute whose two names are the same. A parent of 0 makes a root attribute;
    // another id makes a rolename in that attribute's family, as OWNER_ID is for ID. The check is
    // an EXPECT because ASSERT macros work only in functions returning void.
    std::int16_t attribute(const std::string& name, std::int16_t parent = 0) {
        const EditOutcome made =
            editor.createAttribute(parent, name, name, {.data_type_id = INTEGER_TYPE}, "");
        EXPECT_TRUE(made.done);
        return made.id;
    }
    // Creates an entity with equal logical and physical names and appends the columns in the order
    // given. Callers list the key columns first and pass PK together with NN, which is the state
    // the dialog itself keeps.
    std::int16_t entity(const std::string& name, std::vector<std::pair<std::int16_t, int>> cols) {
        const EditOutcome made = editor.createEntity(0, 0);
        editor.changeEntity(made.id, name, name, "");
        for (auto [id, flags] : cols)
            EXPECT_TRUE(editor.addColumn(made.id, id, std::uint16_t(flags)).done);
        return made.id;
    }
    // Physical names in column order, read from the model and not from the grid. An id with no
    // entity gives an empty list, the same as an entity without columns.
    std::vector<std::string> columns(std::int16_t id) const {
        std::vector<std::string> names;
        const Entity* e = model.findEntity(id);
        for (int i = 0; e && i < e->attribute_count(); ++i)
            names.push_back(e->attributeAt(i)->physicalName());
        return names;
    }
    // Names of the primary key index in index order. The index holds attribute ids of its own,
    // apart from the PK flags on the columns, so tests compare both to see that they stay in step.
    // The entity must exist and have its key index.
    std::vector<std::string> keyIndex(std::int16_t id) const {
        std::vector<std::string> names;
        const Index* key = model.findEntity(id)->primary_key;
        for (int i = 0; i < key->column_count; ++i)
            names.push_back(model.findAttribute(key->column_attribute[i])->physical_name);
        return names;
    }

    // Runs the dialog over the entity; `drive` works on it while it is open. A dialog the
    // test leaves open is closed by Escape.
    int run(std::int16_t entity_id, const std::function<void(QDialog&)>& drive) {
        // The entity id and the driver have to be in place before runEntityDialog, which blocks in
        // the dialog's own event loop until the dialog closes. Its result is 1 when Close stored
        // the texts and 0 after Escape.
        env.context.entity_id = entity_id;
        test::whenOpen("DLG_ENTITA", [&](QDialog& dialog) {
            // Set anew for each run and before drive is called, because clickCell and headers read
            // this pointer.
            grid = dialogControl<GridControl>(&dialog, 8);
            drive(dialog);
            // Without this a dialog that drive left open would keep runEntityDialog from
            // returning. A failed ASSERT inside drive leaves only the lambda, so that case ends
            // here as well.
            if (dialog.isVisible()) QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        return runEntityDialog(env, dialogs);
    }

    // Control ids used with these helpers: 101 logical name, 102 physical name, 103 description,
    // 130 New, 131 Delete, 132 Change rolename, 150 Up, 151 Down, 3 Close.
    static QPushButton* button(QDialog& d, int id) { return dialogControl<QPushButton>(&d, id); }
    static QLineEdit* edit(QDialog& d, int id) { return dialogControl<QLineEdit>(&d, id); }
    // Sends real mouse events, so a disabled button ignores the press; the Delete test depends on
    // that.
    static void press(QDialog& d, int id) { QTest::mouseClick(button(d, id), Qt::LeftButton); }

    // A click on the cell of the column id in the row, as a user's.
    void clickCell(int row, int column_id) const {
        // Adds up the widths of the columns to the left, then half the column's own width. With
        // columns 30, 120 and 50 wide, a click in the third lands at x = 150 + 25 = 175. The sum
        // starts at column 0, so the grid must not be scrolled sideways, and the column must
        // exist.
        const GridCore& core = grid->core();
        int x = 0;
        for (int i = 0; i < core.columnIndex(column_id); ++i)
            x += core.columnAt(i).width;
        x += core.columnAt(core.columnIndex(column_id)).width / 2;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(x, core.rowY(row) + core.rowHeight() / 2));
    }
    // Column 2 holds the logical name, which is text, so the click selects the row without
    // toggling a check box.
    void selectRow(int row) const { clickCell(row, 2); }
    std::vector<std::string> headers() const {
        std::vector<std::string> names;
        for (const GridColumnState& column : grid->core().columns())
            names.push_back(column.header);
        return names;
    }

    // Passed to the dialog by run; SetUp fills in its pick_attribute.
    DialogOpener dialogs;
    // Answers for the picker, used from the front, one for each request that reaches it.
    std::deque<int> picks;
    // The attribute id found in the environment at each request, noted before the answer, so
    // cancelled picks count too. Its length tells how often the picker was asked.
    std::vector<std::int16_t> families;
    GridControl* grid = nullptr;
};

TEST_F(EntityDialogTest, LayoutFollowsTheTemplateInDialogUnits) {
    const std::int16_t id = attribute("ID");
    const std::int16_t e = entity("Customer", {{id, PK | NN}});
    const int result = run(e, [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "DLG_ENTITA");
        EXPECT_EQ(d.windowTitle(), "Edit entity");
        // Dialog units are derived from the font, so the expected pixels are worked out from the
        // dialog's own font and hold whichever font the platform supplies.
        const DialogUnits u = dialogUnits(d.font());
        EXPECT_EQ(d.size(), QSize(u.toPixelsX(400), u.toPixelsY(250)));
        EXPECT_EQ(d.pos(), QPoint(u.toPixelsX(30), u.toPixelsY(30)));
        // Position and size are in dialog units. The text is compared only for push buttons; for
        // the three edit fields the cast below gives null and the empty text goes unused.
        struct Control {
            int id;
            const char* text;
            int x, y, w, h;
        };
        for (const Control& c : std::vector<Control>{{101, "", 5, 15, 160, 12},
                                                     {102, "", 175, 15, 145, 12},
                                                     {103, "", 5, 41, 390, 33},
                                                     {130, "&New...", 5, 82, 70, 14},
                                                     {131, "&Delete", 80, 82, 70, 14},
                                                     {132, "Change rolename", 155, 82, 70, 14},
                                                     {150, "Up", 330, 82, 30, 14},
                                                     {151, "Down", 365, 82, 30, 14},
                                                     {3, "&Close", 340, 14, 55, 14}}) {
            SCOPED_TRACE(c.id);
            QWidget* w = dialogControl(&d, c.id);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->geometry(), u.toPixels(c.x, c.y, c.w, c.h));
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                EXPECT_EQ(b->text(), c.text);
            }
        }
        QStringList labels;
        for (QLabel* label : d.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_EQ(labels, (QStringList{"&Logical name of entity", "Physical name of table",
                                       "Entity description"}));
        // The grid: under "&New..." to the same margin right, 8 pixels above the bottom.
        ASSERT_NE(grid, nullptr);
        // QRect::bottom() is the last row inside the rectangle, so + 7 leaves six free pixel rows:
        // a button ending at 119 puts the grid's top at 126. Subtracting that top and 8 from the
        // dialog's height leaves the eight pixels below, and twice the left margin keeps both
        // sides equal.
        const QRect anchor = button(d, 130)->geometry();
        EXPECT_EQ(grid->geometry(),
                  QRect(anchor.left(), anchor.bottom() + 7, d.width() - 2 * anchor.left(),
                        d.height() - 8 - (anchor.bottom() + 7)));
        EXPECT_EQ(headers(), (std::vector<std::string>{
                                 "Atr ID", "Logical name", "Physical name", "Datatype", "PK", "FK",
                                 "NN", "Par.ID", "Parent logical name", "Parent physical name"}));
        // Two and a half times the width of the ten-letter sample text, so room for about 25
        // letters. The multiplication comes first to keep the half: a sample of 61 gives 1525 / 10
        // = 152, not 122.
        EXPECT_EQ(grid->findColumn(2)->width, grid->sampleWidth() * 25 / 10);
        // The whole flag word is compared, which also proves that PK is not read-only, while FK
        // below is tested for its read-only bit alone.
        EXPECT_EQ(grid->findColumn(5)->flags, std::uint32_t(GRID_CHECKBOX | GRID_NUMERIC));
        EXPECT_TRUE(grid->findColumn(6)->flags & GRID_READONLY);
        EXPECT_EQ(grid->findColumn(COL_WD), nullptr) << "WD only for SQLBase";
        EXPECT_EQ(edit(d, 101)->maxLength(), 30);
        EXPECT_EQ(edit(d, 102)->maxLength(), 30);
        EXPECT_EQ(edit(d, 101)->text(), "Customer");
        EXPECT_EQ(d.focusWidget(), edit(d, 101));
        // The first row is selected on opening, so the row buttons have a column to act on before
        // any click.
        EXPECT_EQ(grid->selectedRow(), 0);
        EXPECT_EQ(grid->rowText(0, 3), "ID");
        EXPECT_EQ(grid->rowInt(0, COL_PK), 1);
        EXPECT_TRUE(grid->row(0)->isReadOnly(COL_NN)) << "a key column is NOT NULL";
        const QString picture = test::grabToFile(d, "entity_dialog");
        EXPECT_FALSE(picture.isEmpty());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(env.context.entity_id, e) << "the records it was handed stay as they were";
}

// Setting or clearing PK also moves the column, because key columns must form one block at the
// top. In both directions the column lands at the boundary of that block: last in it on joining,
// first after it on leaving.
TEST_F(EntityDialogTest, KeyInTheMiddleJoinsTheEndOfTheKeyBlockAndLeavesAfterIt) {
    const std::int16_t k1 = attribute("K1"), k2 = attribute("K2");
    const std::int16_t a = attribute("A"), b = attribute("B"), c = attribute("C");
    const std::int16_t e = entity("T", {{k1, PK | NN}, {k2, PK | NN}, {a, 0}, {b, 0}, {c, 0}});
    run(e, [&](QDialog&) {
        // B is row 3 and the key has two columns, so B goes to row 2 and A slides down to row 3.
        // The selection follows B, and B gains NN along with PK.
        clickCell(3, COL_PK); // B
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K1", "K2", "B", "A", "C"}));
        EXPECT_EQ(keyIndex(e), (std::vector<std::string>{"K1", "K2", "B"}));
        EXPECT_EQ(grid->selectedRow(), 2);
        EXPECT_EQ(grid->rowText(2, 3), "B");
        EXPECT_EQ(grid->rowInt(2, COL_NN), 1);
        EXPECT_TRUE(grid->row(2)->isReadOnly(COL_NN));
        EXPECT_EQ(model.findEntity(e)->attributeAt(2)->flags, PK | NN);

        // With K1 out, the key is K2 and B, so K1 lands at row 2, the first place after them. NN
        // is kept but its box is unlocked again.
        clickCell(0, COL_PK); // K1 leaves the key
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K2", "B", "K1", "A", "C"}));
        EXPECT_EQ(keyIndex(e), (std::vector<std::string>{"K2", "B"}));
        EXPECT_EQ(grid->selectedRow(), 2);
        EXPECT_EQ(grid->rowText(2, 3), "K1");
        EXPECT_EQ(grid->rowInt(2, COL_NN), 1) << "NOT NULL stays";
        EXPECT_FALSE(grid->row(2)->isReadOnly(COL_NN));
        EXPECT_EQ(model.findEntity(e)->attributeAt(2)->flags, NN);

        // Row 3 is A by now, after the two moves. NN alone does not affect the order, so the
        // column stays where it is.
        clickCell(3, COL_NN); // A: NOT NULL, in place
        EXPECT_EQ(model.findEntity(e)->attributeAt(3)->flags, NN);
        clickCell(1, COL_NN); // locked on a key column
        EXPECT_EQ(model.findEntity(e)->attributeAt(1)->flags, PK | NN);
    });
}

TEST_F(EntityDialogTest, KeyChangeIsCarriedToTheChildren) {
    const std::int16_t id = attribute("ID"), no = attribute("NO");
    const std::int16_t parent = entity("P", {{id, PK | NN}, {no, 0}});
    const std::int16_t child = entity("C", {});
    // The relationship is made while only ID is in the parent's key, so NO can reach the child
    // only through the click in the dialog.
    ASSERT_TRUE(editor.createRelationship(parent, child, true, false).done);
    run(parent, [&](QDialog&) { clickCell(1, COL_PK); });
    EXPECT_EQ(columns(child), (std::vector<std::string>{"ID", "NO"}));
}

// WD is allowed only together with NN. Clearing NN clears and locks WD; setting NN again unlocks
// the box but does not bring the old value back.
TEST_F(EntityDialogTest, WithDefaultOnlyUnderSqlBase) {
    ASSERT_TRUE(editor.setDbServer(DB_SQLBASE).done);
    const std::int16_t a = attribute("A");
    const std::int16_t e = entity("T", {{a, NN | WD}});
    run(e, [&](QDialog& d) {
        test::grabToFile(d, "entity_dialog_sqlbase");
        EXPECT_EQ(headers()[7], "WD");
        EXPECT_EQ(headers()[8], "Par.ID");
        EXPECT_EQ(grid->rowInt(0, COL_WD), 1);
        clickCell(0, COL_NN);
        EXPECT_EQ(grid->rowInt(0, COL_WD), 0) << "clearing NN clears WD";
        EXPECT_TRUE(grid->row(0)->isReadOnly(COL_WD));
        EXPECT_EQ(model.findEntity(e)->attributeAt(0)->flags, 0);
        clickCell(0, COL_WD); // locked
        EXPECT_EQ(model.findEntity(e)->attributeAt(0)->flags, 0);
        clickCell(0, COL_NN);
        EXPECT_FALSE(grid->row(0)->isReadOnly(COL_WD));
        clickCell(0, COL_WD);
        EXPECT_EQ(model.findEntity(e)->attributeAt(0)->flags, NN | WD);
        // Joining the key locks NN but leaves WD open, since a key column may still carry a
        // default; the flags add up to PK | NN | WD.
        clickCell(0, COL_PK);
        EXPECT_EQ(model.findEntity(e)->attributeAt(0)->flags, PK | NN | WD);
        EXPECT_FALSE(grid->row(0)->isReadOnly(COL_WD));
    });
}

TEST_F(EntityDialogTest, NewAppendsThePickedAttributeAndRefusesOneAlreadyThere) {
    const std::int16_t a = attribute("A"), b = attribute("B"), c = attribute("C");
    const std::int16_t e = entity("T", {{a, 0}});
    // One answer for each press of New below: B is added, -1 cancels, A is refused as already
    // present, and C is added to show that a refusal does not block later picks.
    picks = {b, -1, a, c};
    run(e, [&](QDialog& d) {
        press(d, 130);
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->selectedRow(), 1);
        EXPECT_EQ(grid->rowText(1, 2), "B");
        press(d, 130); // cancelled
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_TRUE(messages.empty());
        press(d, 130); // A again
        // The ASSERT guards the index into messages on the next line.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QString("Duplicate attribute in table\n\n- this attribute has been "
                                       "already used in this table."));
        EXPECT_EQ(grid->rowCount(), 2);
        press(d, 130);
    });
    EXPECT_EQ(columns(e), (std::vector<std::string>{"A", "B", "C"}));
    // Family 0 is asked for all four times, also after B was picked, so one pick does not narrow
    // the next.
    EXPECT_EQ(families, (std::vector<std::int16_t>{0, 0, 0, 0})) << "the whole repository";
    EXPECT_EQ(env.context.attribute_id, 0);
}

// Up and Down swap neighbours but refuse a swap across the border between key and other columns. A
// refused move leaves both the order and the selection alone, which is why later presses go on
// from the same row.
TEST_F(EntityDialogTest, UpAndDownKeepTheKeyBlockFirst) {
    const std::int16_t k1 = attribute("K1"), k2 = attribute("K2");
    const std::int16_t a = attribute("A"), b = attribute("B");
    const std::int16_t e = entity("T", {{k1, PK | NN}, {k2, PK | NN}, {a, 0}, {b, 0}});
    run(e, [&](QDialog& d) {
        selectRow(2);
        press(d, 150); // A above a key column: refused
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K1", "K2", "A", "B"}));
        EXPECT_EQ(grid->selectedRow(), 2);
        selectRow(1);
        press(d, 151); // K2 below a non-key column: refused
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K1", "K2", "A", "B"}));
        // Row 1 is still selected after the refused Down. Both columns belong to the key, so the
        // swap is allowed and the key index takes the new order too.
        press(d, 150); // K2 up within the key
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K2", "K1", "A", "B"}));
        EXPECT_EQ(keyIndex(e), (std::vector<std::string>{"K2", "K1"}));
        EXPECT_EQ(grid->selectedRow(), 0);
        EXPECT_EQ(grid->rowText(0, 3), "K2");
        EXPECT_EQ(grid->rowText(1, 3), "K1");
        press(d, 150); // the first row
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K2", "K1", "A", "B"}));
        // Row 2 is A, so Down changes A, B into B, A and the selection moves to row 3 with it. The
        // next Down has no row to swap with.
        selectRow(2);
        press(d, 151);
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K2", "K1", "B", "A"}));
        EXPECT_EQ(grid->selectedRow(), 3);
        press(d, 151); // the last row
        EXPECT_EQ(columns(e), (std::vector<std::string>{"K2", "K1", "B", "A"}));
    });
}

TEST_F(EntityDialogTest, DeleteTakesANonMigratedColumnWithoutAQuestion) {
    const std::int16_t id = attribute("ID"), a = attribute("A");
    const std::int16_t parent = entity("P", {{id, PK | NN}, {a, 0}});
    const std::int16_t child = entity("C", {});
    ASSERT_TRUE(editor.createRelationship(parent, child, true, false).done);
    // The child's only column came from the parent's key. Such a column goes with its relationship
    // and cannot be deleted here, but it may take a rolename, so the two buttons are enabled the
    // opposite way from the parent's columns.
    run(child, [&](QDialog& d) {
        EXPECT_FALSE(button(d, 131)->isEnabled()) << "a migrated column";
        EXPECT_TRUE(button(d, 132)->isEnabled());
        press(d, 131);
        EXPECT_EQ(columns(child), std::vector<std::string>{"ID"});
    });
    run(parent, [&](QDialog& d) {
        EXPECT_TRUE(button(d, 131)->isEnabled());
        EXPECT_FALSE(button(d, 132)->isEnabled());
        // Deleting ID from the parent also takes the migrated copy out of the child, which the
        // check after the dialog confirms.
        press(d, 131); // the key column, with its copy in the child
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->rowText(0, 3), "A");
        EXPECT_EQ(grid->selectedRow(), 0);
        press(d, 131);
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_FALSE(button(d, 131)->isEnabled());
        // With no rows left, Delete, Up and Down must do nothing at all: no crash, no change and
        // no message.
        press(d, 131);
        press(d, 150);
        press(d, 151);
    });
    EXPECT_TRUE(columns(parent).empty());
    EXPECT_TRUE(columns(child).empty());
    EXPECT_TRUE(messages.empty());
}

// A three-level chain: ID migrates from TOP to MIDDLE and on to BOTTOM. Renaming the column in
// MIDDLE must swap its attribute for one of the same family, keep the link up to TOP, and redirect
// what BOTTOM refers to.
TEST_F(EntityDialogTest, RolenameOfAKeyColumnRenamesTheReferencesOfItsChildren) {
    const std::int16_t id = attribute("ID");
    const std::int16_t role = attribute("OWNER_ID", id);
    const std::int16_t other = attribute("OTHER");
    const std::int16_t top = entity("TOP", {{id, PK | NN}});
    const std::int16_t middle = entity("MIDDLE", {{other, 0}});
    const std::int16_t bottom = entity("BOTTOM", {});
    ASSERT_TRUE(editor.createRelationship(top, middle, true, false).done);
    const EditOutcome lower = editor.createRelationship(middle, bottom, true, false);
    ASSERT_TRUE(lower.done);
    // ID stands before OTHER although it came later, because a migrated key column joins the key
    // block at the top.
    ASSERT_EQ(columns(middle), (std::vector<std::string>{"ID", "OTHER"}));
    // Cancel, the attribute already in the column, one used by another column, and at last the
    // real rolename. The first two change nothing and show no message; only the third gives one.
    picks = {-1, id, other, role};
    run(middle, [&](QDialog& d) {
        EXPECT_EQ(grid->rowInt(0, COL_FK), 1);
        press(d, 132); // cancelled
        press(d, 132); // the attribute it has
        EXPECT_EQ(columns(middle), (std::vector<std::string>{"ID", "OTHER"}));
        press(d, 132); // an attribute another column has
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].startsWith("Duplicate attribute in table"));
        press(d, 132);
        EXPECT_EQ(grid->rowText(0, 3), "OWNER_ID");
        // Columns 9 and 11 are the parent's id and physical name. They still show ID, since the
        // rolename changes only this entity's own column.
        EXPECT_EQ(grid->rowText(0, 9), std::to_string(id));
        EXPECT_EQ(grid->rowText(0, 11), "ID");
        test::grabToFile(d, "entity_dialog_rolename");
        selectRow(1);
        // OTHER is not migrated, so the press must not reach the picker. That families holds four
        // entries and not five proves it.
        press(d, 132); // not a migrated column
    });
    EXPECT_EQ(families, (std::vector<std::int16_t>{id, id, id, id})) << "the family of the root";
    EXPECT_EQ(columns(middle), (std::vector<std::string>{"OWNER_ID", "OTHER"}));
    EXPECT_EQ(keyIndex(middle), std::vector<std::string>{"OWNER_ID"});
    // BOTTOM's column still has its single reference through the lower relationship, but the
    // parent attribute named there is now the rolename and no longer ID.
    const EntityAttribute* migrated = model.findEntity(bottom)->attributeAt(0);
    ASSERT_NE(migrated, nullptr);
    ASSERT_EQ(migrated->reference_count, 1);
    EXPECT_EQ(migrated->reference_relationship[0], lower.id);
    EXPECT_EQ(migrated->reference_parent_attribute[0], role);
}

TEST_F(EntityDialogTest, CloseChecksTheNamesAndStoresThem) {
    const std::int16_t other = entity("Order", {});
    // The physical name is made different from the logical one so that the two duplicate checks
    // can be told apart. The cases below use ORDER and Orders, which also shows that both
    // comparisons ignore case.
    editor.changeEntity(other, "Order", "ORDERS", "");
    const std::int16_t e = entity("T", {});
    struct Case {
        const char* name;
        QString logical, physical;
        const char* message; // null: silent
    };
    const Case refused[] = {
        {"empty logical name", "", "CUSTOMER", nullptr},
        {"blanks only", "   ", "CUSTOMER", nullptr},
        {"empty physical name", "Customer", "", nullptr},
        {"digit first", "Customer", "1CUSTOMER",
         "Incorrect physical name of table\n\n- name can contain only characters A-Z, 0-9 and _"},
        {"blank inside", "Customer", "CUST OMER",
         "Incorrect physical name of table\n\n- name can contain only characters A-Z, 0-9 and _"},
        {"same logical name", "ORDER", "CUSTOMER",
         "Duplicate logical name of entity\n\n- entity with the same name exists."},
        {"same physical name", "Customer", "Orders",
         "Duplicate physical name of table\n\n- table with the same name exists."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a silent refusal can be told from one that repeats the
        // previous message.
        messages.clear();
        const int result = run(e, [&](QDialog& d) {
            edit(d, 101)->setText(c.logical);
            edit(d, 102)->setText(c.physical);
            press(d, 3);
            EXPECT_TRUE(d.isVisible()) << "stays open";
        });
        // Close was refused and run then closed the dialog by Escape, hence 0 and the name T still
        // in the model.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(messages, c.message ? std::vector<QString>{c.message} : std::vector<QString>{});
        EXPECT_EQ(model.findEntity(e)->logical_name, "T");
    }
    const int result = run(e, [&](QDialog& d) {
        // Blanks and tabs at the end are cut before the checks, so the trailing blank in the
        // physical name is not taken for a forbidden character. A leading underscore and a later
        // digit are both allowed.
        edit(d, 101)->setText("Customer \t");
        edit(d, 102)->setText("_CUSTOMER_1 ");
        auto* about = dialogControl<QPlainTextEdit>(&d, 103);
        about->setPlainText("who buys\nand pays  \n");
        press(d, 3);
    });
    EXPECT_EQ(result, 1);
    const Entity* stored = model.findEntity(e);
    EXPECT_EQ(stored->logical_name, "Customer");
    EXPECT_EQ(stored->physical_name, "_CUSTOMER_1");
    // Line breaks are stored as CR LF, though the edit field works with LF alone; the blanks and
    // the break at the end are cut.
    EXPECT_EQ(stored->description, "who buys\r\nand pays");
    // The key index is renamed with the table: the prefix IPK_ plus _CUSTOMER_1 gives the double
    // underscore.
    EXPECT_EQ(stored->primary_key->name, "IPK__CUSTOMER_1");
}

// Column changes go into the model as they are made, while the names and the description are
// written only by Close. Escape therefore loses the texts but cannot take back the two added
// columns.
TEST_F(EntityDialogTest, EscapeKeepsTheColumnsButNotTheTexts) {
    const std::int16_t a = attribute("A"), b = attribute("B");
    const std::int16_t e = entity("T", {});
    editor.changeEntity(e, "T", "T", "line one\r\nline two");
    picks = {a, b};
    const int result = run(e, [&](QDialog& d) {
        auto* about = dialogControl<QPlainTextEdit>(&d, 103);
        EXPECT_EQ(about->toPlainText(), "line one\nline two");
        press(d, 130);
        press(d, 130);
        about->setPlainText("changed");
        edit(d, 101)->setText("Changed");
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(columns(e), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(model.findEntity(e)->description, "line one\r\nline two");
    EXPECT_EQ(model.findEntity(e)->logical_name, "T");
}

TEST_F(EntityDialogTest, DescriptionTakesAtMost254CharactersOfTheModel) {
    const std::int16_t e = entity("T", {});
    run(e, [&](QDialog& d) {
        auto* about = dialogControl<QPlainTextEdit>(&d, 103);
        about->setFocus();
        // The length counts as stored, with a line break as CR LF: 252 letters plus one break make
        // 254, so y and z are refused. Backspace frees two places, and then both letters fit.
        QTest::keyClicks(about, QString(252, 'x'));
        QTest::keyClick(about, Qt::Key_Return); // a line break counts two
        QTest::keyClicks(about, "yz");
        EXPECT_EQ(about->toPlainText(), QString(252, 'x') + "\n");
        QTest::keyClick(about, Qt::Key_Backspace);
        QTest::keyClicks(about, "yz");
        EXPECT_EQ(about->toPlainText(), QString(252, 'x') + "yz");
        press(d, 3);
    });
    EXPECT_EQ(model.findEntity(e)->description, std::string(252, 'x') + "yz");
}

TEST_F(EntityDialogTest, ALongerDescriptionFromTheFileIsShownWholeAndMayShrink) {
    const std::int16_t e = entity("T", {});
    // Set through the editor, which accepts the 300 characters that typing in the dialog could not
    // produce.
    editor.changeEntity(e, "T", "T", std::string(300, 'x'));
    run(e, [&](QDialog& d) {
        auto* about = dialogControl<QPlainTextEdit>(&d, 103);
        EXPECT_EQ(about->toPlainText().size(), 300);
        about->setFocus();
        about->moveCursor(QTextCursor::End);
        QTest::keyClick(about, Qt::Key_Backspace);
        // At 299 characters the text is still over 254, so typing is refused although it has just
        // become shorter; a text over the limit can only shrink. Close then stores the first 254.
        QTest::keyClicks(about, "ab");
        EXPECT_EQ(about->toPlainText(), QString(299, 'x')) << "no longer than it was";
        press(d, 3);
    });
    EXPECT_EQ(model.findEntity(e)->description, std::string(254, 'x')) << "stored cut to 254";
}

TEST_F(EntityDialogTest, NewPicksFromTheProgramsRepositoryDialog) {
    const std::int16_t a = attribute("A");
    const std::int16_t e = entity("T", {});
    env.context.entity_id = e;
    QString repository;
    // Starts at -1 so that the 0 expected at the end proves the assignment in the timer was
    // reached.
    std::int16_t left_in_record = -1;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        // The inner timer must be set before New is pressed, because that click does not return
        // until the repository dialog has closed. The timer fires inside the repository's event
        // loop and presses its control 1, after which the outer lambda goes on to press Close.
        QTimer::singleShot(0, [&] {
            QWidget* picker = QApplication::activeModalWidget();
            if (!picker || picker == dialog) return;
            repository = picker->objectName();
            QTest::mouseClick(dialogControl<QPushButton>(picker, 1), Qt::LeftButton);
        });
        QTest::mouseClick(dialogControl<QPushButton>(dialog, 130), Qt::LeftButton);
        left_in_record = env.context.attribute_id;
        QTest::mouseClick(dialogControl<QPushButton>(dialog, 3), Qt::LeftButton);
    });
    // Called without an opener of the test's own, so New leads to the program's real repository
    // dialog.
    EXPECT_EQ(runEntityDialog(env), 1);
    EXPECT_EQ(repository, "DLG_ATRREP");
    EXPECT_EQ(left_in_record, 0) << "the repository's record is its own";
    EXPECT_EQ(columns(e), std::vector<std::string>{"A"});
    EXPECT_EQ(model.findEntity(e)->attributeAt(0)->attribute_id, a);
}

TEST_F(EntityDialogTest, ProgramOpenerRunsItAndAnEntityThatIsNotThereOpensNothing) {
    EXPECT_TRUE(programDialogs().available(DialogId::Entity));
    env.context.entity_id = 4242;
    // No timer is waiting to close a dialog here, so the call must return 0 by itself, before
    // anything opens.
    EXPECT_EQ(programDialogs().open(DialogId::Entity, env), 0);
    EXPECT_EQ(env.context.entity_id, 4242) << "the records it was handed stay as they were";
    const std::int16_t e = entity("T", {});
    env.context.entity_id = e;
    QString opened;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        opened = dialog->objectName();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(programDialogs().open(DialogId::Entity, env), 0);
    EXPECT_EQ(opened, "DLG_ENTITA");
}

} // namespace
} // namespace zdm::test
