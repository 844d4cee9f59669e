/*
 * Lets the user list dimensions with their tables and turns them into a star schema in the model.
 * The dimensions live in a vector in the dialog, the left list mirrors it row by row, and the
 * right list is rebuilt from whichever dimension is selected. Add and delete change the vector and
 * the lists together, and Ok hands the whole vector to the editor in one call. Until then the
 * model is untouched, so Cancel has nothing to undo.
 */
#include "zdm/dialogs/multidim_dialog.h"

#include "zdm/edit/model_editor.h"
#include "zdm/multidim.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/message_texts.h"
#include "zdm/ui/model_text.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace zdm {

namespace {

enum : int {
    ID_DIMENSIONS = 240,
    ID_ADD_DIMENSION = 241,
    ID_DELETE_DIMENSION = 242,
    ID_TABLES = 243,
    ID_ADD_TABLE = 244,
    ID_DELETE_TABLE = 245,
    ID_DIMENSION_NAME = 246,
    ID_TABLE_NAME = 102,
};

const DialogTemplate kMultidimDialog{
    "DLG_MULTIDIM",
    "Multidim",
    260,
    165,
    {
        {-1, ControlKind::Static, "Dimension list", 10, 10, 90, 8},
        {ID_DIMENSIONS, ControlKind::ListBox, "", 10, 23, 90, 80},
        {ID_DIMENSION_NAME, ControlKind::Edit, "", 10, 110, 90, 12},
        {ID_ADD_DIMENSION, ControlKind::PushButton, "Add dimension", 10, 125, 90, 14},
        {ID_DELETE_DIMENSION, ControlKind::PushButton, "Delete dimension", 10, 140, 90, 14},
        {-1, ControlKind::Static, "Table list", 110, 10, 90, 8},
        {ID_TABLES, ControlKind::ListBox, "", 110, 23, 90, 80},
        {ID_TABLE_NAME, ControlKind::Edit, "", 110, 110, 90, 12},
        {ID_ADD_TABLE, ControlKind::PushButton, "Add table", 110, 125, 90, 14},
        {ID_DELETE_TABLE, ControlKind::PushButton, "Delete table", 110, 140, 90, 14},
        {1, ControlKind::PushButton, "Ok", 220, 23, 30, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 220, 43, 30, 14},
    }};

// The row to select after the one at `row` went from a list of `count` rows: the row now at
// that place, else the new last one (-1 for an empty list).
int rowAfterRemoval(int row, int count) {
    return std::min(row, count - 1);
}

// The dialog keeps the dimensions (list 240, row i is dimensions_[i]) and shows the tables
// of the selected one in list 243.
class MultidimDialog : public QDialog {
public:
    explicit MultidimDialog(DialogEnvironment& env) : QDialog(env.owner), env_(env) {
        buildDialog(*this, kMultidimDialog, env.scheme);
        placeDialog(*this, env.owner, 18, 18);
        dimension_list_ = dialogControl<QListWidget>(this, ID_DIMENSIONS);
        table_list_ = dialogControl<QListWidget>(this, ID_TABLES);
        dimension_name_ = dialogControl<QLineEdit>(this, ID_DIMENSION_NAME);
        table_name_ = dialogControl<QLineEdit>(this, ID_TABLE_NAME);
        dimension_name_->setMaxLength(MAX_MULTIDIM_NAME_LENGTH);
        table_name_->setMaxLength(MAX_MULTIDIM_NAME_LENGTH);
        // A click changes the selection after the current row: the list follows the selection.
        connect(dimension_list_, &QListWidget::itemSelectionChanged, this, [this] {
            showTables();
            clearEdits();
            table_name_->setFocus();
        });
        onButton(*this, ID_ADD_DIMENSION, [this] { addDimension(); });
        onButton(*this, ID_DELETE_DIMENSION, [this] { deleteDimension(); });
        onButton(*this, ID_ADD_TABLE, [this] { addTable(); });
        onButton(*this, ID_DELETE_TABLE, [this] { deleteTable(); });
        onButton(*this, 1, [this] { generate(); });
        endOnButton(*this, 2, 0);
        dimension_name_->setFocus();
    }

protected:
    // Enter in a name edit adds what it holds; elsewhere it presses the focused push button,
    // else Ok.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Other keys, and Enter with a modifier, keep the handling of QDialog, such as Escape
        // closing the dialog.
        if (!enter || event->modifiers() != Qt::NoModifier) return QDialog::keyPressEvent(event);
        QWidget* focused = focusWidget();
        int button = 1;
        if (focused == dimension_name_)
            button = ID_ADD_DIMENSION;
        else if (focused == table_name_)
            button = ID_ADD_TABLE;
        else if (auto* pressed = qobject_cast<QPushButton*>(focused))
            return pressed->click();
        // click() acts as a mouse click does, so Enter runs the same handler with the same checks.
        // With focus in a list, button is still 1 and Enter means Ok.
        dialogControl<QPushButton>(this, button)->click();
    }

private:
    // The row of the list's selected entry, or -1.
    static int selectedRow(const QListWidget& list) {
        const QList<QListWidgetItem*> selected = list.selectedItems();
        return selected.isEmpty() ? -1 : list.row(selected.first());
    }

    // The selected dimension, or null.
    MultidimDimension* selectedDimension() {
        // The pointer goes into dimensions_ and is valid only until the vector next grows or
        // shrinks, so callers fetch it anew each time. The upper bound covers moments when the
        // list has more rows than the vector.
        const int row = selectedRow(*dimension_list_);
        return row >= 0 && row < static_cast<int>(dimensions_.size()) ? &dimensions_[row] : nullptr;
    }

    void showTables() {
        table_list_->clear();
        if (const MultidimDimension* dimension = selectedDimension())
            for (const std::string& table : dimension->tables)
                table_list_->addItem(fromModelText(table));
    }

    void clearEdits() {
        dimension_name_->clear();
        table_name_->clear();
    }

    // Shows why a name was not accepted and returns to its edit. The text is left in place so the
    // user can correct it.
    void refuse(const std::string& message, QLineEdit* edit) {
        env_.ask({this, MessageIcon::Error, fromModelText(message)});
        edit->setFocus();
    }

    void addDimension() {
        // A name of blanks only counts as empty.
        const QString name = dimension_name_->text().trimmed();
        if (name.isEmpty() || dimensions_.size() >= MAX_MULTIDIM_DIMENSIONS) return;
        const std::string refusal = checkMultidimDimensionName(dimensions_, toModelText(name));
        if (!refusal.empty()) return refuse(refusal, dimension_name_);
        // The vector grows before the list: selecting the new row runs the selection handler, and
        // selectedDimension must already find an entry at that row.
        dimensions_.push_back({toModelText(name), {}});
        dimension_list_->addItem(name);
        dimension_list_->setCurrentRow(dimension_list_->count() - 1);
        showTables();
        clearEdits();
        // The selection handler has moved the focus to the table name; this brings it back so
        // several dimensions can be typed one after another.
        dimension_name_->setFocus();
    }

    void deleteDimension() {
        const int row = selectedRow(*dimension_list_);
        if (row < 0) return;
        dimensions_.erase(dimensions_.begin() + row);
        {
            // Taking the item moves the selection, which would run the handler in the middle of
            // the removal. takeItem also gives up ownership, so the item must be deleted here.
            const QSignalBlocker quiet(dimension_list_);
            delete dimension_list_->takeItem(row);
        }
        // With three rows, deleting row 2 leaves two, so min(2, 1) selects row 1; deleting row 0
        // selects the new row 0. Deleting the only row gives -1.
        const int next = rowAfterRemoval(row, dimension_list_->count());
        dimension_list_->setCurrentRow(next);
        if (next < 0) dimension_list_->clearSelection();
        // Called directly because setCurrentRow sends no signal when the selection is already on
        // that row, and the old tables would stay on show.
        showTables();
        clearEdits();
        dimension_name_->setFocus();
    }

    void addTable() {
        const std::string name = toModelText(table_name_->text());
        // The check gets all dimensions, not just the selected one, and runs before the selection
        // is looked at, so a bad name is reported even when no dimension is selected.
        const std::string refusal = checkMultidimTableName(dimensions_, name);
        if (!refusal.empty()) return refuse(refusal, table_name_);
        MultidimDimension* dimension = selectedDimension();
        if (!dimension) return;
        if (dimension->tables.size() < MAX_MULTIDIM_TABLES) {
            dimension->tables.push_back(name);
            table_list_->addItem(fromModelText(name));
        }
        table_name_->clear();
        table_name_->setFocus();
    }

    void deleteTable() {
        MultidimDimension* dimension = selectedDimension();
        const int row = selectedRow(*table_list_);
        if (!dimension || row < 0 || row >= static_cast<int>(dimension->tables.size())) return;
        dimension->tables.erase(dimension->tables.begin() + row);
        // The list is rebuilt from the vector, which drops its selection; the next row is
        // therefore worked out from the new count.
        showTables();
        const int next = rowAfterRemoval(row, table_list_->count());
        if (next >= 0) table_list_->setCurrentRow(next);
        table_name_->setFocus();
    }

    void generate() {
        const EditOutcome made = env_.editor.generateStarSchema(dimensions_);
        if (!made.done) {
            // Only a model without room for the whole star gets here; nothing was added.
            env_.ask({this, MessageIcon::Error, QString::fromLatin1(texts::kTooManyTables)});
            // The dialog stays open with its lists intact, so the user can remove tables and try
            // again.
            return;
        }
        done(1);
    }

    DialogEnvironment& env_;
    std::vector<MultidimDimension> dimensions_;
    QListWidget* dimension_list_ = nullptr;
    QListWidget* table_list_ = nullptr;
    QLineEdit* dimension_name_ = nullptr;
    QLineEdit* table_name_ = nullptr;
};

} // namespace

int runMultidimDialog(DialogEnvironment& env) {
    MultidimDialog dialog(env);
    return dialog.exec();
}

} // namespace zdm
