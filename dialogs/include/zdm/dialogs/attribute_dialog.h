// The attribute dialog (DLG_NEWATR): a new attribute of the repository (a root attribute, or
// one derived from a parent, which keeps the parent's data type), or the change of one.
// It proposes the physical name from the logical name and checks everything before storing.
#pragma once

#include "zdm/ui/dialog_context.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zdm {

struct Attribute;

// Modes of the dialog, in DialogContext::mode.
enum AttributeDialogMode : int {
    NEWATR_NEW = 0,  // context.attribute_id: the parent of the new attribute, 0 for none
    NEWATR_EDIT = 1, // context.attribute_id: the attribute to change
};

// Control ids of the dialog.
enum AttributeDialogControl : int {
    IDC_ATR_LOGICAL = 114,
    IDC_ATR_PHYSICAL = 115,
    IDC_ATR_DATA_TYPE = 116,
    IDC_ATR_LENGTH = 117,
    IDC_ATR_DECIMALS = 118,
    IDC_ATR_DESCRIPTION = 119,
    IDC_ATR_OK_NEW = 145,
};

class AttributeDialog : public QDialog {
    Q_OBJECT
public:
    // Reads what it opens on from env.context.
    AttributeDialog(DialogEnvironment& env, QWidget* parent);

    // False when the attribute to change is not in the repository: nothing to show.
    bool usable() const { return usable_; }
    // Stores the attribute; false when the input was refused (the dialog stays as it is).
    bool store();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void initNew();
    void initDerived(const Attribute& parent);
    void initEdit(const Attribute& attribute);
    void fillServerTypes();
    void selectType(std::int16_t data_type_id);
    void showParameters(std::int16_t data_type_id, int length, int decimals, bool editable);
    void proposePhysicalName(const QString& logical_name);
    void typeChosen(int index);
    void storeAndNew();
    bool refuse(const char* message);

    DialogEnvironment& env_;
    std::int16_t argument_ = 0;
    int mode_ = NEWATR_NEW;
    bool usable_ = true;
    QLineEdit* logical_ = nullptr;
    QLineEdit* physical_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLineEdit* decimals_ = nullptr;
};

// The proposed physical name of a logical name (code page 1250): at most 30 characters,
// accented letters made plain, every character other than A-Z, a-z and 0-9 replaced by "_".
std::string proposedPhysicalName(std::string_view logical_name);

// Runs the dialog modally over env.owner: 1 when an attribute was stored and the dialog
// closed, 0 on Cancel.
int runAttributeDialog(DialogEnvironment& env);

} // namespace zdm
