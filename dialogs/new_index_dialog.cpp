// "New index" / "Edit index": the name, Unique, and the columns of one index. The left list
// holds the table's columns not in the index, the right list the index's columns in order,
// each with its direction. Nothing reaches the model before Ok, and then all of it at once.
#include "zdm/dialogs/index_dialogs.h"

#include "zdm/edit/model_editor.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace zdm {

namespace {

enum : int {
    ID_OK = 1,
    ID_CANCEL = 2,
    ID_COLUMNS = 4,
    ID_INDEX_COLUMNS = 5,
    ID_UP = 150,
    ID_DOWN = 151,
    ID_ADD = 152,
    ID_REMOVE = 153,
    ID_NAME = 165,
    ID_UNIQUE = 166,
    ID_ASC = 167,
    ID_DESC = 168,
};

const DialogTemplate kIndexTemplate{
    "DLG_NEWINDEX",
    "&New index",
    300,
    180,
    {
        {-1, ControlKind::Static, "Index name", 21, 10, 55, 8},
        {ID_NAME, ControlKind::Edit, "", 80, 10, 90, 12},
        {ID_UNIQUE, ControlKind::CheckBox, "Unique", 190, 10, 50, 12},
        {-1, ControlKind::Static, "List of attributes", 10, 30, 80, 8},
        {ID_COLUMNS, ControlKind::ListBox, "", 10, 40, 80, 130},
        {ID_ADD, ControlKind::PushButton, ">>", 100, 55, 30, 14},
        {ID_REMOVE, ControlKind::PushButton, "<<", 100, 75, 30, 14},
        {-1, ControlKind::Static, "Attributes in index", 140, 30, 80, 8},
        {ID_INDEX_COLUMNS, ControlKind::ListBox, "", 140, 40, 100, 90},
        {ID_ASC, ControlKind::RadioButton, "Asc", 250, 45, 32, 12},
        {ID_DESC, ControlKind::RadioButton, "Desc", 250, 58, 32, 12},
        {ID_UP, ControlKind::PushButton, "Up", 250, 85, 30, 14},
        {ID_DOWN, ControlKind::PushButton, "Down", 250, 102, 30, 14},
        {ID_OK, ControlKind::PushButton, "Ok", 140, 145, 30, 14, STYLE_DEFAULT_BUTTON},
        {ID_CANCEL, ControlKind::PushButton, "Cancel", 180, 145, 30, 14},
    }};

constexpr const char* kIncorrectName =
    "Incorrect name of index\n\n- name can contain only characters A-Z, 0-9 and _";
constexpr const char* kDuplicateName =
    "Duplicate name of index\n\n- index with the same name exists.";
constexpr const char* kIndexStoreFull = "Maximum number of indexes has been exceeded";

// Item data of both lists: the attribute; in the right list also the direction.
constexpr int kAttributeRole = Qt::UserRole;
constexpr int kDescendingRole = Qt::UserRole + 1;

// Works on two lists whose items carry the attribute id, so the lists themselves are the draft of
// the index. A column is in one list at a time: each move takes the item from one and adds a new
// one to the other. store() reads the right list from top to bottom and passes it to the editor.
// For a primary index the set of columns and Unique are locked, while the name, the order and the
// directions can still be changed.
class IndexDialog : public QDialog {
public:
    IndexDialog(DialogEnvironment& env, const Entity& entity, const Index* index)
        : QDialog(env.owner), env_(env), entity_(entity), index_(index) {
        buildDialog(*this, kIndexTemplate, env.scheme);
        placeDialog(*this, parentWidget(), 20, 10);
        name_ = dialogControl<QLineEdit>(this, ID_NAME);
        unique_ = dialogControl<QCheckBox>(this, ID_UNIQUE);
        columns_ = dialogControl<QListWidget>(this, ID_COLUMNS);
        chosen_ = dialogControl<QListWidget>(this, ID_INDEX_COLUMNS);
        asc_ = dialogControl<QRadioButton>(this, ID_ASC);
        desc_ = dialogControl<QRadioButton>(this, ID_DESC);
        // Filling comes before connecting, so the selections made here run no handlers;
        // takeIndexColumns calls showDirection itself for that reason.
        initialise();
        connectControls();
        name_->setFocus();
    }

private:
    bool primary() const { return index_ && (index_->flags & INDEX_PRIMARY); }
    const Model& model() const { return env_.editor.model(); }

    void initialise() {
        name_->setMaxLength(MAX_NAME_LENGTH);
        // All columns of the table start on the left; takeIndexColumns then moves out those
        // already in the index.
        for (int i = 0; i < entity_.attribute_count(); ++i)
            addItem(columns_, entity_.attributeAt(i)->attribute_id, false);
        const QString table = fromModelText(entity_.physical_name);
        if (index_) {
            setWindowTitle(QStringLiteral("Edit index on table:  ") + table);
            unique_->setChecked(index_->flags & INDEX_UNIQUE);
            name_->setText(fromModelText(index_->name));
            if (columns_->count() == 0) return;
            takeIndexColumns();
        } else {
            setWindowTitle(QStringLiteral("New index on table:  ") + table);
            unique_->setChecked(false);
            // An empty index has no column to give a direction to, so both buttons wait for the
            // first addColumn.
            asc_->setChecked(true);
            asc_->setEnabled(false);
            desc_->setEnabled(false);
        }
        if (primary()) {
            for (int id : {ID_ADD, ID_REMOVE})
                dialogControl(this, id)->setEnabled(false);
            unique_->setEnabled(false);
            columns_->setEnabled(false);
            columns_->setCurrentRow(-1);
        } else {
            columns_->setCurrentRow(0);
        }
    }

    // The index's columns that the table has move to the right list, in index order.
    void takeIndexColumns() {
        // For a table with A, B, C and an index on C, A the right list becomes C, A and B stays on
        // the left.
        for (int i = 0; i < index_->column_count; ++i) {
            const int row = rowOf(columns_, index_->column_attribute[i]);
            // Skips a column the table does not have, and also a repeated one, since its first
            // occurrence has already gone from the left list.
            if (row < 0) continue;
            delete columns_->takeItem(row);
            addItem(chosen_, index_->column_attribute[i], index_->column_descending[i] != 0);
        }
        chosen_->setCurrentRow(0);
        showDirection();
    }

    void connectControls() {
        connect(dialogControl<QPushButton>(this, ID_ADD), &QPushButton::clicked, this,
                [this] { addColumn(); });
        connect(columns_, &QListWidget::itemDoubleClicked, this, [this] { addColumn(); });
        connect(dialogControl<QPushButton>(this, ID_REMOVE), &QPushButton::clicked, this,
                [this] { removeColumn(); });
        connect(chosen_, &QListWidget::itemDoubleClicked, this, [this] { removeColumn(); });
        connect(chosen_, &QListWidget::currentRowChanged, this, [this] { showDirection(); });
        // setChecked does not emit clicked, so showDirection can set the buttons without writing
        // back into the item.
        connect(asc_, &QRadioButton::clicked, this, [this] { setDirection(false); });
        connect(desc_, &QRadioButton::clicked, this, [this] { setDirection(true); });
        connect(dialogControl<QPushButton>(this, ID_UP), &QPushButton::clicked, this,
                [this] { moveColumn(-1); });
        connect(dialogControl<QPushButton>(this, ID_DOWN), &QPushButton::clicked, this,
                [this] { moveColumn(+1); });
        connect(dialogControl<QPushButton>(this, ID_OK), &QPushButton::clicked, this,
                [this] { store(); });
        connect(dialogControl<QPushButton>(this, ID_CANCEL), &QPushButton::clicked, this,
                [this] { done(0); });
    }

    // An id the model does not know gets an empty text but keeps its id. The list takes ownership
    // of the item.
    void addItem(QListWidget* list, std::int16_t attribute_id, bool descending) {
        const Attribute* attribute = model().findAttribute(attribute_id);
        auto* item = new QListWidgetItem(fromModelText(attribute ? attribute->physical_name : ""));
        item->setData(kAttributeRole, attribute_id);
        item->setData(kDescendingRole, descending);
        list->addItem(item);
    }

    static int rowOf(const QListWidget* list, std::int16_t attribute_id) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(kAttributeRole).toInt() == attribute_id) return row;
        return -1;
    }

    static std::int16_t attributeAt(const QListWidget* list, int row) {
        return static_cast<std::int16_t>(list->item(row)->data(kAttributeRole).toInt());
    }

    // After taking the entry at `row` from the list: the entry now there, or the new last.
    static void selectNear(QListWidget* list, int row) {
        // Taking row 3 of four entries leaves three, so min(3, 2) selects row 2. An emptied list
        // gives -1, which selects nothing.
        list->setCurrentRow(std::min(row, list->count() - 1));
    }

    // ">>": the selected column joins the end of the index, ascending. At ten columns the
    // index takes no more.
    void addColumn() {
        // A double click on the list gets here as well as the button, so the limit and the primary
        // mark are tested here and not left to the state of the button.
        if (primary() || chosen_->count() >= MAX_INDEX_COLUMNS) return;
        const int row = columns_->currentRow();
        if (row < 0 || !model().findAttribute(attributeAt(columns_, row))) return;
        // Read before the item is deleted, because the id lives in its data.
        const std::int16_t attribute_id = attributeAt(columns_, row);
        delete columns_->takeItem(row);
        selectNear(columns_, row);
        addItem(chosen_, attribute_id, false);
        chosen_->setCurrentRow(chosen_->count() - 1);
        asc_->setEnabled(true);
        desc_->setEnabled(true);
        showDirection();
    }

    // "<<": the selected column goes back to the end of the table's list.
    void removeColumn() {
        // Needed although the button is disabled: the right list stays enabled for a primary index
        // and its double click leads here.
        if (primary()) return;
        const int row = chosen_->currentRow();
        if (row < 0) return;
        const std::int16_t attribute_id = attributeAt(chosen_, row);
        delete chosen_->takeItem(row);
        selectNear(chosen_, row);
        // The direction is dropped, so a column taken out and added again starts ascending.
        addItem(columns_, attribute_id, false);
        columns_->setCurrentRow(columns_->count() - 1);
        if (chosen_->count() == 0) {
            asc_->setChecked(true);
            asc_->setEnabled(false);
            desc_->setEnabled(false);
        } else {
            showDirection();
        }
    }

    void showDirection() {
        // The item holds the direction and the buttons only show it. With no current item they
        // stay as they are.
        const QListWidgetItem* item = chosen_->currentItem();
        if (!item) return;
        (item->data(kDescendingRole).toBool() ? desc_ : asc_)->setChecked(true);
    }

    void setDirection(bool descending) {
        if (QListWidgetItem* item = chosen_->currentItem())
            item->setData(kDescendingRole, descending);
    }

    void moveColumn(int step) {
        const int row = chosen_->currentRow();
        const int to = row + step;
        // Up on the first row and Down on the last fall outside the range and do nothing.
        if (row < 0 || to < 0 || to >= chosen_->count()) return;
        QListWidgetItem* item = chosen_->takeItem(row);
        // The target row counts after the removal, which fits both directions: in A, B, C moving C
        // up takes it out and inserts it at 1 for A, C, B; moving A down also inserts at 1, for B,
        // A, C.
        chosen_->insertItem(to, item);
        // takeItem moved the current row to a neighbour; the moved column is selected again so
        // repeated clicks carry it further.
        chosen_->setCurrentRow(to);
    }

    std::vector<IndexColumn> chosenColumns() const {
        std::vector<IndexColumn> columns;
        for (int row = 0; row < chosen_->count(); ++row)
            columns.push_back(
                {attributeAt(chosen_, row), chosen_->item(row)->data(kDescendingRole).toBool()});
        return columns;
    }

    // Ok: the name checked, then the index stored whole; a refusal changes nothing.
    void store() {
        if (name_->text().isEmpty()) return;
        const std::string name = trimmedRight(toModelText(name_->text()));
        if (!isValidName(name)) return refuse(kIncorrectName);
        if (model().duplicateIndexName(name, index_)) return refuse(kDuplicateName);
        // An index without columns is not stored; Ok then does nothing and the dialog stays open.
        if (chosen_->count() == 0) return;
        if (index_ ? storeChanged(name) : storeNew(name)) done(1);
    }

    // Unique from the box; the key mark and the clustered mark (which only the model file
    // keeps) are not the user's to change here.
    std::uint16_t flags() const {
        // The old Unique bit is masked off so that the box alone decides: a clustered unique index
        // with the box unchecked keeps only the clustered mark.
        const std::uint16_t kept = index_ ? index_->flags & (INDEX_PRIMARY | INDEX_CLUSTERED) : 0;
        return kept | (unique_->isChecked() ? INDEX_UNIQUE : 0);
    }

    bool storeChanged(const std::string& name) {
        // Columns go first: if the editor refuses them, the name and the flags are left as they
        // were.
        if (!env_.editor.setIndexColumns(index_->id, chosenColumns()).done) return false;
        return env_.editor.changeIndex(index_->id, name, flags()).done;
    }

    bool storeNew(const std::string& name) {
        // The columns need an index id, so the index is created first and filled under the id the
        // editor returns.
        const EditOutcome made = env_.editor.createIndex(entity_.id, name, flags());
        if (!made.done) {
            refuse(kIndexStoreFull);
            return false;
        }
        if (env_.editor.setIndexColumns(made.id, chosenColumns()).done) return true;
        // Without this a failed column store would leave an index with no columns in the model.
        env_.editor.deleteIndex(made.id);
        return false;
    }

    void refuse(const char* text) {
        env_.ask({this, MessageIcon::Error, QString::fromLatin1(text)});
        name_->setFocus();
    }

    DialogEnvironment& env_;
    // This and index_ belong to the model, and the dialog only borrows them for as long as it
    // runs.
    const Entity& entity_;
    const Index* index_; // null for a new index
    QLineEdit* name_;
    QCheckBox* unique_;
    QListWidget* columns_;
    QListWidget* chosen_;
    QRadioButton* asc_;
    QRadioButton* desc_;
};

} // namespace

int runIndexDialog(DialogEnvironment& env) {
    const Model& model = env.editor.model();
    // An id that is not found gives null, which makes this a new index on the table of the
    // context.
    const Index* index = model.findIndex(env.context.index_id);
    // An index is edited on its own table.
    const Entity* entity = model.findEntity(index ? index->entity_id : env.context.entity_id);
    // Without a table there is nothing to index; 0 is also what Cancel returns.
    if (!entity) return 0;
    IndexDialog dialog(env, *entity, index);
    return dialog.exec();
}

} // namespace zdm
