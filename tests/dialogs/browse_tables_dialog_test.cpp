// The table browser: the sorted fixed-pitch list (the model keeps the order), and Edit,
// Delete, Scroll to and Indexes on the selected line.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/browse_tables_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

// Drives the modal table browser through its own buttons and checks what it leaves in the model
// and in the hooks it was given. The dialog tests build a BrowseFixture, whose opener and window
// callbacks record the ids they receive, then pass run() a lambda that works the open dialog and
// ends it. The recorded ids and the dialog's result can then be compared after it has closed. The
// numbers here are the control ids by which dialogControl and click find the widgets, so they have
// to agree with the dialog's own.
enum : int { kList = 4, kClose = 3, kEdit = 280, kDelete = 281, kScrollTo = 282, kIndexes = 283 };

QListWidget* list(QDialog& dialog) {
    return dialogControl<QListWidget>(&dialog, kList);
}

// Three tables whose physical names sort differently with and without letter case.
struct BrowseFixture : test::SmallDialogFixture {
    // Ignoring case the names sort address, CLIENT, orders; by bytes CLIENT would come first; the
    // order of creation is orders, CLIENT, address. The three orders differ, so the list shows
    // which one was used.
    BrowseFixture() {
        orders = addEntity("Order", "orders");
        client = addEntity("Client", "CLIENT");
        address = addEntity("Address", "address");
        // Only CLIENT gets columns, two of them, so the count at the end of its line is not zero.
        editor.addColumn(client, addAttribute("ID"), PK | NN);
        editor.addColumn(client, addAttribute("NAME"), 0);
        opener.available = [](DialogId) { return true; };
        // Stands in for the dialogs behind Edit and Indexes: it notes which one was asked for and
        // on which table. For Entity it also renames the table, as a user might, so that a test
        // can see whether the line is refreshed afterwards.
        opener.open = [this](DialogId id, DialogEnvironment& e) {
            opened.push_back({id, e.context.entity_id});
            if (id == DialogId::Entity)
                e.editor.changeEntity(e.context.entity_id, "Customer", "CUSTOMER", "");
            return 1;
        };
        // The request is recorded whatever the answer. The && then deletes only after Yes, and the
        // returned value tells the browser whether the table has really gone.
        env.window.delete_entity = [this](QWidget*, std::int16_t id) {
            asked_to_delete.push_back(id);
            return answer == MessageAnswer::Yes && editor.deleteEntity(id).done;
        };
        env.window.scroll_to_entity = [this](std::int16_t id) { scrolled_to.push_back(id); };
    }
    // The inner lambda reads env and opener when the dialog starts, so a test may replace their
    // callbacks after building the fixture, as long as it does so before calling run().
    int run(const std::function<void(QDialog&)>& drive) {
        return runDriven(
            "DLG_BROWSETABLES", [this] { return runBrowseTablesDialog(env, opener); }, drive);
    }

    // Tests hold on to ids and not positions, since the position of a table follows the sorted
    // order.
    std::int16_t orders, client, address;
    DialogOpener opener;
    std::vector<std::pair<DialogId, std::int16_t>> opened;
    std::vector<std::int16_t> asked_to_delete, scrolled_to;
};

TEST(BrowseTablesLine, IdentifierNamesAndColumnsInFixedColumns) {
    Model model;
    ModelEditor editor(model);
    const std::int16_t id = editor.createEntity(0, 0).id;
    editor.changeEntity(id, "Client", "CLIENT", "");
    // The padding is part of the expected text: the fields line up in the list only if each keeps
    // its width. The final 0 is the column count of a table that was given none.
    EXPECT_EQ(browseTablesLine(*model.findEntity(id)),
              "10001 Client                         CLIENT                           0");
}

TEST(BrowseTablesDialog, ListsTheTablesByPhysicalNameAndTheModelKeepsTheOrder) {
    BrowseFixture f;
    const int result = f.run([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Browse tables");
        QListWidget* lines = list(dialog);
        ASSERT_EQ(lines->count(), 3);
        EXPECT_EQ(lines->item(0)->text().toStdString(),
                  browseTablesLine(*f.model.findEntity(f.address)));
        EXPECT_TRUE(lines->item(1)->text().contains("CLIENT"));
        // The two blanks before the 2 show that the count is set to the right of its field.
        EXPECT_TRUE(lines->item(1)->text().endsWith("  2"));
        EXPECT_TRUE(lines->item(2)->text().contains("orders"));
        // The first line starts out selected, so the buttons have a table to work on at once.
        EXPECT_EQ(lines->currentRow(), 0);
        EXPECT_TRUE(lines->item(0)->isSelected());
        // QFontInfo describes the font really in use after matching, whereas font() holds only
        // what was requested. A missing font replaced by a proportional one would fail here.
        EXPECT_TRUE(QFontInfo(lines->font()).fixedPitch());
        EXPECT_EQ(lines->font().pixelSize(), 12);
        EXPECT_EQ(lines->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        test::grabToFile(dialog, "DLG_BROWSETABLES");
        click(dialog, kClose);
    });
    EXPECT_EQ(result, 1);
    // The list order must also be found in the model once the dialog has ended.
    EXPECT_EQ(f.model.entityAt(0)->id, f.address);
    EXPECT_EQ(f.model.entityAt(1)->id, f.client);
    EXPECT_EQ(f.model.entityAt(2)->id, f.orders);
}

TEST(BrowseTablesDialog, EditAndIndexesOpenTheirDialogsOnTheSelectedTable) {
    BrowseFixture f;
    f.run([&](QDialog& dialog) {
        list(dialog)->setCurrentRow(1); // CLIENT
        // Indexes comes before Edit, and the expected vector below has the same order.
        click(dialog, kIndexes);
        click(dialog, kEdit);
        // CUSTOMER still sorts between address and orders, so the renamed table stays on row 1 and
        // only its text changes.
        EXPECT_TRUE(list(dialog)->item(1)->text().contains("CUSTOMER"));
        click(dialog, kClose);
    });
    EXPECT_EQ(f.opened, (std::vector<std::pair<DialogId, std::int16_t>>{
                            {DialogId::Indexes, f.client}, {DialogId::Entity, f.client}}));
}

TEST(BrowseTablesDialog, DeleteRemovesTheLineOnlyWhenTheTableWent) {
    BrowseFixture f;
    f.run([&](QDialog& dialog) {
        list(dialog)->setCurrentRow(1);
        // The delete callback reads answer at each click, so it can be switched while the dialog
        // is open.
        f.answer = MessageAnswer::No;
        click(dialog, kDelete);
        EXPECT_EQ(list(dialog)->count(), 3); // declined: the line stays
        EXPECT_EQ(list(dialog)->currentRow(), 1);
        f.answer = MessageAnswer::Yes;
        click(dialog, kDelete);
        ASSERT_EQ(list(dialog)->count(), 2);
        EXPECT_EQ(list(dialog)->currentRow(), 1); // the line now at the same place
        EXPECT_TRUE(list(dialog)->currentItem()->text().contains("orders"));
        // Row 1 is now the last of two lines. Nothing moves up into its place, so the selection
        // has to fall back to row 0.
        click(dialog, kDelete);
        ASSERT_EQ(list(dialog)->count(), 1);
        EXPECT_EQ(list(dialog)->currentRow(), 0); // the new last line
        click(dialog, kDelete);
        EXPECT_EQ(list(dialog)->count(), 0);
        click(dialog, kDelete); // no line, nothing asked
        click(dialog, kClose);
    });
    // Five clicks leave four entries: client twice, first declined and then accepted, then orders
    // and address. The fifth click found an empty list.
    EXPECT_EQ(f.asked_to_delete,
              (std::vector<std::int16_t>{f.client, f.client, f.orders, f.address}));
    EXPECT_EQ(f.model.entityCount(), 0);
}

TEST(BrowseTablesDialog, ScrollToScrollsTheDiagramAndEnds) {
    BrowseFixture f;
    const int result = f.run([&](QDialog& dialog) {
        list(dialog)->setCurrentRow(2);
        // The lambda does not press Close, because Scroll to ends the dialog by itself, with
        // result 1.
        click(dialog, kScrollTo);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.scrolled_to, std::vector<std::int16_t>{f.orders});
}

TEST(BrowseTablesDialog, WithoutASelectedLineTheButtonsDoNothing) {
    BrowseFixture f;
    const int result = f.run([&](QDialog& dialog) {
        // clearSelection leaves the current row of a QListWidget where it was, so the buttons must
        // go by the selection and not by the current row.
        list(dialog)->clearSelection();
        for (int id : {kEdit, kDelete, kScrollTo, kIndexes})
            click(dialog, id);
        // Scroll to would have ended the dialog had it acted.
        EXPECT_TRUE(dialog.isVisible());
        // Escape gives result 0, unlike Close, which gives 1.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(f.opened.empty());
    EXPECT_TRUE(f.asked_to_delete.empty());
    EXPECT_TRUE(f.scrolled_to.empty());
}

TEST(BrowseTablesDialog, ButtonsWithoutTheirDialogOrTheWindowsHelpAreGreyed) {
    BrowseFixture f;
    // Edit and Indexes each depend on the answer for their own dialog id, so here only Indexes
    // stays usable.
    f.opener.available = [](DialogId id) { return id == DialogId::Indexes; };
    // An empty callback means the window offers no deletion, which greys Delete. scroll_to_entity
    // is still set, so Scroll to stays enabled.
    f.env.window.delete_entity = nullptr;
    f.run([&](QDialog& dialog) {
        EXPECT_FALSE(dialogControl<QPushButton>(&dialog, kEdit)->isEnabled());
        EXPECT_TRUE(dialogControl<QPushButton>(&dialog, kIndexes)->isEnabled());
        EXPECT_FALSE(dialogControl<QPushButton>(&dialog, kDelete)->isEnabled());
        EXPECT_TRUE(dialogControl<QPushButton>(&dialog, kScrollTo)->isEnabled());
        click(dialog, kClose);
    });
}

} // namespace
} // namespace zdm::test
