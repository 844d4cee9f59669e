// "Indexes": the indexes of one table, each with its columns; the table chosen from a list
// of every table. New, Edit and Delete act at once; Close and Escape only end the dialog.
#include "zdm/dialogs/index_dialogs.h"

#include "zdm/edit/model_editor.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace zdm {

namespace {

// These ids tie the template's entries to the dialogControl lookups in the class, so a control
// needs the same id in both places.
enum : int {
    ID_CLOSE = 3,
    ID_INDEXES = 4,
    ID_TABLES = 6,
    ID_TABLE_NAME = 101,
    ID_NEW = 162,
    ID_EDIT = 163,
    ID_DELETE = 164,
};

// The drop-down lists the tables by physical name, while the read-only field beside it shows the
// logical name of the chosen one.
const DialogTemplate kIndexListTemplate{
    "DLG_INDEXY",
    "Indexes",
    330,
    140,
    {
        {-1, ControlKind::Static, "Table", 10, 11, 40, 8},
        {ID_TABLES, ControlKind::ComboBox, "", 55, 10, 110, 142, STYLE_SORT},
        {ID_TABLE_NAME, ControlKind::Edit, "", 175, 10, 90, 12, STYLE_READ_ONLY},
        {ID_INDEXES, ControlKind::ListBox, "", 10, 30, 310, 84},
        {ID_CLOSE, ControlKind::PushButton, "&Close", 30, 120, 60, 14},
        {ID_EDIT, ControlKind::PushButton, "&Edit index", 100, 120, 60, 14},
        {ID_NEW, ControlKind::PushButton, "&New index", 170, 120, 60, 14},
        {ID_DELETE, ControlKind::PushButton, "&Delete index", 240, 120, 60, 14},
    }};

constexpr int kIdRole = Qt::UserRole;

class IndexListDialog : public QDialog {
public:
    IndexListDialog(DialogEnvironment& env, std::int16_t entity_id)
        : QDialog(env.owner), env_(env) {
        buildDialog(*this, kIndexListTemplate, env.scheme);
        placeDialog(*this, parentWidget(), 20, 10);
        tables_ = dialogControl<QComboBox>(this, ID_TABLES);
        indexes_ = dialogControl<QListWidget>(this, ID_INDEXES);
        delete_ = dialogControl<QPushButton>(this, ID_DELETE);
        indexes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        fillTables(entity_id);
        showTable(0);
        connectControls();
        tables_->setFocus();
    }

private:
    const Model& model() const { return env_.editor.model(); }

    // Every table by its physical name, in name order (letter case ignored).
    void fillTables(std::int16_t entity_id) {
        std::vector<const Entity*> entities;
        for (int i = 0; i < model().entityCount(); ++i)
            entities.push_back(model().entityAt(i));
        // The sort is stable, so tables whose names differ only in letter case keep their model
        // order.
        std::stable_sort(entities.begin(), entities.end(), [](const Entity* a, const Entity* b) {
            return compareIgnoreCase(a->physical_name, b->physical_name) < 0;
        });
        for (const Entity* entity : entities)
            tables_->addItem(fromModelText(entity->physical_name), entity->id);
        // findData gives -1 for an id that is not in the list, and the maximum turns that into 0,
        // the first table.
        tables_->setCurrentIndex(std::max(0, tables_->findData(entity_id)));
    }

    // 0 when the model has no tables: the current data is then an invalid QVariant, which converts
    // to 0.
    std::int16_t currentEntity() const {
        return static_cast<std::int16_t>(tables_->currentData().toInt());
    }

    // 0 stands for no selection.
    std::int16_t selectedIndex() const {
        const QListWidgetItem* item = indexes_->currentItem();
        return item ? static_cast<std::int16_t>(item->data(kIdRole).toInt()) : 0;
    }

    void connectControls() {
        connect(tables_, &QComboBox::currentIndexChanged, this, [this] { showTable(0); });
        connect(indexes_, &QListWidget::currentRowChanged, this, [this] { updateDelete(); });
        connect(indexes_, &QListWidget::itemDoubleClicked, this, [this] { editIndex(); });
        connect(dialogControl<QPushButton>(this, ID_CLOSE), &QPushButton::clicked, this,
                [this] { done(1); });
        connect(dialogControl<QPushButton>(this, ID_EDIT), &QPushButton::clicked, this,
                [this] { editIndex(); });
        connect(dialogControl<QPushButton>(this, ID_NEW), &QPushButton::clicked, this,
                [this] { newIndex(); });
        connect(delete_, &QPushButton::clicked, this, [this] { deleteIndex(); });
    }

    // The current table's name and its indexes that have columns, in store order; the
    // entry at `position` selected (the last one when the list is shorter).
    void showTable(int position) {
        const Entity* entity = model().findEntity(currentEntity());
        dialogControl<QLineEdit>(this, ID_TABLE_NAME)
            ->setText(entity ? fromModelText(entity->logical_name) : QString());
        indexes_->clear();
        if (entity) {
            for (const Index* index : model().indexesOf(entity)) {
                // Rows are therefore not store positions; the id kept in each item is what
                // identifies its index.
                if (index->column_count <= 0) continue;
                const std::string text =
                    index->name + "   (" + model().indexColumnList(index) + ")";
                // Passing the list as parent appends the item and hands over its ownership.
                auto* item = new QListWidgetItem(fromModelText(text), indexes_);
                item->setData(kIdRole, index->id);
            }
        }
        // With position 2 and two entries left, min(2, 1) selects row 1. An empty list keeps no
        // current row.
        if (indexes_->count() > 0)
            indexes_->setCurrentRow(std::min(position, indexes_->count() - 1));
        // Called directly as well, since the first showTable runs before currentRowChanged is
        // connected.
        updateDelete();
    }

    // The primary-key index cannot be deleted; without a selection the button stays as it is.
    void updateDelete() {
        const Index* index = model().findIndex(selectedIndex());
        if (index) delete_->setEnabled(!(index->flags & INDEX_PRIMARY));
    }

    void openIndexDialog(std::int16_t index_id) {
        DialogEnvironment inner =
            env_.inner(this, {.entity_id = currentEntity(), .index_id = index_id});
        runIndexDialog(inner);
    }

    void newIndex() {
        if (!currentEntity()) return;
        openIndexDialog(0);
        // The count is taken before the refill: with 3 entries it is 3, the row of the fourth once
        // stored. After Cancel there are still 3, and showTable selects row 2, the last.
        showTable(indexes_->count()); // the new index is the last one
    }

    // Reached by the button and by a double click. The primary-key index is let through, as it may
    // be renamed and reordered.
    void editIndex() {
        const std::int16_t index_id = selectedIndex();
        if (!index_id) return;
        const int position = indexes_->currentRow();
        openIndexDialog(index_id);
        showTable(position);
    }

    // At once, without a question.
    void deleteIndex() {
        const Index* index = model().findIndex(selectedIndex());
        // Tested again here because updateDelete leaves the button unchanged when nothing is
        // selected, so a click can arrive without an index.
        if (!index || (index->flags & INDEX_PRIMARY)) return;
        // Read before the refill clears the list; the entry after the deleted one moves up into
        // this row and becomes selected.
        const int position = indexes_->currentRow();
        env_.editor.deleteIndex(index->id);
        showTable(position);
    }

    DialogEnvironment& env_;
    QComboBox* tables_;
    QListWidget* indexes_;
    QPushButton* delete_;
};

} // namespace

int runIndexListDialog(DialogEnvironment& env) {
    const std::int16_t entity_id = env.context.entity_id;
    IndexListDialog dialog(env, entity_id);
    return dialog.exec();
}

} // namespace zdm
