// The relationship detail dialog on the offscreen platform, driven by control id: the type
// shown and fixed, the NULL option and ON DELETE rule and their rules, the NOT NULL marks of
// the migrated columns after Ok, the name check, and Cancel leaving everything as it was.
#include "zdm/dialogs/dialog_opener.h"
#include "zdm/dialogs/relationship_dialog.h"
#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"

#include "modal_dialog_support.h"
#include "qt_test_app.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zdm::test {
namespace {

// Drives the relationship detail dialog over a small model and checks both what it shows and what
// Ok writes back. SetUp builds three tables in a chain, joined by one non-identifying and one
// identifying relationship, so each kind can be opened by its id. A test first hands its actions
// to whenOpen and then calls run, which returns when the dialog is done; in the other order the
// actions would come too late. Afterwards the test reads the model again: the relationship's own
// fields, the flags of the migrated column and the editor's pending changes.
constexpr std::int16_t INTEGER_TYPE = 22;
constexpr const char* kIncorrectName =
    "Incorrect name of relationship\n\n- name can contain only characters A-Z, 0-9 and _";

using test::click;

// The qualified name is needed: inside this function the plain one finds this one-argument
// version, which hides the version taking a dialog name.
void whenOpen(std::function<void(QDialog&)> act) {
    test::whenOpen("DLG_DETAILVAZBY", std::move(act));
}

QRadioButton* radio(const QDialog& dialog, int id) {
    return dialogControl<QRadioButton>(&dialog, id);
}

// Which of the seven option buttons are checked and which are enabled, as two strings of
// seven marks (204 .. 210).
std::string checkedButtons(const QDialog& dialog) {
    // The buttons form three groups: 204 and 205 the type, 206 and 207 no nulls or nulls allowed,
    // 208 to 210 Restrict, SetNull and Cascade. So ".xx.x.." reads as non-identifying, no nulls,
    // Restrict.
    std::string marks;
    for (int id = 204; id <= 210; ++id)
        marks += radio(dialog, id)->isChecked() ? 'x' : '.';
    return marks;
}
std::string enabledButtons(const QDialog& dialog) {
    std::string marks;
    for (int id = 204; id <= 210; ++id)
        marks += radio(dialog, id)->isEnabled() ? 'e' : '-';
    return marks;
}

class RelationshipDialogTest : public ::testing::Test, public test::DialogFixture {
protected:
    // CUSTOMER_ID reaches ORDERS as a plain foreign key column, FK and NN, while ORDER_ID joins
    // the key of ORDER_LINE, PK, FK and NN. The tests compare against these starting flags.
    void SetUp() override {
        parent = table("Customer", "CUSTOMER");
        child = table("Order", "ORDERS");
        grandchild = table("Line", "ORDER_LINE");
        customer_id = attribute("CUSTOMER_ID");
        order_id = attribute("ORDER_ID");
        editor.addColumn(parent, customer_id, PK | NN);
        editor.addColumn(child, order_id, PK | NN);
        editor.addColumn(child, attribute("NOTE"), 0);
        non_identifying = editor.createRelationship(parent, child, false, false).id;
        identifying = editor.createRelationship(child, grandchild, true, false).id;
        // Drops the changes made by the setup itself, so a later takeChanges reports just what the
        // test did.
        editor.takeChanges();
    }

    std::int16_t table(const char* logical, const char* physical) {
        const std::int16_t id = editor.createEntity(0, 0).id;
        editor.changeEntity(id, logical, physical, "");
        return id;
    }
    std::int16_t attribute(const char* name) {
        return editor.createAttribute(0, name, name, {.data_type_id = INTEGER_TYPE}, "").id;
    }
    // Blocks while the dialog is open, so whenOpen has to come first.
    int run(std::int16_t relationship_id) {
        env.context.relationship_id = relationship_id;
        return runRelationshipDialog(env);
    }
    // The id must exist, as the pointer is followed unchecked. The reference shows the live
    // record, so a test that needs the old values copies them before running the dialog.
    const Relationship& relationship(std::int16_t id) const { return *model.findRelationship(id); }
    // The flags of the child's column of the attribute.
    std::uint16_t flagsOf(std::int16_t entity_id, std::int16_t attribute_id) const {
        const EntityAttribute* column =
            model.findEntityAttribute(model.findEntity(entity_id), attribute_id);
        // A missing column answers with all bits set, which equals none of the flag sets expected
        // here, so the comparison fails instead of passing by chance.
        return column ? column->flags : 0xFFFF;
    }

    std::int16_t parent = 0, child = 0, grandchild = 0, customer_id = 0, order_id = 0;
    std::int16_t non_identifying = 0, identifying = 0;
};

TEST_F(RelationshipDialogTest, IdentifyingRelationshipKeepsItsTypeAndNoNulls) {
    whenOpen([&](QDialog& dialog) {
        test::grabToFile(dialog, QStringLiteral("DLG_DETAILVAZBY"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Relationship detail"));
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 201)->text().toStdString(),
                  relationship(identifying).name);
        for (int id : {211, 212}) {
            EXPECT_FALSE(dialogControl<QLineEdit>(&dialog, id)->isEnabled()) << id;
            EXPECT_TRUE(dialogControl<QLineEdit>(&dialog, id)->isReadOnly()) << id;
        }
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 211)->text(), QStringLiteral("ORDERS"));
        EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 212)->text(), QStringLiteral("ORDER_LINE"));
        EXPECT_EQ(checkedButtons(dialog), "x.x.x..");
        // One button stays enabled in the type group and one in the null group, and 209 is grey
        // because SetNull needs a column that may be null.
        EXPECT_EQ(enabledButtons(dialog), "e-e-e-e");
        const QListWidget* columns = dialogControl<QListWidget>(&dialog, 4);
        ASSERT_EQ(columns->count(), 1);
        EXPECT_EQ(columns->item(0)->text(), QStringLiteral("ORDER_ID"));
        // Qt ignores a click on a disabled button, so of these two choices just Cascade on 210
        // takes effect.
        click(dialog, 205); // greyed: the type stays
        click(dialog, 210);
        click(dialog, 1);
    });
    EXPECT_EQ(run(identifying), 1);
    EXPECT_EQ(env.context.relationship_id, identifying)
        << "the records it was handed stay as they were";
    EXPECT_EQ(relationship(identifying).identifying, 1);
    EXPECT_EQ(relationship(identifying).nulls_allowed, 0);
    EXPECT_EQ(relationship(identifying).on_delete, Cascade);
    EXPECT_EQ(flagsOf(grandchild, order_id), PK | FK | NN);
}

// A migrated column whose name is wider than the narrow list is shown whole: the list
// scrolls to it instead of cutting it short, and its tip names it.
TEST_F(RelationshipDialogTest, LongNamesOfMigratedColumnsAreNotCutShort) {
    const std::int16_t long_key = attribute("CUSTOMER_CONTACT_NUMBER_LONG");
    // The key is added after the relationship exists; the dialog is expected to list it among the
    // migrated columns all the same.
    editor.addColumn(parent, long_key, PK | NN);
    editor.takeChanges();
    // Set by the callback and checked at the end, as otherwise the test would pass without a
    // single check if the dialog never opened.
    bool shown = false;
    whenOpen([&](QDialog& dialog) {
        shown = true;
        auto* columns = dialogControl<QListWidget>(&dialog, 4);
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < columns->count(); ++i)
            if (columns->item(i)->text() == "CUSTOMER_CONTACT_NUMBER_LONG") item = columns->item(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->toolTip(), item->text());
        EXPECT_EQ(columns->textElideMode(), Qt::ElideNone);
        const int wide = columns->fontMetrics().horizontalAdvance(item->text());
        ASSERT_GT(wide, columns->viewport()->width())
            << "the case needs a name wider than the list";
        // The visible width plus the furthest scroll position is the width the user can reach, and
        // it must cover the whole name.
        EXPECT_GE(columns->viewport()->width() + columns->horizontalScrollBar()->maximum(), wide);
        click(dialog, 2);
    });
    run(non_identifying);
    EXPECT_TRUE(shown);
}

TEST_F(RelationshipDialogTest, NullsAllowedClearsNotNullAndWithDefaultOfTheMigratedColumns) {
    const Entity* orders = model.findEntity(child);
    // setColumnFlags takes the column's position in the table, not its attribute id, hence the
    // search. WD is set so that its clearing can be seen later.
    for (int i = 0; i < orders->attribute_count(); ++i)
        if (orders->attributeAt(i)->attribute_id == customer_id)
            editor.setColumnFlags(child, i, FK | NN | WD);
    whenOpen([&](QDialog& dialog) {
        EXPECT_EQ(checkedButtons(dialog), ".xx.x..");
        EXPECT_EQ(enabledButtons(dialog), "-eeee-e");
        EXPECT_EQ(dialogControl<QListWidget>(&dialog, 4)->item(0)->text(),
                  QStringLiteral("CUSTOMER_ID"));
        // Allowing nulls is what enables 209, which was grey in the marks checked above.
        click(dialog, 207);
        EXPECT_TRUE(radio(dialog, 209)->isEnabled());
        click(dialog, 210);
        click(dialog, 1);
    });
    EXPECT_EQ(run(non_identifying), 1);
    EXPECT_EQ(relationship(non_identifying).nulls_allowed, 1);
    EXPECT_EQ(relationship(non_identifying).on_delete, Cascade);
    // FK, NN and WD went in; allowing nulls takes away NN and WD and leaves the foreign key mark.
    EXPECT_EQ(flagsOf(child, customer_id), FK);
    EXPECT_TRUE(editor.takeChanges().afterwards.has(AFTER_MODIFIED));

    // The second opening starts from the stored values, so the marks now show nulls allowed and
    // Cascade. Going back to no nulls must restore NN alone.
    whenOpen([&](QDialog& dialog) {
        EXPECT_EQ(checkedButtons(dialog), ".x.x..x");
        click(dialog, 206);
        click(dialog, 1);
    });
    EXPECT_EQ(run(non_identifying), 1);
    EXPECT_EQ(flagsOf(child, customer_id), FK | NN); // WD stays clear
    EXPECT_EQ(flagsOf(child, order_id), PK | NN);    // the child's own key is not touched
}

TEST_F(RelationshipDialogTest, NoNullsMovesSetNullToRestrict) {
    whenOpen([&](QDialog& dialog) {
        click(dialog, 207);
        click(dialog, 209);
        // SetNull cannot stand once nulls are forbidden, so this click must move the rule from 209
        // to 208 and grey 209 again.
        click(dialog, 206);
        EXPECT_EQ(checkedButtons(dialog), ".xx.x..");
        EXPECT_FALSE(radio(dialog, 209)->isEnabled());
        // Choosing the pair again shows that the forced move is not final: nulls allowed with
        // SetNull is what Ok stores.
        click(dialog, 207);
        click(dialog, 209);
        click(dialog, 1);
    });
    EXPECT_EQ(run(non_identifying), 1);
    EXPECT_EQ(relationship(non_identifying).on_delete, SetNull);
    EXPECT_EQ(relationship(non_identifying).nulls_allowed, 1);
}

TEST_F(RelationshipDialogTest, NameIsCheckedAndMayRepeatAnother) {
    // Stored and message are separate because a refusal may be silent: an empty name gives
    // neither, while a name of blanks is refused with the message.
    const struct {
        const char* name;
        QString typed;
        bool stored;
        bool message;
    } cases[] = {
        {"empty: refused without a word", QString(), false, false},
        {"digit first", QStringLiteral("1REL"), false, true},
        {"hyphen", QStringLiteral("FK-ORDERS"), false, true},
        {"blanks only", QStringLiteral("  "), false, true},
        {"the other relationship's name", QString::fromStdString(relationship(identifying).name),
         true, false},
        {"trailing blanks cut", QStringLiteral("FK_CUSTOMER  "), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the fixture, so each case starts from none and its count is its own.
        messages.clear();
        // A copy, since the name in the model may change during the run. The cases share one
        // relationship, so an accepted name is the starting point of the next case.
        const std::string before = relationship(non_identifying).name;
        whenOpen([&](QDialog& dialog) {
            auto* name = dialogControl<QLineEdit>(&dialog, 201);
            name->clear();
            QTest::keyClicks(name, c.typed);
            click(dialog, 1);
            // A refused name leaves the dialog open, and Cancel then ends the run with 0. After an
            // accepted one the dialog is already gone and this click is skipped.
            if (dialog.isVisible()) click(dialog, 2);
        });
        EXPECT_EQ(run(non_identifying), c.stored ? 1 : 0);
        EXPECT_EQ(relationship(non_identifying).name,
                  c.stored ? c.typed.trimmed().toStdString() : before);
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
        if (c.message && !messages.empty()) {
            EXPECT_EQ(messages[0], QString::fromLatin1(kIncorrectName));
        }
    }
}

TEST_F(RelationshipDialogTest, DescriptionKeepsItsLineBreaksAndStopsAt254Characters) {
    whenOpen([&](QDialog& dialog) {
        auto* description = dialogControl<QPlainTextEdit>(&dialog, 203);
        QTest::keyClicks(description, QStringLiteral("first"));
        QTest::keyClick(description, Qt::Key_Return);
        QTest::keyClicks(description, QStringLiteral("second  "));
        QTest::keyClick(description, Qt::Key_Return);
        click(dialog, 1);
    });
    EXPECT_EQ(run(non_identifying), 1);
    // Line breaks are stored as CR LF, though the edit works with a bare LF. The blanks and the
    // empty line at the end are cut.
    EXPECT_EQ(relationship(non_identifying).description, "first\r\nsecond");

    whenOpen([&](QDialog& dialog) {
        auto* description = dialogControl<QPlainTextEdit>(&dialog, 203);
        EXPECT_EQ(description->toPlainText(), QStringLiteral("first\nsecond"));
        description->moveCursor(QTextCursor::Start);
        // Pasted in front of the old text, so the check below can tell whether the paste or the
        // old text gives way to the limit.
        description->insertPlainText(QString(300, QLatin1Char('x'))); // a paste too long
        click(dialog, 1);
    });
    EXPECT_EQ(run(non_identifying), 1);
    const std::string& stored = relationship(non_identifying).description;
    EXPECT_EQ(stored.size(), 254u);
    // The old text takes 5 + 2 + 6 = 13 characters, its line break counting as two, so 241 of the
    // 300 pasted ones fit and the old text stays whole.
    EXPECT_EQ(stored, std::string(254 - 13, 'x') + "first\r\nsecond");
}

TEST_F(RelationshipDialogTest, ALongerDescriptionFromTheFileIsShownWholeAndStoredCut) {
    // Goes through the editor, which takes all 300 characters; the limit of 254 belongs to the
    // dialog.
    editor.changeRelationship(non_identifying, false, Restrict, "FK_LONG", std::string(300, 'x'));
    whenOpen([&](QDialog& dialog) {
        // Loading must not cut the text, so the user sees all of it; the cut to the first 254
        // characters comes with Ok.
        EXPECT_EQ(dialogControl<QPlainTextEdit>(&dialog, 203)->toPlainText().size(), 300);
        click(dialog, 1);
    });
    EXPECT_EQ(run(non_identifying), 1);
    EXPECT_EQ(relationship(non_identifying).description, std::string(254, 'x'));
}

TEST_F(RelationshipDialogTest, CancelChangesNothing) {
    whenOpen([&](QDialog& dialog) {
        dialogControl<QLineEdit>(&dialog, 201)->setText(QStringLiteral("OTHER"));
        dialogControl<QPlainTextEdit>(&dialog, 203)->setPlainText(QStringLiteral("text"));
        click(dialog, 207);
        click(dialog, 210);
        click(dialog, 2);
    });
    // Taken after the actions are handed over but before run starts them, so it still holds the
    // untouched record.
    const Relationship before = relationship(non_identifying);
    EXPECT_EQ(run(non_identifying), 0);
    EXPECT_EQ(relationship(non_identifying).name, before.name);
    EXPECT_EQ(relationship(non_identifying).description, "");
    EXPECT_EQ(relationship(non_identifying).nulls_allowed, 0);
    EXPECT_EQ(relationship(non_identifying).on_delete, Restrict);
    EXPECT_EQ(flagsOf(child, customer_id), FK | NN);
    // Relies on SetUp having emptied the pending changes; the edits made in the dialog must not
    // have reached the editor at all.
    EXPECT_FALSE(editor.takeChanges().done);
}

TEST_F(RelationshipDialogTest, OpenerOpensItAndAnUnknownRelationshipOpensNothing) {
    const DialogOpener opener = programDialogs();
    EXPECT_TRUE(opener.available(DialogId::Relationship));
    // Escape has to answer 0, just as the Cancel button does.
    whenOpen([&](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    env.context.relationship_id = non_identifying;
    EXPECT_EQ(opener.open(DialogId::Relationship, env), 0);
    // No relationship has this id. No actions are set up for this call, since no dialog is
    // expected, and the answer is the same 0 as for Cancel.
    env.context.relationship_id = 999;
    EXPECT_EQ(opener.open(DialogId::Relationship, env), 0);
    EXPECT_EQ(env.context.relationship_id, 999) << "the records it was handed stay as they were";
}

} // namespace
} // namespace zdm::test
