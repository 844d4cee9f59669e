// The attribute repository dialog on the offscreen platform, driven by control id: the grid
// and its columns, Ok and Cancel in both modes, the filter and the family, New, Derive and
// Edit through the attribute dialog, and Delete with its two refusals.
#include "attribute_dialogs_support.h"

#include "qt_test_app.h"

#include "zdm/dialogs/attribute_repository_dialog.h"
#include "zdm/dialogs/dialog_opener.h"
#include "zdm/dialogs/grid_control.h"
#include "zdm/ui/dialog_template.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace zdm::test {
namespace {

// Compared as whole strings including the line breaks, so the tests also tell which of the two
// refusals came.
const QString kInTables = QStringLiteral(
    "Attribute is in use,\ncannot delete:\n\n- it has representation\nin some table.");
const QString kDerived =
    QStringLiteral("Attribute is in use,\ncannot delete:\n\n- it has some derived attributes.");

class RepositoryDialogTest : public AttributeDialogsTest {
protected:
    std::unique_ptr<AttributeRepositoryDialog> open(int mode = ATRREP_NORMAL,
                                                    std::int16_t filter = 0) {
        // The filter travels in the context and the mode as an argument. Filter 0 shows the whole
        // repository; the id of a root attribute limits the grid to that root and what is derived
        // from it.
        env.context.attribute_id = filter;
        auto dialog = std::make_unique<AttributeRepositoryDialog>(env, mode, nullptr);
        dialog->show();
        return dialog;
    }
    // The Atr ID column, top to bottom.
    static std::vector<int> shownIds(const AttributeRepositoryDialog& d) {
        std::vector<int> ids;
        for (int i = 0; i < d.grid()->rowCount(); ++i)
            ids.push_back(d.grid()->rowInt(i, ATRREP_COL_ID));
        return ids;
    }
    // Looks the row up by its id, so tests do not depend on how the grid is sorted. An id that is
    // not shown fails the test and leaves the selection as it was.
    static void selectId(const AttributeRepositoryDialog& d, int id) {
        for (int i = 0; i < d.grid()->rowCount(); ++i)
            if (d.grid()->rowInt(i, ATRREP_COL_ID) == id) return d.grid()->select(i);
        ADD_FAILURE() << "no row of " << id;
    }
    static void doubleClickRow(const AttributeRepositoryDialog& d, int row) {
        GridControl* grid = d.grid();
        // Aims at the middle of the row's height, 20 pixels from the left edge, using the grid's
        // own row positions so that the header and the font do not matter.
        const QPoint p(20, grid->core().rowY(row) + grid->core().rowHeight() / 2);
        // A real double click starts with a single one, so the grid gets the same sequence of
        // events here.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
    }
    void fillExample() {
        // Creation order sets the row order the tests count on: customer 0, price 1, name 2, sale
        // 3. Customer is in two tables, name and sale in one each, and price in none, though sale
        // is derived from it. The delete tests rely on this mix.
        customer = attribute("Customer number", "CUST_NO", kInteger);
        price = attribute("Price", "PRICE", kDecimal, 8, 2);
        name = attribute("Name", "NAME", kChar, 40);
        sale = editor.deriveAttribute(price).id;
        table("CUSTOMER", {customer, name});
        table("ORDERS", {customer, sale});
    }
    std::int16_t customer = 0, price = 0, name = 0, sale = 0;
};

TEST_F(RepositoryDialogTest, LayoutColumnsAndStripes) {
    fillExample();
    auto d = open();
    EXPECT_EQ(d->objectName(), QStringLiteral("DLG_ATRREP"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Attribute repository"));
    const DialogUnits units = dialogUnits(d->font());
    EXPECT_EQ(d->size(), QSize(units.toPixelsX(420), units.toPixelsY(244)));
    EXPECT_EQ(d->pos(), QPoint(units.toPixelsX(10), units.toPixelsY(10)));
    // Places are in dialog units and converted with the dialog's font. The buttons share the top
    // edge 220, which also limits the grid's height below.
    const struct {
        int id;
        const char* text;
        QRect place;
    } buttons[] = {{1, "Ok", units.toPixels(10, 220, 50, 14)},
                   {2, "Cancel", units.toPixels(70, 220, 50, 14)},
                   {IDC_ATRREP_NEW, "&New", units.toPixels(130, 220, 50, 14)},
                   {IDC_ATRREP_DERIVE, "De&rive", units.toPixels(190, 220, 50, 14)},
                   {IDC_ATRREP_EDIT, "&Edit", units.toPixels(250, 220, 50, 14)},
                   {IDC_ATRREP_DELETE, "&Delete", units.toPixels(310, 220, 50, 14)},
                   {IDC_ATRREP_FAMILY, "&Family", units.toPixels(370, 220, 40, 14)}};
    for (const auto& b : buttons) {
        auto* button = dialogControl<QPushButton>(d.get(), b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(button->geometry(), b.place) << b.text;
        // Ok alone is the default button.
        EXPECT_EQ(button->isDefault(), b.id == 1) << b.text;
    }
    GridControl* grid = d->grid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("id8"));
    // The grid fills the space above the buttons with a margin of 10 pixels on each side. The
    // margin is in pixels, while the 220 is in dialog units and has to be converted first.
    EXPECT_EQ(grid->geometry(), QRect(10, 10, d->width() - 20, units.toPixelsY(220) - 20));
    EXPECT_EQ(d->focusWidget(), grid);
    // Column ids are not positions: id 9 stands at index 4. Widths are tenths of the grid's sample
    // width, so 28 means 2.8 times that width.
    const struct {
        int id;
        const char* header;
        int tenths;
        std::uint32_t flags;
    } columns[] = {{1, "Atr ID", 7, GRID_NUMERIC | GRID_SORTABLE},
                   {2, "Logical name", 28, GRID_SORTABLE},
                   {3, "Physical name", 26, GRID_SORTABLE},
                   {4, "Datatype", 17, GRID_SORTABLE},
                   {9, "Par.ID", 7, GRID_NUMERIC},
                   {10, "Parent logical name", 28, 0},
                   {11, "Parent physical name", 26, 0},
                   {12, "Tables cross reference", 60, 0}};
    ASSERT_EQ(grid->core().columnCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const GridColumnState* column = &grid->core().columnAt(i);
        EXPECT_EQ(column->id, columns[i].id);
        EXPECT_EQ(column->header, columns[i].header);
        // Multiplying before dividing keeps the precision in whole numbers; 28 / 10 taken first
        // would give 2 and not 2.8.
        EXPECT_EQ(column->width, grid->sampleWidth() * columns[i].tenths / 10);
        EXPECT_EQ(column->flags, columns[i].flags);
        EXPECT_EQ(column->background, GRID_STRIPE_COLOUR);
    }
    // Two stripes alternate, white and a light tint, so a wrong count would shift the colours of
    // the rows.
    EXPECT_EQ(grid->core().stripeCount(), 2);
    EXPECT_EQ(grid->core().stripe(0).background, 0xFFFFFFu);
    EXPECT_EQ(grid->core().stripe(1).background, 0xE0F8F0u);
    EXPECT_EQ(grid->core().stripe(1).text, 0x000000u);
    grabToFile(*d, QStringLiteral("dlg_atrrep"));

    // The scheme is changed before a second dialog is opened, which takes its colours from it:
    // there the second stripe is white too, so no striping is visible.
    env.scheme = colours::kBasicColours;
    auto basic = open();
    EXPECT_EQ(basic->grid()->core().stripe(1).background, 0xFFFFFFu);
    EXPECT_EQ(basic->palette().color(QPalette::Window), QColor(192, 192, 192));
}

TEST_F(RepositoryDialogTest, RowsShowTheRepositoryWithParentsAndTables) {
    fillExample();
    auto d = open();
    EXPECT_EQ(shownIds(*d), (std::vector<int>{customer, price, name, sale}));
    EXPECT_EQ(d->grid()->selectedRow(), 0);
    GridControl* grid = d->grid();
    EXPECT_EQ(grid->rowText(0, ATRREP_COL_LOGICAL), "Customer number");
    EXPECT_EQ(grid->rowText(0, ATRREP_COL_PHYSICAL), "CUST_NO");
    EXPECT_EQ(grid->rowText(0, ATRREP_COL_TYPE), "INTEGER");
    // A root attribute has the parent id 0, which the grid shows as an empty cell.
    EXPECT_EQ(grid->rowText(0, ATRREP_COL_PARENT_ID), "");
    // The tables using an attribute are joined with a comma and a blank, in the order they were
    // created here.
    EXPECT_EQ(grid->rowText(0, ATRREP_COL_TABLES), "CUSTOMER, ORDERS");
    EXPECT_EQ(grid->rowText(1, ATRREP_COL_TYPE), "DECIMAL (8,2)");
    // Use by a derived attribute does not count for its root: sale is in ORDERS, yet the cell of
    // price stays empty.
    EXPECT_EQ(grid->rowText(1, ATRREP_COL_TABLES), "");
    EXPECT_EQ(grid->rowInt(3, ATRREP_COL_PARENT_ID), price);
    // The two underscores come from deriveAttribute, which builds the new name from that of the
    // parent.
    EXPECT_EQ(grid->rowText(3, ATRREP_COL_LOGICAL), "__Price");
    EXPECT_EQ(grid->rowText(3, ATRREP_COL_PARENT_LOGICAL), "Price");
    EXPECT_EQ(grid->rowText(3, ATRREP_COL_PARENT_PHYSICAL), "PRICE");
    EXPECT_EQ(grid->rowText(3, ATRREP_COL_TABLES), "ORDERS");
}

TEST_F(RepositoryDialogTest, OkOnAnEmptyRepositoryStaysOpenCancelAndEscapeGiveMinusOne) {
    auto d = open();
    EXPECT_EQ(d->grid()->rowCount(), 0);
    // With no rows there is nothing to return, so neither Ok nor Return may close the dialog.
    clickButton(d.get(), 1);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d->grid(), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    // These buttons need a selected row and must do nothing without one. If Derive or Edit opened
    // its modal dialog here, the test would hang, as no answer is prepared.
    for (int id : {IDC_ATRREP_DERIVE, IDC_ATRREP_EDIT, IDC_ATRREP_DELETE, IDC_ATRREP_FAMILY})
        clickButton(d.get(), id);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->familyMode());
    clickButton(d.get(), 2);
    EXPECT_FALSE(d->isVisible());
    // Giving up returns ATRREP_NONE, so a caller can tell it from the id of a picked attribute.
    EXPECT_EQ(d->result(), ATRREP_NONE);

    auto escaped = open();
    QTest::keyClick(escaped->grid(), Qt::Key_Escape);
    EXPECT_FALSE(escaped->isVisible());
    EXPECT_EQ(escaped->result(), ATRREP_NONE);
}

TEST_F(RepositoryDialogTest, OkAndPickingByDoubleClickReturnTheSelectedAttribute) {
    fillExample();
    auto d = open(ATRREP_PICK);
    d->grid()->sortByColumn(ATRREP_COL_LOGICAL); // the row's own identifier counts, not its place
    selectId(*d, name);
    QTest::keyClick(d->grid(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), name);

    auto picked = open(ATRREP_PICK);
    // Row 1 is price again, because the sorting of the first dialog is not carried over to a new
    // one.
    doubleClickRow(*picked, 1);
    EXPECT_FALSE(picked->isVisible());
    EXPECT_EQ(picked->result(), price);

    // Normal mode returns the selected id on Ok as well; the two modes differ in what a double
    // click does.
    auto normal = open(ATRREP_NORMAL);
    selectId(*normal, sale);
    clickButton(normal.get(), 1);
    EXPECT_EQ(normal->result(), sale);
}

TEST_F(RepositoryDialogTest, DoubleClickOutsidePickModeEditsTheAttribute) {
    fillExample();
    auto d = open(ATRREP_NORMAL);
    ModalAnswer answer;
    // Prepared before the double click, since that call does not return until the attribute dialog
    // has closed.
    answerAttributeDialog(
        [&](AttributeDialog& a) {
            EXPECT_EQ(a.windowTitle(), QStringLiteral("Edit attribute"));
            EXPECT_EQ(controlText(&a, IDC_ATR_LOGICAL), QStringLiteral("Price"));
            // The repository dialog is the parent, so the attribute dialog belongs to it and stays
            // above it.
            EXPECT_EQ(a.parentWidget(), d.get());
            EXPECT_EQ(QApplication::activeModalWidget(), &a); // the repository waits
            setControlText(&a, IDC_ATR_LENGTH, QStringLiteral("10"));
            clickButton(&a, 1);
        },
        answer);
    doubleClickRow(*d, 1);
    EXPECT_TRUE(answer.seen);
    EXPECT_FALSE(answer.stayed_open);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(env.context.attribute_id, 0) << "the attribute dialog's records were its own";
    EXPECT_EQ(stored(price).data_type_text, "DECIMAL (10,2)");
    // The edited row and the rows of its derived attributes show the new type.
    EXPECT_EQ(d->grid()->rowText(1, ATRREP_COL_TYPE), "DECIMAL (10,2)");
    // Row 3 is sale, derived from price. Its type changed along with the root's, so refreshing
    // only the edited row would leave it showing the old one.
    EXPECT_EQ(d->grid()->rowText(3, ATRREP_COL_TYPE), "DECIMAL (10,2)");
    // Refilling the grid must bring back the selection and the focus, so that the user can go on
    // from the same row.
    EXPECT_EQ(d->grid()->selectedRow(), 1);
    EXPECT_EQ(d->focusWidget(), d->grid());
}

TEST_F(RepositoryDialogTest, EditRenamesAndEveryRowShowsTheNewName) {
    fillExample();
    auto d = open();
    selectId(*d, price);
    ModalAnswer answer;
    answerAttributeDialog(
        [](AttributeDialog& a) {
            setControlText(&a, IDC_ATR_LOGICAL, QStringLiteral("List price"));
            clickButton(&a, 1);
        },
        answer);
    clickButton(d.get(), IDC_ATRREP_EDIT);
    EXPECT_FALSE(answer.stayed_open);
    EXPECT_EQ(d->grid()->rowText(1, ATRREP_COL_LOGICAL), "List price");
    // The parent's name is shown again in the rows of its derived attributes, so a rename has to
    // reach row 3 as well as row 1.
    EXPECT_EQ(d->grid()->rowText(3, ATRREP_COL_PARENT_LOGICAL), "List price");
}

TEST_F(RepositoryDialogTest, NewOnTheWholeRepositoryMakesARootAttribute) {
    fillExample();
    auto d = open();
    ModalAnswer answer;
    answerAttributeDialog(
        [](AttributeDialog& a) {
            EXPECT_EQ(a.windowTitle(), QStringLiteral("Insert new attribute into repository"));
            EXPECT_TRUE(controlEnabled(&a, IDC_ATR_DATA_TYPE));
            // Only the logical name is given; the physical name checked below comes from the
            // attribute dialog's proposal.
            setControlText(&a, IDC_ATR_LOGICAL, QStringLiteral("Kód zboží"));
            chooseType(a, QStringLiteral("DATE"));
            clickButton(&a, 1);
        },
        answer);
    clickButton(d.get(), IDC_ATRREP_NEW);
    EXPECT_FALSE(answer.stayed_open);
    ASSERT_EQ(model.attributeCount(), 5);
    const Attribute& made = *model.attributeAt(4);
    EXPECT_EQ(made.parent_id, 0);
    EXPECT_EQ(made.physical_name, "Kod_zbozi");
    EXPECT_EQ(d->grid()->rowCount(), 5);
    // The new attribute is appended as the fifth row and selected at once, so Ok would return it.
    EXPECT_EQ(d->grid()->selectedRow(), 4);
    EXPECT_EQ(d->grid()->selInt(ATRREP_COL_ID), made.id);
}

TEST_F(RepositoryDialogTest, NewOnAFamilyDerivesFromItsRootWithTheTypeLocked) {
    fillExample();
    // Opened with price as the filter, the grid holds just its family: the root first, then sale.
    auto d = open(ATRREP_PICK, price);
    EXPECT_EQ(shownIds(*d), (std::vector<int>{price, sale}));
    ModalAnswer answer;
    answerAttributeDialog(
        [](AttributeDialog& a) {
            EXPECT_FALSE(controlEnabled(&a, IDC_ATR_DATA_TYPE));
            EXPECT_EQ(controlText(&a, IDC_ATR_DATA_TYPE), QStringLiteral("DECIMAL(n,p)"));
            EXPECT_EQ(controlText(&a, IDC_ATR_LENGTH), QStringLiteral("8"));
            setControlText(&a, IDC_ATR_LOGICAL, QStringLiteral("Purchase price"));
            clickButton(&a, 1);
        },
        answer);
    clickButton(d.get(), IDC_ATRREP_NEW);
    EXPECT_TRUE(answer.seen);
    ASSERT_EQ(model.attributeCount(), 5);
    const Attribute& made = *model.attributeAt(4);
    EXPECT_EQ(made.parent_id, price);
    EXPECT_EQ(made.data_type_text, "DECIMAL (8,2)");
    // The new attribute shows up in the filtered grid because New derived it from the family's
    // root, as its parent id confirms.
    EXPECT_EQ(shownIds(*d), (std::vector<int>{price, sale, made.id}));
    EXPECT_EQ(d->grid()->selectedRow(), 2);
    // Making an attribute and picking it takes no further selection: Ok returns the id of the row
    // just added.
    clickButton(d.get(), 1);
    EXPECT_EQ(d->result(), made.id);
}

TEST_F(RepositoryDialogTest, DeriveFromADerivedAttributeDerivesFromItsRoot) {
    fillExample();
    auto d = open();
    // Sale is itself derived. The new attribute gets price as its parent and not sale, which keeps
    // derivation one level deep.
    selectId(*d, sale);
    ModalAnswer answer;
    answerAttributeDialog(
        [](AttributeDialog& a) {
            setControlText(&a, IDC_ATR_LOGICAL, QStringLiteral("Net price"));
            clickButton(&a, 1);
        },
        answer);
    clickButton(d.get(), IDC_ATRREP_DERIVE);
    ASSERT_EQ(model.attributeCount(), 5);
    EXPECT_EQ(model.attributeAt(4)->parent_id, price);
    EXPECT_EQ(d->grid()->selectedRow(), 4);

    // Cancelled, nothing is made and the list is shown again all the same.
    answerAttributeDialog([](AttributeDialog& a) { clickButton(&a, 2); }, answer);
    clickButton(d.get(), IDC_ATRREP_DERIVE);
    EXPECT_EQ(model.attributeCount(), 5);
    // After a cancelled Derive the selection is still on the row it had before.
    EXPECT_EQ(d->grid()->selectedRow(), 4);
}

TEST_F(RepositoryDialogTest, FamilyShowsTheRootAndItsDerivedAttributesThenAllAgain) {
    fillExample();
    // A second attribute derived from price shows that the family holds more than the selected
    // attribute and its root.
    const std::int16_t net = editor.deriveAttribute(price).id;
    auto d = open();
    selectId(*d, sale);
    // The selected row is sale, but the family is built from its root, so price comes first and
    // gets the selection.
    clickButton(d.get(), IDC_ATRREP_FAMILY);
    EXPECT_TRUE(d->familyMode());
    EXPECT_EQ(shownIds(*d), (std::vector<int>{price, sale, net}));
    EXPECT_EQ(d->grid()->selectedRow(), 0);
    EXPECT_EQ(dialogControl<QPushButton>(d.get(), IDC_ATRREP_FAMILY)->text(),
              QStringLiteral("&Family"));

    // New while the family is shown: the family is shown again with the new attribute.
    ModalAnswer answer;
    answerAttributeDialog(
        [](AttributeDialog& a) {
            setControlText(&a, IDC_ATR_LOGICAL, QStringLiteral("Born"));
            chooseType(a, QStringLiteral("DATE"));
            clickButton(&a, 1);
        },
        answer);
    clickButton(d.get(), IDC_ATRREP_NEW);
    // The new attribute could be given the type DATE, so its type was not locked to that of the
    // family. It therefore stays out of these three rows, unlike one made when the dialog was
    // opened with a filter.
    EXPECT_EQ(shownIds(*d), (std::vector<int>{price, sale, net}));

    clickButton(d.get(), IDC_ATRREP_FAMILY);
    EXPECT_FALSE(d->familyMode());
    // Back to the whole repository, where the attribute made meanwhile is counted too.
    EXPECT_EQ(d->grid()->rowCount(), model.attributeCount());
    EXPECT_EQ(d->grid()->selectedRow(), 0);
}

TEST_F(RepositoryDialogTest, DeleteRefusesAttributesInUseInThatOrder) {
    fillExample();
    // Customer now has both reasons against deletion, which makes the order of the two checks
    // visible. The new attribute itself is in no table and has nothing derived from it.
    const std::int16_t rolename = editor.deriveAttribute(customer).id; // customer: both
    auto d = open();
    struct Case {
        const char* name;
        std::int16_t id;
        QString message;
    };
    // Use in tables is checked first, so customer gives that message alone and not both. Price
    // gets the other one, as only its derived attribute is in a table.
    const Case cases[] = {{"in tables and with a derived one", customer, kInTables},
                          {"with a derived attribute only", price, kDerived},
                          {"derived and in a table", sale, kInTables}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        selectId(*d, c.id);
        clickButton(d.get(), IDC_ATRREP_DELETE);
        EXPECT_EQ(messages, std::vector<QString>{c.message});
        // The message alone is not proof enough; the attribute must also still be in the model.
        EXPECT_NE(model.findAttribute(c.id), nullptr);
    }
    EXPECT_EQ(d->grid()->rowCount(), 5);

    // No question: a free attribute goes at once, with its row.
    messages.clear();
    selectId(*d, rolename);
    clickButton(d.get(), IDC_ATRREP_DELETE);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(model.findAttribute(rolename), nullptr);
    EXPECT_EQ(shownIds(*d), (std::vector<int>{customer, price, name, sale}));
    // The deleted row was the last one, index 4, so the selection moves up to index 3 and does not
    // vanish.
    EXPECT_EQ(d->grid()->selectedRow(), 3);
}

TEST_F(RepositoryDialogTest, TheOpenerRunsTheRepositoryInNormalMode) {
    fillExample();
    const DialogOpener opener = programDialogs();
    EXPECT_TRUE(opener.available(DialogId::AttributeRepository));
    EXPECT_TRUE(opener.available(DialogId::NewAttribute));
    // The opener runs the dialog modally and blocks, so the answer is set on a timer beforehand
    // and fires inside its event loop.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<AttributeRepositoryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Row 2 is name, since the rows stand in creation order.
        d->grid()->select(2);
        QTest::keyClick(d->grid(), Qt::Key_Return);
    });
    // The opener passes on the dialog's result, the id of the attribute, instead of a plain yes or
    // no.
    EXPECT_EQ(opener.open(DialogId::AttributeRepository, env), name);

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<AttributeRepositoryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Rejecting from code ends the run as Cancel does, and the function returns the same
        // ATRREP_NONE.
        d->reject();
    });
    EXPECT_EQ(runAttributeRepositoryDialog(env, ATRREP_PICK), ATRREP_NONE);
}

} // namespace
} // namespace zdm::test
