/*
 * Creates or edits one attribute of the model in a modal dialog. The constructor builds the
 * controls once and then fills them in one of three ways: for an existing attribute, for one
 * derived from a parent, or for a new root attribute. The member argument_ carries the attribute
 * to change in edit mode and the parent (0 for none) in new mode. Ok and Ok & New both go through
 * store(), which checks the fields and hands the values to the model editor, so the dialog itself
 * never writes to the model. The form number of a data type decides which of the length and
 * decimals fields count.
 */
#include "zdm/dialogs/attribute_dialog.h"

#include "zdm/edit/model_editor.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"
#include "zdm/ui/plain_text_edit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zdm {

namespace {

constexpr const char* kIncorrectPhysicalName =
    "Incorrect physical name of attribute\n\n- name can contain only characters A-Z, 0-9 and _";
constexpr const char* kDuplicateLogicalName =
    "Duplicate logical name of attribute\n\n- attribute with the same name exists.";
constexpr const char* kEditCaption = "Edit attribute";

// Three characters keep the length at 999 or less, which is why store() can narrow it to 16 bits
// without loss.
constexpr int kMaxLengthChars = 3;
constexpr int kMaxDecimalsChars = 1;
constexpr int kMaxDecimals = 9;

// Controls with id -1 are not looked up by id. build() recognises two labels by their first
// characters, "&L" and "&D", so a changed caption or mnemonic there also needs a change in
// build(). The doubled ampersand shows as a single one on the button.
const DialogTemplate kAttributeDialog{
    "DLG_NEWATR",
    "Insert new attribute into repository",
    260,
    156,
    {
        {-1, ControlKind::Static, "&Logical name of attribute", 10, 10, 140, 8},
        {IDC_ATR_LOGICAL, ControlKind::Edit, "", 10, 20, 140, 14},
        {-1, ControlKind::Static, "Physical name of attribute", 160, 10, 90, 8},
        {IDC_ATR_PHYSICAL, ControlKind::Edit, "", 160, 20, 90, 14},
        {-1, ControlKind::Static, "Attribute description", 10, 40, 100, 8},
        {IDC_ATR_DESCRIPTION, ControlKind::MultiLineEdit, "", 10, 50, 240, 33},
        {-1, ControlKind::Static, "&Data type", 10, 94, 60, 8},
        {IDC_ATR_DATA_TYPE, ControlKind::ComboBox, "", 70, 94, 100, 104},
        {-1, ControlKind::Static, "Max. length", 10, 114, 50, 8},
        {IDC_ATR_LENGTH, ControlKind::Edit, "", 70, 114, 40, 14},
        {-1, ControlKind::Static, "Dec. places", 10, 134, 50, 8},
        {IDC_ATR_DECIMALS, ControlKind::Edit, "", 70, 134, 40, 14},
        {1, ControlKind::PushButton, "Ok", 200, 94, 50, 14},
        {IDC_ATR_OK_NEW, ControlKind::PushButton, "Ok && &New", 200, 114, 50, 14},
        {2, ControlKind::PushButton, "Cancel", 200, 134, 50, 14},
    }};

QString numberText(int value) {
    return QString::number(value);
}

} // namespace

// Derives a physical name from a logical one: cut to MAX_NAME_LENGTH, transliterate, then replace
// what is still not an ASCII letter or digit. The letter case is not changed by the loop. The view
// may be empty, and then the result is empty too.
std::string proposedPhysicalName(std::string_view logical_name) {
    std::string name(logical_name.substr(0, MAX_NAME_LENGTH));
    transliterate(name);
    for (char& c : name) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // One byte gives one underscore, so the loop keeps the length: a name that reaches it as
        // "Order no." leaves as "Order_no_".
        if (!plain) c = '_';
    }
    return name;
}

// build() has to come first, because the init functions write into the controls it looks up.
// Exactly one of them runs, or none when the attribute to edit is not found.
AttributeDialog::AttributeDialog(DialogEnvironment& env, QWidget* parent)
    : QDialog(parent), env_(env) {
    argument_ = env.context.attribute_id;
    // A mode other than NEWATR_EDIT counts as a new attribute.
    mode_ = env.context.mode == NEWATR_EDIT ? NEWATR_EDIT : NEWATR_NEW;
    build();
    const Model& model = env_.editor.model();
    if (mode_ == NEWATR_EDIT) {
        const Attribute* attribute = model.findAttribute(argument_);
        // Without its attribute an edit has nothing to show. The object is still built, but
        // runAttributeDialog() asks usable() and ends before showing it.
        usable_ = attribute != nullptr;
        if (attribute) initEdit(*attribute);
    } else if (const Attribute* parent_attribute =
                   argument_ > 0 ? model.findAttribute(argument_) : nullptr) {
        initDerived(*parent_attribute);
    } else {
        // A parent that is not in the repository: the new attribute is a root attribute.
        argument_ = 0;
        initNew();
    }
    limitModelPlainText(*description_, MAX_DESCRIPTION_LENGTH);
    logical_->setFocus();
}

// Does the setup common to the three ways of opening. Length and decimals start disabled and are
// opened later by showParameters() or typeChosen(), once a data type is known.
void AttributeDialog::build() {
    buildDialog(*this, kAttributeDialog, env_.scheme);
    placeDialog(*this, parentWidget(), 20, 50);
    logical_ = dialogControl<QLineEdit>(this, IDC_ATR_LOGICAL);
    physical_ = dialogControl<QLineEdit>(this, IDC_ATR_PHYSICAL);
    description_ = dialogControl<QPlainTextEdit>(this, IDC_ATR_DESCRIPTION);
    type_ = dialogControl<QComboBox>(this, IDC_ATR_DATA_TYPE);
    length_ = dialogControl<QLineEdit>(this, IDC_ATR_LENGTH);
    decimals_ = dialogControl<QLineEdit>(this, IDC_ATR_DECIMALS);
    // The mnemonics of the two labels lead to the controls below and beside them.
    for (QLabel* label : findChildren<QLabel*>()) {
        // The labels have no id of their own, so they are told apart by the mnemonic at the start
        // of their text.
        if (label->text().startsWith(QLatin1String("&L"))) label->setBuddy(logical_);
        if (label->text().startsWith(QLatin1String("&D"))) label->setBuddy(type_);
    }

    logical_->setMaxLength(MAX_NAME_LENGTH);
    physical_->setMaxLength(MAX_NAME_LENGTH);
    length_->setMaxLength(kMaxLengthChars);
    decimals_->setMaxLength(kMaxDecimalsChars);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    length_->setEnabled(false);
    decimals_->setEnabled(false);

    // The activated signal comes from a choice by the user, not from setCurrentIndex(). So the
    // init functions can select a type without typeChosen() clearing the length and decimals.
    connect(type_, &QComboBox::activated, this, &AttributeDialog::typeChosen);
    // The dialog closes only after a successful store; a refused one leaves it open with the input
    // intact.
    connect(dialogControl<QPushButton>(this, 1), &QPushButton::clicked, this, [this] {
        if (store()) done(1);
    });
    connect(dialogControl<QPushButton>(this, IDC_ATR_OK_NEW), &QPushButton::clicked, this,
            &AttributeDialog::storeAndNew);
    connect(dialogControl<QPushButton>(this, 2), &QPushButton::clicked, this, [this] { done(0); });
}

// Sets up a root attribute: the type is free to choose, and its parameters stay disabled until
// then.
void AttributeDialog::initNew() {
    fillServerTypes();
    // A combo box selects the first item added to it. Taking the selection away makes the user
    // choose, as store() refuses an index below 0.
    type_->setCurrentIndex(-1);
    connect(logical_, &QLineEdit::textChanged, this, &AttributeDialog::proposePhysicalName);
}

void AttributeDialog::initDerived(const Attribute& parent) {
    // The derived attribute has its parent's data type, length and decimal places.
    const DataType* type = env_.editor.model().catalogue.findDataType(parent.data_type_id);
    // The list holds just the parent's type, whether or not the server offers it. If the catalogue
    // does not know the id, the text kept in the parent stands in for the name.
    type_->addItem(type ? fromModelText(type->display_name) : fromModelText(parent.data_type_text),
                   int{parent.data_type_id});
    type_->setCurrentIndex(0);
    type_->setEnabled(false);
    showParameters(parent.data_type_id, parent.length, parent.decimals, false);
    connect(logical_, &QLineEdit::textChanged, this, &AttributeDialog::proposePhysicalName);
}

// Fills the fields from the attribute. The logical name is not connected to proposePhysicalName()
// here, so renaming an existing attribute leaves its physical name alone.
void AttributeDialog::initEdit(const Attribute& attribute) {
    setWindowTitle(QString::fromLatin1(kEditCaption));
    logical_->setText(fromModelText(attribute.logical_name));
    physical_->setText(fromModelText(attribute.physical_name));
    description_->setPlainText(fromModelLines(attribute.description));
    // Only a root attribute may change its type, length and decimals; a derived one shows them
    // locked.
    const bool root = attribute.parent_id == 0;
    fillServerTypes();
    selectType(attribute.data_type_id);
    if (!root && type_->currentIndex() < 0) {
        // A derived attribute keeps its type even when the server does not offer it: the
        // list is locked, and without it the attribute could never be stored.
        const DataType* type = env_.editor.model().catalogue.findDataType(attribute.data_type_id);
        type_->addItem(type ? fromModelText(type->display_name)
                            : fromModelText(attribute.data_type_text),
                       int{attribute.data_type_id});
        type_->setCurrentIndex(type_->count() - 1);
    }
    type_->setEnabled(root);
    showParameters(attribute.data_type_id, attribute.length, attribute.decimals, root);
    // In edit mode a second store would change the same attribute again instead of making a new
    // one.
    dialogControl<QPushButton>(this, IDC_ATR_OK_NEW)->setEnabled(false);
}

// Each item carries its type id as an int. selectType() searches with an int too, and store() and
// typeChosen() read the id back from there.
void AttributeDialog::fillServerTypes() {
    const Model& model = env_.editor.model();
    for (const DataType* type : model.catalogue.typesOfServer(model.stamp.db_server))
        type_->addItem(fromModelText(type->display_name), int{type->id});
}

// An id that is not in the list gives -1 from findData(), which leaves nothing selected;
// initEdit() tests for exactly that.
void AttributeDialog::selectType(std::int16_t data_type_id) {
    type_->setCurrentIndex(type_->findData(int{data_type_id}));
}

// Form 0 has no parameters, form 1 a length, form 2 or more a length and decimals. With form 1,
// length 20 is shown and the decimals field stays empty and disabled. An unknown type counts as
// form 0.
void AttributeDialog::showParameters(std::int16_t data_type_id, int length, int decimals,
                                     bool editable) {
    const DataType* type = env_.editor.model().catalogue.findDataType(data_type_id);
    const int form = type ? type->form : 0;
    if (form >= 1) length_->setText(numberText(length));
    if (form >= 2) decimals_->setText(numberText(decimals));
    length_->setEnabled(editable && form >= 1);
    decimals_->setEnabled(editable && form >= 2);
}

// Each change of the logical name overwrites the physical name, including one typed by hand. An
// emptied logical name leaves the physical one as it is.
void AttributeDialog::proposePhysicalName(const QString& logical_name) {
    if (logical_name.isEmpty()) return;
    physical_->setText(fromModelText(proposedPhysicalName(toModelText(logical_name))));
}

// The old numbers belonged to the previous type, so they are cleared, and the fields the new type
// uses are opened.
void AttributeDialog::typeChosen(int index) {
    const DataType* type = env_.editor.model().catalogue.findDataType(
        static_cast<std::int16_t>(type_->itemData(index).toInt()));
    const int form = type ? type->form : 0;
    length_->clear();
    decimals_->clear();
    length_->setEnabled(form >= 1);
    decimals_->setEnabled(form >= 2);
}

// The constant false lets store() report and fail in a single return statement.
bool AttributeDialog::refuse(const char* message) {
    env_.ask({this, MessageIcon::Error, QString::fromLatin1(message)});
    return false;
}

// Checks everything before the editor is called, so a failed store changes nothing. Missing names,
// a missing type and numbers out of range fail without a message; a bad physical name or a
// duplicate is explained to the user.
bool AttributeDialog::store() {
    // Blank names are refused as empty ones: trailing blanks go before anything is checked.
    const std::string logical = trimmedRight(toModelText(logical_->text().left(MAX_NAME_LENGTH)));
    if (logical.empty()) return false;
    const std::string physical = trimmedRight(toModelText(physical_->text().left(MAX_NAME_LENGTH)));
    if (physical.empty()) return false;
    const std::string description = modelPlainText(*description_, MAX_DESCRIPTION_LENGTH);
    if (type_->currentIndex() < 0) return false;
    const Model& model = env_.editor.model();
    if (!isValidName(physical)) return refuse(kIncorrectPhysicalName);
    // The third argument is the attribute being edited or, for a new one, its parent; for a root
    // attribute argument_ is 0.
    if (model.duplicateAttributeName(logical, physical, model.findAttribute(argument_)))
        return refuse(kDuplicateLogicalName);

    const auto type_id = static_cast<std::int16_t>(type_->currentData().toInt());
    const DataType* type = model.catalogue.findDataType(type_id);
    const int form = type ? type->form : 0;
    // Values a type does not use are stored as 0.
    int length = 0;
    int decimals = 0;
    if (form >= 1) {
        length = numberIn(length_);
        if (length < 1) return false;
    }
    if (form >= 2) {
        decimals = numberIn(decimals_);
        // Decimals must stay below the length: length 5 with 2 decimals passes, length 2 with 2
        // decimals does not.
        if (decimals < 0 || decimals > kMaxDecimals || decimals >= length) return false;
    }
    const auto len = static_cast<std::int16_t>(length);
    const auto dec = static_cast<std::int16_t>(decimals);
    if (mode_ == NEWATR_EDIT)
        env_.editor.changeAttribute(argument_, logical, physical,
                                    {.data_type_id = type_id, .length = len, .decimals = dec},
                                    description);
    else // a full repository takes no more: the dialog goes on as after a store
        env_.editor.createAttribute(argument_, logical, physical,
                                    {.data_type_id = type_id, .length = len, .decimals = dec},
                                    description);
    return true;
}

// Type, length and decimals keep their values, so a series of similar attributes needs only new
// names and descriptions.
void AttributeDialog::storeAndNew() {
    if (!store()) return;
    logical_->clear();
    physical_->clear();
    description_->clear();
    logical_->setFocus();
}

// Enter presses Ok (a focused push button takes Enter itself); the description keeps Enter
// for its line breaks.
void AttributeDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // Clicking the button runs the same handler as the mouse does.
        dialogControl<QPushButton>(this, 1)->click();
        return;
    }
    // Other keys keep their usual meaning; Escape rejects the dialog, with the same result 0 as
    // Cancel.
    QDialog::keyPressEvent(event);
}

// Returns 1 after Ok and 0 after Cancel or for an attribute that is not found. A result of 0 does
// not prove the model unchanged, since Ok & New may have stored attributes before the Cancel.
int runAttributeDialog(DialogEnvironment& env) {
    AttributeDialog dialog(env, env.owner);
    if (!dialog.usable()) return 0;
    return dialog.exec();
}

} // namespace zdm
