// The index dialogs on the offscreen platform, driven by control id: the list of a table's
// indexes, new and edited indexes, the primary-key index's limits, the ten-column limit and
// the refusals of Ok, each leaving the model as it was.
#include "zdm/dialogs/dialog_opener.h"
#include "zdm/dialogs/index_dialogs.h"
#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include "modal_dialog_support.h"
#include "qt_test_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdm::test {
namespace {

// No test here looks at data types, so the fixture's attributes share this single one.
constexpr std::int16_t INTEGER_TYPE = 22;

using test::click;
using test::enabled;
using test::whenOpen;

// Control ids are reused between the two dialogs: 4 is the list of indexes in DLG_INDEXY, but in
// DLG_NEWINDEX it holds the table's columns still outside the index, with 5 holding the columns of
// the index.
QListWidget* list(const QDialog& dialog, int id) {
    return dialogControl<QListWidget>(&dialog, id);
}

// Rows come out from top to bottom, so comparing the result checks their order as well as their
// texts.
std::vector<std::string> texts(const QListWidget* list) {
    std::vector<std::string> result;
    for (int row = 0; row < list->count(); ++row)
        result.push_back(list->item(row)->text().toStdString());
    return result;
}

// Sets up three tables that differ in what the dialogs have to show: ORDERS has a two-column key
// and two plain columns, customer has no key but a unique index on NOTE descending, and KEYLESS
// has no columns at all. A test queues what to do with whenOpen, opens the dialog through runList
// or runIndex, and then checks what reached the model.
class IndexDialogsTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override {
        orders = editor.createEntity(0, 0).id;
        editor.changeEntity(orders, "Orders", "ORDERS", "");
        for (const char* name : {"ORDER_ID", "LINE_NO", "NOTE", "AMOUNT"})
            attributes.push_back(attribute(name));
        // No test creates the key's index by hand: IPK_ORDERS follows from the PK columns, in the
        // order they are added here.
        editor.addColumn(orders, attributes[0], PK | NN);
        editor.addColumn(orders, attributes[1], PK | NN);
        editor.addColumn(orders, attributes[2], 0);
        editor.addColumn(orders, attributes[3], 0);
        customer = editor.createEntity(0, 0).id;
        editor.changeEntity(customer, "Customer", "customer", "");
        editor.addColumn(customer, attributes[2], 0);
        note_index = editor.createIndex(customer, "I_NOTE", INDEX_UNIQUE).id;
        editor.addIndexColumn(note_index, attributes[2], true);
        keyless = editor.createEntity(0, 0).id;
        editor.changeEntity(keyless, "Keyless", "KEYLESS", "");
        // Drains the changes made by this set-up, so that a later takeChanges speaks of what came
        // after it.
        editor.takeChanges();
    }

    std::int16_t attribute(const char* name) {
        return editor.createAttribute(0, name, name, {.data_type_id = INTEGER_TYPE}, "").id;
    }
    // Read from the model at each call, so a check made after the dialog sees the key index as it
    // then stands.
    const Index* keyIndex() const { return model.findEntity(orders)->primary_key; }
    // Gives the stored columns as text, such as "NOTE ASC, AMOUNT DESC", so one comparison covers
    // choice, order and direction.
    std::string columnsOf(std::int16_t index_id) const {
        return model.indexColumnList(model.findIndex(index_id));
    }
    // Blocks until the dialog has ended, so whenOpen must be called first; with nothing queued to
    // end it, the test would hang.
    int runList(std::int16_t entity_id) {
        env.context.entity_id = entity_id;
        return runIndexListDialog(env);
    }
    // An index_id of 0 opens the dialog for a new index, the id of an index opens that one for
    // editing. Ok gives 1 and Cancel 0.
    int runIndex(std::int16_t entity_id, std::int16_t index_id) {
        env.context.entity_id = entity_id;
        env.context.index_id = index_id;
        return runIndexDialog(env);
    }
    void type(const QDialog& dialog, const QString& name) {
        // Clearing first matters when an index is edited: its old name already stands in the edit,
        // and PK_ORDERS would otherwise be typed on to IPK_ORDERS.
        auto* edit = dialogControl<QLineEdit>(&dialog, 165);
        edit->clear();
        // Typed where the test keyboard has the keys, else put in as a paste would.
        bool ascii = true;
        // A single letter outside ASCII sends the whole name through insert, since the two ways
        // are not mixed within a name.
        for (QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, name);
        else
            edit->insert(name);
    }
    // Picks the left-hand entry with the text and moves it into the index.
    void add(const QDialog& dialog, const char* column) {
        QListWidget* left = list(dialog, 4);
        const auto found = left->findItems(QString::fromLatin1(column), Qt::MatchExactly);
        // A failed ASSERT leaves this helper but not the test, which carries on with nothing
        // moved. It also keeps found.front() from being read on an empty result.
        ASSERT_EQ(found.size(), 1) << column;
        left->setCurrentItem(found.front());
        // The moved column becomes the selected entry of list 5, so a click on 167 or 168 right
        // after add sets its direction.
        click(dialog, 152);
    }

    // In order of creation: 0 is ORDER_ID, 1 LINE_NO, 2 NOTE and 3 AMOUNT. The tests pick columns
    // by these positions.
    std::vector<std::int16_t> attributes;
    std::int16_t orders = 0, customer = 0, keyless = 0, note_index = 0;
};

TEST_F(IndexDialogsTest, ListShowsEveryTableAndTheIndexesThatHaveColumns) {
    whenOpen("DLG_INDEXY", [&](QDialog& dialog) {
        test::grabToFile(dialog, QStringLiteral("DLG_INDEXY"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Indexes"));
        auto* tables = dialogControl<QComboBox>(&dialog, 6);
        // The order is customer, KEYLESS, ORDERS. A plain comparison of character codes would put
        // the lower-case name last.
        ASSERT_EQ(tables->count(), 3);
        EXPECT_EQ(tables->itemText(0), QStringLiteral("customer")); // letter case ignored
        EXPECT_EQ(tables->itemText(1), QStringLiteral("KEYLESS"));
        EXPECT_EQ(tables->currentText(), QStringLiteral("ORDERS"));
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 101)->text(), QStringLiteral("Orders"));
        EXPECT_TRUE(dialogControl<QLineEdit>(&dialog, 101)->isReadOnly());
        // An entry is the index name, three blanks and the columns in brackets, with the direction
        // after the column name.
        EXPECT_EQ(texts(list(dialog, 4)),
                  std::vector<std::string>{"IPK_ORDERS   (ORDER_ID ASC, LINE_NO ASC)"});
        EXPECT_EQ(list(dialog, 4)->currentRow(), 0);
        EXPECT_FALSE(enabled(dialog, 164)); // the key's index is not deleted

        // Choosing another table refills the name, the list and the state of 164 within the open
        // dialog.
        tables->setCurrentIndex(0);
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 101)->text(), QStringLiteral("Customer"));
        EXPECT_EQ(texts(list(dialog, 4)), std::vector<std::string>{"I_NOTE   (NOTE DESC)"});
        EXPECT_TRUE(enabled(dialog, 164));

        tables->setCurrentIndex(1); // no key, no index: nothing listed
        EXPECT_EQ(list(dialog, 4)->count(), 0);
        click(dialog, 3);
    });
    EXPECT_EQ(runList(orders), 1);
    EXPECT_EQ(env.context.entity_id, orders) << "the records it was handed stay as they were";
    // Looking through the tables is no edit, so nothing waits in the editor.
    EXPECT_FALSE(editor.takeChanges().done);
}

TEST_F(IndexDialogsTest, EscapeEndsTheListWithNought) {
    whenOpen("DLG_INDEXY", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(runList(orders), 0);
}

TEST_F(IndexDialogsTest, DeleteTakesASecondaryIndexAtOnceButNeverTheKeys) {
    whenOpen("DLG_INDEXY", [&](QDialog& dialog) {
        // QAbstractButton::click does nothing while the button is disabled, so this rests on 164
        // being grey for the key's index.
        click(dialog, 164); // the key's index is selected: nothing happens
        EXPECT_EQ(list(dialog, 4)->count(), 1);
        dialogControl<QComboBox>(&dialog, 6)->setCurrentIndex(0);
        // I_NOTE is the one index listed for customer and is selected on arrival, so 164 takes it
        // without a row being picked.
        click(dialog, 164);
        EXPECT_EQ(list(dialog, 4)->count(), 0);
        click(dialog, 3);
    });
    runList(orders);
    EXPECT_EQ(model.findIndex(note_index), nullptr);
    EXPECT_NE(keyIndex(), nullptr);
    EXPECT_TRUE(messages.empty()); // no question
}

TEST_F(IndexDialogsTest, NewIndexFromTheListIsStoredWholeAndSelected) {
    whenOpen("DLG_INDEXY", [&](QDialog& dialog) {
        // Queued before the click on 162, because that click returns only after the inner dialog
        // has ended. The timer then fires in the inner dialog's own event loop.
        whenOpen("DLG_NEWINDEX", [&](QDialog& index) {
            EXPECT_EQ(index.windowTitle(), QStringLiteral("New index on table:  ORDERS"));
            EXPECT_EQ(texts(list(index, 4)),
                      (std::vector<std::string>{"ORDER_ID", "LINE_NO", "NOTE", "AMOUNT"}));
            // Asc and Desc act on the selected column of the index, so they are grey while list 5
            // is empty, although Asc is already checked.
            EXPECT_FALSE(enabled(index, 167));
            EXPECT_FALSE(enabled(index, 168));
            EXPECT_TRUE(dialogControl<QRadioButton>(&index, 167)->isChecked());
            EXPECT_FALSE(dialogControl<QCheckBox>(&index, 166)->isChecked());
            type(index, QStringLiteral("I_NOTE_AMOUNT  "));
            add(index, "NOTE");
            add(index, "AMOUNT");
            EXPECT_TRUE(enabled(index, 168));
            click(index, 168); // AMOUNT, the new entry, descending
            dialogControl<QCheckBox>(&index, 166)->setChecked(true);
            test::grabToFile(index, QStringLiteral("DLG_NEWINDEX"));
            click(index, 1);
        });
        click(dialog, 162);
        EXPECT_EQ(texts(list(dialog, 4)),
                  (std::vector<std::string>{"IPK_ORDERS   (ORDER_ID ASC, LINE_NO ASC)",
                                            "I_NOTE_AMOUNT   (NOTE ASC, AMOUNT DESC)"}));
        EXPECT_EQ(list(dialog, 4)->currentRow(), 1);
        EXPECT_TRUE(enabled(dialog, 164));
        click(dialog, 3);
    });
    runList(orders);
    // The key's index stands at 0 and the new one after it at 1, the same order as in the list.
    const std::vector<Index*> indexes = model.indexesOf(model.findEntity(orders));
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(indexes[1]->name, "I_NOTE_AMOUNT"); // trailing blanks cut
    // The flags are compared whole: the unique bit from check box 166, with no primary or
    // clustered bit beside it.
    EXPECT_EQ(indexes[1]->flags, INDEX_UNIQUE);
    EXPECT_EQ(columnsOf(indexes[1]->id), "NOTE ASC, AMOUNT DESC");
    EXPECT_TRUE(editor.takeChanges().afterwards.has(AFTER_MODIFIED));
}

TEST_F(IndexDialogsTest, DoubleClickEditsTheIndexAndTheListKeepsItsPlace) {
    // Made through the editor rather than the dialog, so the list opens with a second row to
    // double-click.
    const std::int16_t second = editor.createIndex(orders, "I_AMOUNT", 0).id;
    editor.addIndexColumn(second, attributes[3], false);
    whenOpen("DLG_INDEXY", [&](QDialog& dialog) {
        QListWidget* indexes = list(dialog, 4);
        ASSERT_EQ(indexes->count(), 2);
        whenOpen("DLG_NEWINDEX", [&](QDialog& index) {
            EXPECT_EQ(index.windowTitle(), QStringLiteral("Edit index on table:  ORDERS"));
            EXPECT_EQ(texts(list(index, 5)), std::vector<std::string>{"AMOUNT"});
            add(index, "NOTE");
            click(index, 1);
        });
        indexes->setCurrentRow(1);
        // Emits the signal directly instead of playing mouse events. The row is made current
        // first, as a real double click would do, and the call returns once the inner dialog is
        // closed.
        indexes->itemDoubleClicked(indexes->item(1));
        EXPECT_EQ(indexes->currentRow(), 1);
        EXPECT_EQ(indexes->currentItem()->text(),
                  QStringLiteral("I_AMOUNT   (AMOUNT ASC, NOTE ASC)"));
        click(dialog, 3);
    });
    runList(orders);
}

TEST_F(IndexDialogsTest, OkRefusesBadNamesAndEmptyIndexesAndChangesNothing) {
    // Besides badly formed names, the table covers duplicates. I_NOTE belongs to customer while
    // the dialog is open on ORDERS, so "i_note" shows that index names are compared over the whole
    // model and without regard to letter case.
    const struct {
        const char* name;
        QString typed;
        bool add_column;
        const char* message; // null: refused without a word
    } cases[] = {
        {"empty name", QString(), true, nullptr},
        {"no columns", QStringLiteral("I_NEW"), false, nullptr},
        {"digit first", QStringLiteral("2ND"), true,
         "Incorrect name of index\n\n- name can contain only characters A-Z, 0-9 and _"},
        {"blank inside", QStringLiteral("I NEW"), true,
         "Incorrect name of index\n\n- name can contain only characters A-Z, 0-9 and _"},
        {"only blanks", QStringLiteral("   "), true,
         "Incorrect name of index\n\n- name can contain only characters A-Z, 0-9 and _"},
        {"accented letter", QString::fromUtf8("I_\xC5\xBDLUT"), true,
         "Incorrect name of index\n\n- name can contain only characters A-Z, 0-9 and _"},
        {"another table's name in other letters", QStringLiteral("i_note"), true,
         "Duplicate name of index\n\n- index with the same name exists."},
        {"the key index's name", QStringLiteral("IPK_ORDERS"), true,
         "Duplicate name of index\n\n- index with the same name exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
            type(dialog, c.typed);
            if (c.add_column) add(dialog, "NOTE");
            click(dialog, 1);
            EXPECT_TRUE(dialog.isVisible()); // still open
            // A refused Ok leaves the dialog running, so Cancel is needed for runIndex to return.
            click(dialog, 2);
        });
        EXPECT_EQ(runIndex(orders, 0), 0);
        // Four is the count that SetUp leaves, so a refusal has stored no index, not even one
        // without columns.
        EXPECT_EQ(model.indexCount(), 4);
        EXPECT_FALSE(editor.takeChanges().done);
        if (c.message) {
            // Ends the test before messages[0] is read if nothing was said.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(IndexDialogsTest, FullIndexStoreIsSaidAndNothingIsMade) {
    // SetUp leaves 4 indexes, so the fillers are named I_4, I_5 and so on, which keeps the names
    // distinct. They go to KEYLESS and get no columns, as only their number matters.
    while (model.indexCount() < MAX_INDEXES)
        editor.createIndex(keyless, "I_" + std::to_string(model.indexCount()), 0);
    editor.takeChanges();
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        type(dialog, QStringLiteral("I_ONE_MORE"));
        add(dialog, "NOTE");
        click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        click(dialog, 2);
    });
    // Here the name and the column are good, so the full store is the sole ground for refusing;
    // the 0 is from Cancel.
    EXPECT_EQ(runIndex(orders, 0), 0);
    EXPECT_EQ(messages, std::vector<QString>{"Maximum number of indexes has been exceeded"});
    EXPECT_EQ(model.indexCount(), MAX_INDEXES);
    EXPECT_FALSE(editor.takeChanges().done);
}

TEST_F(IndexDialogsTest, NameIsCutAtThirtyCharacters) {
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        // Forty keys go in and the edit keeps the first 30; the rest are dropped as they are
        // typed, without a message.
        type(dialog, QString(40, QLatin1Char('X')));
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 165)->text().size(), 30);
        add(dialog, "NOTE");
        click(dialog, 1);
    });
    EXPECT_EQ(runIndex(orders, 0), 1);
    // A new index is appended to the store, so the last position is the one just made.
    EXPECT_EQ(model.indexAt(model.indexCount() - 1)->name, std::string(30, 'X'));
}

TEST_F(IndexDialogsTest, TheEleventhColumnIsRefused) {
    // Eight more columns bring ORDERS to 12, enough to have some left over once the index is full.
    for (int i = 0; i < 8; ++i)
        editor.addColumn(orders, attribute(("EXTRA_" + std::to_string(i)).c_str()), 0);
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        type(dialog, QStringLiteral("I_WIDE"));
        list(dialog, 4)->setCurrentRow(0);
        // The left list needs a selection just once: after a move another entry is selected there,
        // so the next click moves that one. Ten clicks move a column, the eleventh moves none, and
        // 12 - 10 = 2 stay on the left.
        for (int i = 0; i < 11; ++i)
            click(dialog, 152);
        EXPECT_EQ(list(dialog, 5)->count(), 10);
        EXPECT_EQ(list(dialog, 4)->count(), 2);
        click(dialog, 1);
    });
    EXPECT_EQ(runIndex(orders, 0), 1);
    EXPECT_EQ(model.indexAt(model.indexCount() - 1)->column_count, 10);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IndexDialogsTest, KeyIndexIsOnlyRenamedReorderedAndTurned) {
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit index on table:  ORDERS"));
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 165)->text(), QStringLiteral("IPK_ORDERS"));
        EXPECT_TRUE(dialogControl<QCheckBox>(&dialog, 166)->isChecked());
        // These are both move buttons, the unique check box and the left-hand list. Together they
        // could change which columns the key has or its uniqueness, so they are grey for the key's
        // index.
        for (int id : {152, 153, 166, 4})
            EXPECT_FALSE(enabled(dialog, id)) << id;
        EXPECT_EQ(list(dialog, 4)->currentRow(), -1);
        EXPECT_EQ(texts(list(dialog, 4)), (std::vector<std::string>{"NOTE", "AMOUNT"}));
        EXPECT_EQ(texts(list(dialog, 5)), (std::vector<std::string>{"ORDER_ID", "LINE_NO"}));
        EXPECT_EQ(list(dialog, 5)->currentRow(), 0);
        // A double click in list 5 works like button 153, so it needs its own check besides the
        // greyed button.
        list(dialog, 5)->itemDoubleClicked(list(dialog, 5)->item(0)); // no "<<" either
        EXPECT_EQ(list(dialog, 5)->count(), 2);
        // From ORDER_ID, LINE_NO the first 151 gives LINE_NO, ORDER_ID, and the direction moves
        // along with its column. The selection follows too, which is why the second 151 still aims
        // at ORDER_ID.
        click(dialog, 168); // ORDER_ID descending
        click(dialog, 151); // and after LINE_NO
        click(dialog, 151); // nothing below the last
        EXPECT_EQ(texts(list(dialog, 5)), (std::vector<std::string>{"LINE_NO", "ORDER_ID"}));
        EXPECT_EQ(list(dialog, 5)->currentRow(), 1);
        type(dialog, QStringLiteral("PK_ORDERS"));
        test::grabToFile(dialog, QStringLiteral("DLG_NEWINDEX-key"));
        click(dialog, 1);
    });
    EXPECT_EQ(runIndex(orders, keyIndex()->id), 1);
    EXPECT_EQ(keyIndex()->name, "PK_ORDERS");
    // Both bits must survive Ok although the check box for unique was disabled all the while.
    EXPECT_EQ(keyIndex()->flags, INDEX_PRIMARY | INDEX_UNIQUE);
    EXPECT_EQ(columnsOf(keyIndex()->id), "LINE_NO ASC, ORDER_ID DESC");
}

TEST_F(IndexDialogsTest, RemovedAndAddedAgainComesBackLastAndAscending) {
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        add(dialog, "NOTE");
        add(dialog, "AMOUNT");
        list(dialog, 5)->setCurrentRow(0);
        click(dialog, 168); // NOTE descending
        // NOTE stood before AMOUNT in the table, but the column put back joins the end of the
        // left-hand list, here row 2, and is selected there.
        click(dialog, 153); // NOTE back to the table's list, at its end
        EXPECT_EQ(texts(list(dialog, 4)),
                  (std::vector<std::string>{"ORDER_ID", "LINE_NO", "NOTE"}));
        EXPECT_EQ(list(dialog, 4)->currentRow(), 2);
        EXPECT_EQ(list(dialog, 5)->currentRow(), 0); // AMOUNT, now first
        EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 167)->isChecked());
        // NOTE is still selected on the left, so it goes straight back. It left as descending and
        // returns as ascending, since its direction is dropped on removal.
        click(dialog, 152);
        EXPECT_EQ(texts(list(dialog, 5)), (std::vector<std::string>{"AMOUNT", "NOTE"}));
        EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 167)->isChecked());
        // With AMOUNT selected the first 153 removes it and the selection passes to NOTE, which
        // the second 153 removes.
        list(dialog, 5)->setCurrentRow(0);
        click(dialog, 153);
        click(dialog, 153); // the index is empty again: Asc and Desc grey
        EXPECT_FALSE(enabled(dialog, 167));
        EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 167)->isChecked());
        add(dialog, "AMOUNT");
        type(dialog, QStringLiteral("I_AMOUNT"));
        click(dialog, 1);
    });
    EXPECT_EQ(runIndex(orders, 0), 1);
    EXPECT_EQ(columnsOf(model.indexAt(model.indexCount() - 1)->id), "AMOUNT ASC");
}

TEST_F(IndexDialogsTest, EditingASecondaryIndexKeepsItsClusteredMark) {
    // Adds the clustered bit to the index from SetUp, to see whether it outlives an edit that
    // changes the other settings.
    editor.changeIndex(note_index, "I_NOTE", INDEX_UNIQUE | INDEX_CLUSTERED);
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        EXPECT_TRUE(dialogControl<QCheckBox>(&dialog, 166)->isChecked());
        EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 168)->isChecked());
        // Clears the unique bit alone: INDEX_UNIQUE | INDEX_CLUSTERED goes in and INDEX_CLUSTERED
        // comes out.
        dialogControl<QCheckBox>(&dialog, 166)->setChecked(false);
        click(dialog, 167);
        click(dialog, 1); // its own name is no duplicate
    });
    EXPECT_EQ(runIndex(customer, note_index), 1);
    EXPECT_EQ(model.findIndex(note_index)->flags, INDEX_CLUSTERED);
    EXPECT_EQ(columnsOf(note_index), "NOTE ASC");
    EXPECT_TRUE(messages.empty());
}

TEST_F(IndexDialogsTest, CancelAfterEveryKindOfChangeLeavesTheIndexAsItWas) {
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) {
        type(dialog, QStringLiteral("I_OTHER"));
        dialogControl<QCheckBox>(&dialog, 166)->setChecked(false);
        // Takes out the index's one column, NOTE, so the dialog shows an empty index while the
        // model still has "NOTE DESC". The edits reach the model at Ok and not before.
        click(dialog, 153);
        click(dialog, 2);
    });
    EXPECT_EQ(runIndex(customer, note_index), 0);
    EXPECT_EQ(model.findIndex(note_index)->name, "I_NOTE");
    EXPECT_EQ(columnsOf(note_index), "NOTE DESC");
    EXPECT_FALSE(editor.takeChanges().done);
}

TEST_F(IndexDialogsTest, OpenerOpensBothDialogs) {
    const DialogOpener opener = programDialogs();
    EXPECT_TRUE(opener.available(DialogId::Indexes));
    EXPECT_TRUE(opener.available(DialogId::NewIndex));
    whenOpen("DLG_INDEXY", [&](QDialog& dialog) { click(dialog, 3); });
    // The opener gets its table through the context, as runList does, and hands back the dialog's
    // own result: 1 from button 3, and below 0 from Cancel.
    env.context.entity_id = orders;
    EXPECT_EQ(opener.open(DialogId::Indexes, env), 1);
    whenOpen("DLG_NEWINDEX", [&](QDialog& dialog) { click(dialog, 2); });
    env.context.entity_id = orders;
    EXPECT_EQ(opener.open(DialogId::NewIndex, env), 0);
}

} // namespace
} // namespace zdm::test
