// "Relationship detail": one relationship's name, description, NULL option and ON DELETE
// rule. The type is shown with the other type's button greyed: it is fixed when the
// relationship is made. An identifying relationship never allows NULLs, and "Set null" is
// offered only while NULLs are allowed.
#include "zdm/dialogs/relationship_dialog.h"

#include "zdm/edit/model_editor.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"
#include "zdm/ui/plain_text_edit.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

namespace zdm {

namespace {

// Edits one relationship in a modal dialog and hands the result to the editor in a single call
// when Ok is pressed. The ids tie each row of the template to the code that looks its widget up.
// The constructor builds the widgets, groups the radio buttons, fills everything from the
// relationship and then connects the handlers. Until Ok the entries live in the widgets alone, so
// Cancel has nothing to undo. Ok reads them back, checks the name and closes the dialog only if
// the editor reports the change as done.
enum : int {
    ID_OK = 1,
    ID_CANCEL = 2,
    ID_ATTRIBUTES = 4,
    ID_NAME = 201,
    ID_DESCRIPTION = 203,
    ID_IDENTIFYING = 204,
    ID_NON_IDENTIFYING = 205,
    ID_NO_NULLS = 206,
    ID_NULLS_ALLOWED = 207,
    ID_RESTRICT = 208,
    ID_SET_NULL = 209,
    ID_CASCADE = 210,
    ID_PARENT = 211,
    ID_CHILD = 212,
};

const DialogTemplate kRelationshipTemplate{
    "DLG_DETAILVAZBY",
    "Relationship detail",
    265,
    200,
    {
        {-1, ControlKind::Static, "Relationship name", 10, 10, 80, 8},
        {ID_NAME, ControlKind::Edit, "", 10, 20, 80, 12},
        {-1, ControlKind::Static, "Parent", 105, 10, 70, 8},
        {ID_PARENT, ControlKind::Edit, "", 105, 20, 70, 12, STYLE_READ_ONLY | STYLE_DISABLED},
        {-1, ControlKind::Static, "Child", 105, 35, 70, 8},
        {ID_CHILD, ControlKind::Edit, "", 105, 45, 70, 12, STYLE_READ_ONLY | STYLE_DISABLED},
        {-1, ControlKind::Static, "Attributes", 185, 10, 70, 8},
        {ID_ATTRIBUTES, ControlKind::ListBox, "", 185, 20, 70, 45},
        {-1, ControlKind::Static, "Relationship description", 10, 60, 80, 8},
        {ID_DESCRIPTION, ControlKind::MultiLineEdit, "", 10, 71, 245, 25},
        {-1, ControlKind::GroupBox, "Relationship type", 10, 110, 90, 55},
        {ID_IDENTIFYING, ControlKind::RadioButton, "PK - identifying", 15, 124, 83, 12},
        {ID_NON_IDENTIFYING, ControlKind::RadioButton, "FK - non-identifying", 15, 140, 83, 12},
        {-1, ControlKind::GroupBox, "NULLs", 110, 110, 75, 55},
        {ID_NO_NULLS, ControlKind::RadioButton, "no NULLs", 115, 124, 68, 12},
        {ID_NULLS_ALLOWED, ControlKind::RadioButton, "NULLs allowed", 115, 140, 68, 12},
        {-1, ControlKind::GroupBox, "On DELETE", 195, 110, 60, 55},
        {ID_RESTRICT, ControlKind::RadioButton, "Restrict", 200, 121, 53, 12},
        {ID_SET_NULL, ControlKind::RadioButton, "Set null", 200, 133, 53, 12},
        {ID_CASCADE, ControlKind::RadioButton, "Cascade", 200, 145, 53, 12},
        {ID_OK, ControlKind::PushButton, "Ok", 90, 175, 50, 14, STYLE_DEFAULT_BUTTON},
        {ID_CANCEL, ControlKind::PushButton, "Cancel", 150, 175, 50, 14},
    }};

constexpr const char* kIncorrectName =
    "Incorrect name of relationship\n\n- name can contain only characters A-Z, 0-9 and _";

// Needs a relationship that was found in the model. The constructor reads its fields once to fill
// the widgets; afterwards only its id is used, to name the relationship to the editor.
class RelationshipDialog : public QDialog {
public:
    RelationshipDialog(DialogEnvironment& env, const Relationship& relationship)
        : QDialog(env.owner), env_(env), relationship_(relationship) {
        // The widgets must exist before the lookups below can find them by id.
        buildDialog(*this, kRelationshipTemplate, env.scheme);
        placeDialog(*this, parentWidget(), 20, 15);
        name_ = dialogControl<QLineEdit>(this, ID_NAME);
        description_ = dialogControl<QPlainTextEdit>(this, ID_DESCRIPTION);
        description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Qt makes radio buttons with the same parent exclude one another. A group for each frame
        // keeps a choice in one from clearing the choice in another, so the groups are made before
        // initialise() checks any button.
        group({ID_IDENTIFYING, ID_NON_IDENTIFYING});
        group({ID_NO_NULLS, ID_NULLS_ALLOWED});
        group({ID_RESTRICT, ID_SET_NULL, ID_CASCADE});
        initialise();
        connectControls();
        name_->setFocus();
    }

private:
    const Model& model() const { return env_.editor.model(); }
    QRadioButton* radio(int id) const { return dialogControl<QRadioButton>(this, id); }

    // The buttons of one frame choose one of them.
    void group(std::initializer_list<int> ids) {
        auto* buttons = new QButtonGroup(this);
        for (int id : ids)
            buttons->addButton(radio(id), id);
    }

    void initialise() {
        name_->setMaxLength(MAX_NAME_LENGTH);
        name_->setText(fromModelText(relationship_.name));
        description_->setPlainText(fromModelLines(relationship_.description));
        // The same limit is passed again when store() reads the text back; change both together.
        limitModelPlainText(*description_, MAX_DESCRIPTION_LENGTH);
        // Either end may not be found: its field then stays empty, and without a child the
        // attribute list stays empty too.
        const Entity* parent = model().findEntity(relationship_.parent_id);
        const Entity* child = model().findEntity(relationship_.child_id);
        dialogControl<QLineEdit>(this, ID_PARENT)
            ->setText(parent ? fromModelText(parent->physical_name) : QString());
        dialogControl<QLineEdit>(this, ID_CHILD)
            ->setText(child ? fromModelText(child->physical_name) : QString());

        const bool identifying = relationship_.identifying != 0;
        radio(identifying ? ID_IDENTIFYING : ID_NON_IDENTIFYING)->setChecked(true);
        // The greyed button only shows the type; store() does not pass the type to the editor.
        radio(identifying ? ID_NON_IDENTIFYING : ID_IDENTIFYING)->setEnabled(false);
        const bool nulls = relationship_.nulls_allowed != 0;
        radio(nulls ? ID_NULLS_ALLOWED : ID_NO_NULLS)->setChecked(true);
        if (identifying) radio(ID_NULLS_ALLOWED)->setEnabled(false);
        radio(ruleButton(relationship_.on_delete))->setChecked(true);
        if (!nulls) radio(ID_SET_NULL)->setEnabled(false);
        if (child) fillMigratedColumns(*child);
    }

    // The counterpart of chosenRule(): Cascade checks ID_CASCADE, which chosenRule() reads back as
    // Cascade. A value that is neither SetNull nor Cascade shows as Restrict, and Ok then stores
    // Restrict.
    static int ruleButton(std::int16_t on_delete) {
        return on_delete == SetNull ? ID_SET_NULL : on_delete == Cascade ? ID_CASCADE : ID_RESTRICT;
    }

    // The child's columns that came through this relationship, in the child's order.
    void fillMigratedColumns(const Entity& child) {
        auto* list = dialogControl<QListWidget>(this, ID_ATTRIBUTES);
        // The list is narrow: a long name is scrolled to, never cut short.
        list->setTextElideMode(Qt::ElideNone);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        for (int i = 0; i < child.attribute_count(); ++i) {
            const EntityAttribute* column = child.attributeAt(i);
            // One column can carry references from several relationships. With references 7, 12,
            // 12 and this relationship's id 12, the first is skipped, the second adds the column,
            // and the break keeps the third from listing it twice.
            for (int r = 0; r < column->reference_count; ++r) {
                if (column->reference_relationship[r] != relationship_.id) continue;
                // Giving the list as parent appends the item and makes the list its owner.
                auto* item = new QListWidgetItem(fromModelText(column->physicalName()), list);
                item->setToolTip(item->text());
                break;
            }
        }
    }

    void connectControls() {
        // clicked comes from the user's action and not from setChecked(), so filling the dialog
        // does not run these handlers; initialise() sets the matching enabled state itself.
        connect(radio(ID_NO_NULLS), &QRadioButton::clicked, this, [this] {
            // The choice has to move to Restrict before the button is greyed: a disabled radio
            // button keeps its check mark, and chosenRule() would still return SetNull.
            if (radio(ID_SET_NULL)->isChecked()) radio(ID_RESTRICT)->setChecked(true);
            radio(ID_SET_NULL)->setEnabled(false);
        });
        // This only offers "Set null" again; a choice that was moved to Restrict stays there.
        connect(radio(ID_NULLS_ALLOWED), &QRadioButton::clicked, this,
                [this] { radio(ID_SET_NULL)->setEnabled(true); });
        connect(dialogControl<QPushButton>(this, ID_OK), &QPushButton::clicked, this,
                [this] { store(); });
        connect(dialogControl<QPushButton>(this, ID_CANCEL), &QPushButton::clicked, this,
                [this] { done(0); });
    }

    // Looks at the check marks alone, not at whether a button is enabled.
    std::int16_t chosenRule() const {
        if (radio(ID_SET_NULL)->isChecked()) return SetNull;
        if (radio(ID_CASCADE)->isChecked()) return Cascade;
        return Restrict;
    }

    // Names need not be unique: a foreign key's name may repeat.
    void store() {
        // An empty field keeps the dialog open without a message. The test sees the text as typed,
        // before the right end is trimmed.
        if (name_->text().isEmpty()) return;
        const std::string name = trimmedRight(toModelText(name_->text()));
        const std::string description = modelPlainText(*description_, MAX_DESCRIPTION_LENGTH);
        if (!isValidName(name)) {
            env_.ask({this, MessageIcon::Error, QString::fromLatin1(kIncorrectName)});
            name_->setFocus();
            return;
        }
        // NULL option, rule, name and description go together in one call, after the name has
        // passed its check.
        const EditOutcome changed =
            env_.editor.changeRelationship(relationship_.id, radio(ID_NULLS_ALLOWED)->isChecked(),
                                           chosenRule(), name, description);
        // If the editor does not make the change, the dialog stays open with the entries intact.
        if (changed.done) done(1);
    }

    DialogEnvironment& env_;
    // A reference to the model's own relationship, not a copy, so it must outlive the dialog.
    const Relationship& relationship_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
};

} // namespace

// Returns 1 after a stored change, and 0 on Cancel or when the context's id matches no
// relationship.
int runRelationshipDialog(DialogEnvironment& env) {
    const Relationship* relationship =
        env.editor.model().findRelationship(env.context.relationship_id);
    if (!relationship) return 0;
    RelationshipDialog dialog(env, *relationship);
    return dialog.exec();
}

} // namespace zdm
