// The attribute dialog on the offscreen platform, driven by control id: new root and derived
// attributes, changing one, the proposed physical name, the data type list of the model's
// server, and every refusal of storing, silent or with its message.
#include "attribute_dialogs_support.h"

#include "qt_test_app.h"

#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace zdm::test {
namespace {

// Both messages are compared as whole strings, so any change of wording or of the line breaks in
// the dialog has to be repeated here.
const QString kIncorrect = QStringLiteral(
    "Incorrect physical name of attribute\n\n- name can contain only characters A-Z, 0-9 and _");
const QString kDuplicate =
    QStringLiteral("Duplicate logical name of attribute\n\n- attribute with the same name exists.");

class AttributeDialogTest : public AttributeDialogsTest {
protected:
    // Opens the dialog as the repository does: argument and mode in the env.context.
    std::unique_ptr<AttributeDialog> open(std::int16_t argument, int mode) {
        // The context is filled before the dialog is built. With NEWATR_NEW the argument is the
        // parent, and 0 makes a root attribute; with NEWATR_EDIT it is the attribute to change.
        env.context.attribute_id = argument;
        env.context.mode = static_cast<std::int16_t>(mode);
        auto dialog = std::make_unique<AttributeDialog>(env, nullptr);
        // show() returns at once where a modal run would block, so the test body can drive the
        // dialog directly and read its result afterwards.
        dialog->show();
        return dialog;
    }
    // The order of the steps matters. Setting the logical name proposes a physical name, which the
    // next line overwrites; choosing a type empties length and decimals, so those two are filled
    // last. An empty type_name leaves the list without a choice.
    void type(AttributeDialog& d, const QString& logical, const QString& physical,
              const QString& type_name, const QString& length = {}, const QString& decimals = {}) {
        setControlText(&d, IDC_ATR_LOGICAL, logical);
        setControlText(&d, IDC_ATR_PHYSICAL, physical);
        if (!type_name.isEmpty()) chooseType(d, type_name);
        setControlText(&d, IDC_ATR_LENGTH, length);
        setControlText(&d, IDC_ATR_DECIMALS, decimals);
    }
};

TEST_F(AttributeDialogTest, NewRootAttributeOffersTheTypesOfTheModelsServer) {
    editor.setDbServer(DB_ORACLE);
    auto d = open(0, NEWATR_NEW);
    EXPECT_EQ(d->objectName(), QStringLiteral("DLG_NEWATR"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Insert new attribute into repository"));
    EXPECT_EQ(env.context.attribute_id, 0);
    auto* list = dialogControl<QComboBox>(d.get(), IDC_ATR_DATA_TYPE);
    const auto offered = model.catalogue.typesOfServer(DB_ORACLE);
    // The loop below indexes both lists by the same i, so a different count has to end the test
    // here.
    ASSERT_EQ(list->count(), static_cast<int>(offered.size()));
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->itemText(i), fromModelText(offered[i]->display_name));
        EXPECT_EQ(list->itemData(i).toInt(), offered[i]->id);
    }
    // The offered list must be shorter than the whole catalogue; otherwise the test would also
    // pass if the dialog ignored the server.
    EXPECT_LT(list->count(), model.catalogue.count());
    // No type is chosen beforehand, which is why length and decimals are still disabled below:
    // they open only when a type that has them is chosen.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_LENGTH));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_DECIMALS));
    EXPECT_TRUE(controlEnabled(d.get(), IDC_ATR_OK_NEW));
    EXPECT_EQ(d->focusWidget(), dialogControl(d.get(), IDC_ATR_LOGICAL));
    EXPECT_EQ(dialogControl<QLineEdit>(d.get(), IDC_ATR_LOGICAL)->maxLength(), 30);
    EXPECT_EQ(dialogControl<QLineEdit>(d.get(), IDC_ATR_PHYSICAL)->maxLength(), 30);
    // Three digits limit the length to 999 and one digit limits the decimals to 9, before any
    // check on Ok.
    EXPECT_EQ(dialogControl<QLineEdit>(d.get(), IDC_ATR_LENGTH)->maxLength(), 3);
    EXPECT_EQ(dialogControl<QLineEdit>(d.get(), IDC_ATR_DECIMALS)->maxLength(), 1);
    grabToFile(*d, QStringLiteral("dlg_newatr_new"));
}

TEST_F(AttributeDialogTest, LabelsAndButtonsAsTheTemplateHasThem) {
    auto d = open(0, NEWATR_NEW);
    QStringList labels;
    for (QLabel* label : d->findChildren<QLabel*>())
        labels << label->text();
    // findChildren returns the labels in child order, so this compares their order as well as
    // their texts. An & marks the letter of the keyboard shortcut.
    EXPECT_EQ(labels,
              (QStringList{"&Logical name of attribute", "Physical name of attribute",
                           "Attribute description", "&Data type", "Max. length", "Dec. places"}));
    // The first label belongs to the logical name, and its shortcut moves the focus to its buddy,
    // the edit.
    EXPECT_EQ(d->findChildren<QLabel*>().front()->buddy(), dialogControl(d.get(), IDC_ATR_LOGICAL));
    EXPECT_EQ(dialogControl<QPushButton>(d.get(), 1)->text(), QStringLiteral("Ok"));
    // In a Qt button text && shows one ampersand, while the single & makes N the shortcut key.
    EXPECT_EQ(dialogControl<QPushButton>(d.get(), IDC_ATR_OK_NEW)->text(),
              QStringLiteral("Ok && &New"));
    EXPECT_EQ(dialogControl<QPushButton>(d.get(), 2)->text(), QStringLiteral("Cancel"));
    // Expected places are computed from the dialog's own font, so the test holds whatever font the
    // platform gives; fixed pixel numbers would not.
    const DialogUnits units = dialogUnits(d->font());
    EXPECT_EQ(d->size(), QSize(units.toPixelsX(260), units.toPixelsY(156)));
    EXPECT_EQ(d->pos(), QPoint(units.toPixelsX(20), units.toPixelsY(50)));
    EXPECT_EQ(dialogControl(d.get(), IDC_ATR_DESCRIPTION)->geometry(),
              units.toPixels(10, 50, 240, 33));
    EXPECT_EQ(dialogControl(d.get(), 2)->geometry(), units.toPixels(200, 134, 50, 14));
}

TEST_F(AttributeDialogTest, PhysicalNameIsProposedFromTheLogicalName) {
    struct Case {
        const char* name;
        QString logical;
        QString physical;
    };
    // A character that is neither letter nor digit becomes one underscore each, without merging:
    // the blank and the # in "Order-item #2" give two in "Order_item__2". Accents are dropped, ß
    // becomes a single s, and letter case stays.
    const Case cases[] = {
        {"accents and a blank", QStringLiteral("Kód zboží"), QStringLiteral("Kod_zbozi")},
        {"letter case kept", QStringLiteral("Žluťoučký kůň"), QStringLiteral("Zlutoucky_kun")},
        {"German letters", QStringLiteral("Straße Öl"), QStringLiteral("Strase_Ol")},
        {"punctuation", QStringLiteral("Order-item #2"), QStringLiteral("Order_item__2")},
    };
    auto d = open(0, NEWATR_NEW);
    // One dialog serves all cases, so each new logical name must also replace the proposal left by
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setControlText(d.get(), IDC_ATR_LOGICAL, c.logical);
        EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), c.physical);
    }
    // Typed by a user, key by key, and an emptied logical name leaves the physical one.
    setControlText(d.get(), IDC_ATR_LOGICAL, {});
    // The name expected here is the proposal of the last case above, so adding a case at the end
    // of the table changes it.
    EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), QStringLiteral("Order_item__2"));
    QTest::keyClicks(dialogControl(d.get(), IDC_ATR_LOGICAL), QStringLiteral("Cena s DPH"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), QStringLiteral("Cena_s_DPH"));
    // The proposal is cut to 30 characters, the same limit the physical name edit has; 40 go in
    // and 30 come out.
    EXPECT_EQ(proposedPhysicalName(std::string(40, 'x')), std::string(30, 'x'));
}

TEST_F(AttributeDialogTest, ChoosingATypeOpensItsParameters) {
    struct Case {
        const char* type;
        bool length;
        bool decimals;
    };
    // The three types cover both parameters, length alone and neither. They share one dialog, so
    // edits opened by one type must be closed again by the next.
    const Case cases[] = {
        {"DECIMAL(n,p)", true, true}, {"CHAR(n)", true, false}, {"DATE", false, false}};
    auto d = open(0, NEWATR_NEW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Both edits are filled before the choice, even while they are disabled, because setting
        // text from code works on a disabled edit. Otherwise the checks for empty text would prove
        // nothing.
        setControlText(d.get(), IDC_ATR_LENGTH, QStringLiteral("12"));
        setControlText(d.get(), IDC_ATR_DECIMALS, QStringLiteral("2"));
        chooseType(*d, QString::fromLatin1(c.type));
        EXPECT_EQ(controlText(d.get(), IDC_ATR_LENGTH), QString());
        EXPECT_EQ(controlText(d.get(), IDC_ATR_DECIMALS), QString());
        EXPECT_EQ(controlEnabled(d.get(), IDC_ATR_LENGTH), c.length);
        EXPECT_EQ(controlEnabled(d.get(), IDC_ATR_DECIMALS), c.decimals);
    }
}

TEST_F(AttributeDialogTest, OkStoresANewRootAttributeTrimmed) {
    auto d = open(0, NEWATR_NEW);
    // Trailing blanks and a tab are put in on purpose; the stored names must come without them. 5
    // and 4 are the closest pair that passes, as decimals must be fewer than the length.
    type(*d, QStringLiteral("Kód zboží  "), QStringLiteral("KOD_ZBOZI \t"),
         QStringLiteral("DECIMAL(n,p)"), QStringLiteral("5"), QStringLiteral("4"));
    // The line break inside the text is kept and stored as CR LF, while the blank and the line
    // break at its end are trimmed away.
    setControlText(d.get(), IDC_ATR_DESCRIPTION, QStringLiteral("Cena\nv Kč \n"));
    clickButton(d.get(), 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), 1);
    ASSERT_EQ(model.attributeCount(), 1);
    const Attribute& a = *model.attributeAt(0);
    EXPECT_EQ(a.parent_id, 0);
    EXPECT_EQ(a.logical_name, toModelText(QStringLiteral("Kód zboží")));
    EXPECT_EQ(a.physical_name, "KOD_ZBOZI");
    EXPECT_EQ(a.description, toModelText(QStringLiteral("Cena\r\nv Kč")));
    EXPECT_EQ(a.data_type_id, kDecimal);
    EXPECT_EQ(a.length, 5);
    EXPECT_EQ(a.decimals, 4);
    // The type text is built from the type and its parameters: DECIMAL(n,p) with 5 and 4 gives
    // "DECIMAL (5,4)", with a blank before the bracket.
    EXPECT_EQ(a.data_type_text, "DECIMAL (5,4)");
    EXPECT_TRUE(messages.empty());
}

TEST_F(AttributeDialogTest, RefusedInputKeepsTheDialogAndTheText) {
    // This attribute is what the duplicate case collides with. It also makes 1 the count that
    // every refusal below must leave unchanged.
    attribute("Customer number", "CUST_NO");
    struct Case {
        const char* name;
        QString logical, physical, type, length, decimals;
        QString message; // empty: refused silently
    };
    const QString dec = QStringLiteral("DECIMAL(n,p)");
    const QString chr = QStringLiteral("CHAR(n)");
    // Each case spoils one thing in otherwise acceptable input, so a refusal can be put down to
    // it. Only a malformed physical name and a duplicate logical name give a message; empty fields
    // and bad numbers are refused silently.
    const Case cases[] = {
        {"empty logical name", "", "PRICE", dec, "5", "2", {}},
        {"blank logical name", "   ", "PRICE", dec, "5", "2", {}},
        {"empty physical name", "Price", "", dec, "5", "2", {}},
        {"no data type", "Price", "PRICE", {}, "5", "2", {}},
        {"physical name with a hyphen", "Price", "PRI-CE", dec, "5", "2", kIncorrect},
        {"physical name with a digit first", "Price", "2PRICE", dec, "5", "2", kIncorrect},
        {"duplicate logical name, other case", "CUSTOMER NUMBER", "CNO", chr, "5", {}, kDuplicate},
        {"length missing", "Price", "PRICE", chr, "", {}, {}},
        {"length no number", "Price", "PRICE", chr, "ab", {}, {}},
        {"length 0", "Price", "PRICE", chr, "0", {}, {}},
        {"decimals as many as the length", "Price", "PRICE", dec, "5", "5", {}},
        {"decimals more than the length", "Price", "PRICE", dec, "3", "4", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // A fresh dialog for each case keeps input from an earlier one, such as a chosen type,
        // from hiding a refusal.
        auto d = open(0, NEWATR_NEW);
        type(*d, c.logical, c.physical, c.type, c.length, c.decimals);
        clickButton(d.get(), 1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(model.attributeCount(), 1);
        // A refusal must not clear or correct the input, so the user can go on from what was
        // typed, including a blank name of three spaces.
        EXPECT_EQ(controlText(d.get(), IDC_ATR_LOGICAL), c.logical);
        EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), c.physical);
        EXPECT_EQ(controlText(d.get(), IDC_ATR_LENGTH), c.length);
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<QString>{c.message});
        // The messages are compared before this click, because a second refusal may add its own
        // message to the list.
        clickButton(d.get(), IDC_ATR_OK_NEW); // refused alike
        EXPECT_EQ(model.attributeCount(), 1);
    }
}

TEST_F(AttributeDialogTest, ParametersTheTypeLacksAreStoredAsZero) {
    auto d = open(0, NEWATR_NEW);
    // The 3 gets into the decimals edit although CHAR(n) keeps it disabled, since setText ignores
    // that. Storing has to go by the type and not by the text in the edit, so the decimals become
    // 0.
    type(*d, QStringLiteral("Name"), QStringLiteral("NAME"), QStringLiteral("CHAR(n)"),
         QStringLiteral("20"), QStringLiteral("3"));
    clickButton(d.get(), 1);
    ASSERT_EQ(model.attributeCount(), 1);
    EXPECT_EQ(model.attributeAt(0)->length, 20);
    EXPECT_EQ(model.attributeAt(0)->decimals, 0);
    EXPECT_EQ(model.attributeAt(0)->data_type_text, "CHAR (20)");
}

TEST_F(AttributeDialogTest, OkAndNewStoresAndStaysForTheNext) {
    auto d = open(0, NEWATR_NEW);
    type(*d, QStringLiteral("Price"), QStringLiteral("PRICE"), QStringLiteral("DECIMAL(n,p)"),
         QStringLiteral("8"), QStringLiteral("2"));
    setControlText(d.get(), IDC_ATR_DESCRIPTION, QStringLiteral("with VAT"));
    clickButton(d.get(), IDC_ATR_OK_NEW);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(model.attributeCount(), 1);
    // Names and description are emptied for the next attribute, while the type and its parameters
    // stay, so that a run of similar attributes needs only new names.
    EXPECT_EQ(controlText(d.get(), IDC_ATR_LOGICAL), QString());
    EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), QString());
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DESCRIPTION), QString());
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DATA_TYPE), QStringLiteral("DECIMAL(n,p)"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_LENGTH), QStringLiteral("8"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DECIMALS), QStringLiteral("2"));
    EXPECT_EQ(d->focusWidget(), dialogControl(d.get(), IDC_ATR_LOGICAL));
    // Only the logical name is given this time. The physical name comes from the proposal,
    // "Discount" in the same letter case, and DECIMAL (8,2) from the attribute before.
    setControlText(d.get(), IDC_ATR_LOGICAL, QStringLiteral("Discount"));
    clickButton(d.get(), 1);
    ASSERT_EQ(model.attributeCount(), 2);
    EXPECT_EQ(model.attributeAt(1)->physical_name, "Discount");
    EXPECT_EQ(model.attributeAt(1)->data_type_text, "DECIMAL (8,2)");
    // An empty description shows that the text "with VAT" of the first attribute was not carried
    // over.
    EXPECT_EQ(model.attributeAt(1)->description, "");
}

TEST_F(AttributeDialogTest, NewDerivedAttributeHasItsParentsTypeLocked) {
    const std::int16_t root = attribute("Price", "PRICE", kDecimal, 8, 2);
    // A nonzero argument with NEWATR_NEW names the parent, so the dialog makes an attribute
    // derived from it.
    auto d = open(root, NEWATR_NEW);
    auto* list = dialogControl<QComboBox>(d.get(), IDC_ATR_DATA_TYPE);
    // The list holds the parent's type alone rather than all types of the server, and it is
    // disabled together with both parameters.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("DECIMAL(n,p)"));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(controlText(d.get(), IDC_ATR_LENGTH), QStringLiteral("8"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DECIMALS), QStringLiteral("2"));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_LENGTH));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_DECIMALS));
    // The parent's own name is not a duplicate of it.
    setControlText(d.get(), IDC_ATR_LOGICAL, QStringLiteral("price"));
    clickButton(d.get(), 1);
    EXPECT_EQ(d->result(), 1);
    ASSERT_EQ(model.attributeCount(), 2);
    const Attribute& derived = *model.attributeAt(1);
    EXPECT_EQ(derived.parent_id, root);
    EXPECT_EQ(derived.physical_name, "price");
    // The stored type repeats the parent's 8 and 2, although the edits showing them were disabled
    // throughout.
    EXPECT_EQ(derived.data_type_text, "DECIMAL (8,2)");
    EXPECT_TRUE(messages.empty());
}

TEST_F(AttributeDialogTest, EditingARootAttributeChangesItsDerivedTypes) {
    const std::int16_t root = attribute("Code", "CODE", kChar, 10);
    // The helper attribute() stores an empty description, so this call adds one for the dialog to
    // show.
    editor.changeAttribute(root, "Code", "CODE",
                           {.data_type_id = kChar, .length = 10, .decimals = 0}, "The code");
    // Derived before the dialog opens, so that the change of the root's type has an attribute to
    // spread to.
    const std::int16_t derived = editor.deriveAttribute(root).id;
    auto d = open(root, NEWATR_EDIT);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit attribute"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_LOGICAL), QStringLiteral("Code"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), QStringLiteral("CODE"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DESCRIPTION), QStringLiteral("The code"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DATA_TYPE), QStringLiteral("CHAR(n)"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_LENGTH), QStringLiteral("10"));
    // For a type without decimals the edit stays empty instead of showing the stored 0.
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DECIMALS), QString());
    EXPECT_TRUE(controlEnabled(d.get(), IDC_ATR_DATA_TYPE));
    EXPECT_TRUE(controlEnabled(d.get(), IDC_ATR_LENGTH));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_DECIMALS));
    // Ok & New makes sense only while inserting, so it is disabled when an existing attribute is
    // edited.
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_OK_NEW));
    // A new logical name leaves the physical name as it is; its own name in other case is no
    // duplicate.
    setControlText(d.get(), IDC_ATR_LOGICAL, QStringLiteral("CODE"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_PHYSICAL), QStringLiteral("CODE"));
    setControlText(d.get(), IDC_ATR_LENGTH, QStringLiteral("20"));
    clickButton(d.get(), 1);
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(stored(root).logical_name, "CODE");
    EXPECT_EQ(stored(root).data_type_text, "CHAR (20)");
    // The derived attribute is never opened here, yet its length follows the root from 10 to 20:
    // storing a root's type also changes the attributes derived from it.
    EXPECT_EQ(stored(derived).data_type_text, "CHAR (20)");
    // This name was made from "Code" at derivation. Renaming the root to "CODE" leaves it alone,
    // since only the type is shared.
    EXPECT_EQ(stored(derived).logical_name, "__Code");
    grabToFile(*d, QStringLiteral("dlg_newatr_edit"));
}

TEST_F(AttributeDialogTest, EditingADerivedAttributeKeepsItsType) {
    const std::int16_t root = attribute("Price", "PRICE", kDecimal, 8, 2);
    const std::int16_t derived = editor.deriveAttribute(root).id;
    auto d = open(derived, NEWATR_EDIT);
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DATA_TYPE), QStringLiteral("DECIMAL(n,p)"));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_DATA_TYPE));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_LENGTH));
    EXPECT_FALSE(controlEnabled(d.get(), IDC_ATR_DECIMALS));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_LENGTH), QStringLiteral("8"));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DECIMALS), QStringLiteral("2"));
    // A derived attribute has its own names and description; only its type and the two parameters
    // belong to the root and are locked.
    setControlText(d.get(), IDC_ATR_LOGICAL, QStringLiteral("Sale price"));
    setControlText(d.get(), IDC_ATR_PHYSICAL, QStringLiteral("SALE_PRICE"));
    setControlText(d.get(), IDC_ATR_DESCRIPTION, QStringLiteral("after discount"));
    clickButton(d.get(), 1);
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(stored(derived).logical_name, "Sale price");
    EXPECT_EQ(stored(derived).physical_name, "SALE_PRICE");
    EXPECT_EQ(stored(derived).description, "after discount");
    EXPECT_EQ(stored(derived).data_type_text, "DECIMAL (8,2)");
    // The change must not travel upwards: the root keeps its name when an attribute derived from
    // it is renamed.
    EXPECT_EQ(stored(root).logical_name, "Price");
}

TEST_F(AttributeDialogTest, EditingADerivedAttributeOfATypeTheServerLacks) {
    const std::int16_t root = attribute("Price", "PRICE", kDecimal, 8, 2);
    const std::int16_t derived = editor.deriveAttribute(root).id;
    editor.setDbServer(DB_MYSQL);
    // The type is set through the editor, because the dialog keeps a derived attribute's type
    // locked. It differs from the parent's type and is missing from the list of the new server.
    editor.setDataType(derived,
                       {.data_type_id = 13}); // DECIMAL without parameters: not for this server
    auto d = open(derived, NEWATR_EDIT);
    // The dialog still has to show this type. With no type chosen, Ok would be refused silently,
    // and not even the description could be changed.
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DATA_TYPE), QStringLiteral("DECIMAL"));
    setControlText(d.get(), IDC_ATR_DESCRIPTION, QStringLiteral("kept"));
    clickButton(d.get(), 1);
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(stored(derived).description, "kept");
    // Storing keeps type 13 and replaces it neither with the parent's type nor with one the server
    // offers.
    EXPECT_EQ(stored(derived).data_type_id, 13);
}

TEST_F(AttributeDialogTest, RenamingToAnotherAttributesNameInOtherCaseIsADuplicate) {
    attribute("Customer", "CUST");
    const std::int16_t other = attribute("Supplier", "SUPP");
    auto d = open(other, NEWATR_EDIT);
    // Names are compared without regard to letter case, so "cUSTOMER" collides with "Customer".
    // The attribute being edited is left out of the comparison, as the test of editing a root
    // shows.
    setControlText(d.get(), IDC_ATR_LOGICAL, QStringLiteral("cUSTOMER"));
    clickButton(d.get(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(messages, std::vector<QString>{kDuplicate});
    EXPECT_EQ(stored(other).logical_name, "Supplier");
}

TEST_F(AttributeDialogTest, CancelAndEscapeChangeNothing) {
    const std::int16_t id = attribute("Customer", "CUST");
    // Both rounds use the same attribute, so the last check of the first round also confirms that
    // the second starts from an unchanged name.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto d = open(id, NEWATR_EDIT);
        setControlText(d.get(), IDC_ATR_LOGICAL, QStringLiteral("Client"));
        if (escape)
            QTest::keyClick(dialogControl(d.get(), IDC_ATR_LOGICAL), Qt::Key_Escape);
        else
            clickButton(d.get(), 2);
        EXPECT_FALSE(d->isVisible());
        // Cancel and Escape both give 0, where Ok gives 1; a caller tells a stored attribute from
        // an abandoned one by this.
        EXPECT_EQ(d->result(), 0);
        EXPECT_EQ(stored(id).logical_name, "Customer");
    }
}

TEST_F(AttributeDialogTest, EnterStoresFromTheEdits) {
    auto d = open(0, NEWATR_NEW);
    // DATE has neither length nor decimals, so two names and the type are enough for storing.
    type(*d, QStringLiteral("Born"), QStringLiteral("BORN"), QStringLiteral("DATE"));
    // Return is sent to a single-line edit and acts like Ok. In the description it makes a new
    // line instead.
    QTest::keyClick(dialogControl(d.get(), IDC_ATR_PHYSICAL), Qt::Key_Return);
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(model.attributeCount(), 1);
}

TEST_F(AttributeDialogTest, TabLeavesTheDescriptionForTheDataType) {
    auto d = open(0, NEWATR_NEW);
    QWidget* description = dialogControl(d.get(), IDC_ATR_DESCRIPTION);
    description->setFocus();
    // A plain text edit takes Tab as a character by default, so the dialog has to make it move the
    // focus, here on to the data type list.
    QTest::keyClick(description, Qt::Key_Tab);
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DESCRIPTION), QString()) << "no tab typed";
    EXPECT_EQ(d->focusWidget(), dialogControl(d.get(), IDC_ATR_DATA_TYPE));
}

TEST_F(AttributeDialogTest, DescriptionIsLimited) {
    auto d = open(0, NEWATR_NEW);
    // The limit also holds for text set in one go, as when pasting, and not only for typed keys:
    // 300 characters are cut to 254.
    setControlText(d.get(), IDC_ATR_DESCRIPTION, QString(300, QLatin1Char('d')));
    EXPECT_EQ(controlText(d.get(), IDC_ATR_DESCRIPTION).size(), 254);
}

TEST_F(AttributeDialogTest, ALineBreakInTheDescriptionCountsTwo) {
    auto d = open(0, NEWATR_NEW);
    auto* about = dialogControl<QPlainTextEdit>(d.get(), IDC_ATR_DESCRIPTION);
    about->setFocus();
    // The limit counts the stored form, where a line break takes two characters. 250 plus 2 for
    // Return plus "yz" is 254, so the w is no longer accepted.
    QTest::keyClicks(about, QString(250, QLatin1Char('x')));
    QTest::keyClick(about, Qt::Key_Return);
    QTest::keyClicks(about, QStringLiteral("yzw"));
    EXPECT_EQ(about->toPlainText(), QString(250, QLatin1Char('x')) + QStringLiteral("\nyz"));
    type(*d, QStringLiteral("Note"), QStringLiteral("NOTE"), QStringLiteral("DATE"));
    clickButton(d.get(), 1);
    ASSERT_EQ(model.attributeCount(), 1);
    // The stored text is exactly 254 characters long with its CR LF, so storing has nothing left
    // to cut.
    EXPECT_EQ(model.attributeAt(0)->description, std::string(250, 'x') + "\r\nyz");
}

TEST_F(AttributeDialogTest, ALongerDescriptionFromTheFileIsShownWholeAndStoredCut) {
    const std::int16_t code = attribute("Code", "CODE", kChar, 10);
    // The editor takes 300 characters without cutting, which stands in for a description that is
    // longer than the dialog itself allows.
    editor.changeAttribute(code, "Code", "CODE",
                           {.data_type_id = kChar, .length = 10, .decimals = 0},
                           std::string(300, 'x'));
    auto d = open(code, NEWATR_EDIT);
    auto* about = dialogControl<QPlainTextEdit>(d.get(), IDC_ATR_DESCRIPTION);
    // Opening must not cut the text, unlike setting it later; the user sees all that the model
    // holds.
    EXPECT_EQ(about->toPlainText().size(), 300);
    about->setFocus();
    about->moveCursor(QTextCursor::End);
    // Deleting one character leaves 299, still over 254, so neither a nor b is accepted. A text
    // that is too long can shrink but not grow.
    QTest::keyClick(about, Qt::Key_Backspace);
    QTest::keyClicks(about, QStringLiteral("ab"));
    EXPECT_EQ(about->toPlainText(), QString(299, QLatin1Char('x'))) << "no longer than it was";
    clickButton(d.get(), 1);
    // The cut to 254 happens on storing, even though the edit still shows 299 characters.
    EXPECT_EQ(model.findAttribute(code)->description, std::string(254, 'x'));
}

TEST_F(AttributeDialogTest, AFullRepositoryTakesNoMoreAndTheDialogCloses) {
    // The editor accepts empty and repeated names, which the dialog would refuse, so the
    // repository can be filled quickly. The ASSERT stops at the first failure instead of reporting
    // each round.
    for (int i = 0; i < MAX_ATTRIBUTES; ++i)
        ASSERT_TRUE(editor.createAttribute(0, "", "", {.data_type_id = kInteger}, "").done);
    auto d = open(0, NEWATR_NEW);
    type(*d, QStringLiteral("One more"), QStringLiteral("ONE_MORE"), QStringLiteral("DATE"));
    clickButton(d.get(), 1);
    // The input is valid, so the dialog closes although nothing could be stored. This differs from
    // refused input, which keeps it open.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(model.attributeCount(), MAX_ATTRIBUTES);
}

TEST_F(AttributeDialogTest, AnAttributeNoLongerThereIsNotShown) {
    // The model is empty, so no attribute has the id 77. The run must return by itself: no answer
    // is prepared, and a modal dialog would wait forever.
    env.context.attribute_id = 77;
    env.context.mode = NEWATR_EDIT;
    EXPECT_EQ(runAttributeDialog(env), 0);
    EXPECT_EQ(env.context.attribute_id, 77) << "the records it was handed stay as they were";
}

} // namespace
} // namespace zdm::test
