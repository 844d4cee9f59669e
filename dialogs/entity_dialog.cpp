/*
 * Lets the user edit one entity in a modal dialog: its names, its description and its list of
 * columns. Column changes go to the model through the editor as they are made, while names and
 * description are written only when Close accepts them. After a change the grid is shown from the
 * model again, so that a row position stays a column position. Notifications from the grid drive
 * the button states and the flag changes; deleting, moving and changing a rolename act on the
 * selected row.
 */
#include "zdm/dialogs/entity_dialog.h"

#include "zdm/dialogs/attribute_repository_dialog.h"
#include "zdm/dialogs/dialog_grid.h"
#include "zdm/dialogs/grid_control.h"
#include "zdm/edit/model_editor.h"
#include "zdm/text.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"
#include "zdm/ui/plain_text_edit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>

namespace zdm {

namespace {

enum ControlId {
    ID_CLOSE = 3,
    ID_GRID = 8,
    ID_LOGICAL_NAME = 101,
    ID_PHYSICAL_NAME = 102,
    ID_DESCRIPTION = 103,
    ID_NEW = 130,
    ID_DELETE = 131,
    ID_ROLENAME = 132,
    ID_UP = 150,
    ID_DOWN = 151,
};

// Cells and toggle notifications are addressed by these ids and not by position, so the optional
// WD column can stand between NN and the parent columns without shifting anything.
enum GridColumnId {
    COL_ID = 1,
    COL_LOGICAL = 2,
    COL_PHYSICAL = 3,
    COL_TYPE = 4,
    COL_PK = 5,
    COL_FK = 6,
    COL_NN = 7,
    COL_WD = 8,
    COL_PARENT_ID = 9,
    COL_PARENT_LOGICAL = 10,
    COL_PARENT_PHYSICAL = 11,
};

const DialogTemplate kEntityDialog{
    "DLG_ENTITA",
    "Edit entity",
    400,
    250,
    {
        {-1, ControlKind::Static, "&Logical name of entity", 5, 5, 160, 8},
        {ID_LOGICAL_NAME, ControlKind::Edit, "", 5, 15, 160, 12},
        {-1, ControlKind::Static, "Physical name of table", 175, 5, 145, 8},
        {ID_PHYSICAL_NAME, ControlKind::Edit, "", 175, 15, 145, 12},
        {-1, ControlKind::Static, "Entity description", 5, 31, 200, 8},
        {ID_DESCRIPTION, ControlKind::MultiLineEdit, "", 5, 41, 390, 33},
        {ID_NEW, ControlKind::PushButton, "&New...", 5, 82, 70, 14},
        {ID_DELETE, ControlKind::PushButton, "&Delete", 80, 82, 70, 14},
        {ID_ROLENAME, ControlKind::PushButton, "Change rolename", 155, 82, 70, 14},
        {ID_UP, ControlKind::PushButton, "Up", 330, 82, 30, 14},
        {ID_DOWN, ControlKind::PushButton, "Down", 365, 82, 30, 14},
        {ID_CLOSE, ControlKind::PushButton, "&Close", 340, 14, 55, 14},
    }};

// The WD column is there only for SQLBase, between NN and Par.ID.
constexpr GridColumn kColumnsToNn[] = {
    {COL_ID, "Atr ID", 7, 0},
    {COL_LOGICAL, "Logical name", 25, 0},
    {COL_PHYSICAL, "Physical name", 20, 0},
    {COL_TYPE, "Datatype", 16, 0},
    {COL_PK, "PK", 4, GRID_CHECKBOX},
    {COL_FK, "FK", 4, GRID_CHECKBOX | GRID_READONLY},
    {COL_NN, "NN", 4, GRID_CHECKBOX},
};
constexpr GridColumn kWdColumn[] = {{COL_WD, "WD", 4, GRID_CHECKBOX}};
constexpr GridColumn kParentColumns[] = {
    {COL_PARENT_ID, "Par.ID", 7, 0},
    {COL_PARENT_LOGICAL, "Parent logical name", 25, 0},
    {COL_PARENT_PHYSICAL, "Parent physical name", 20, 0},
};

constexpr const char* kDuplicateAttribute =
    "Duplicate attribute in table\n\n- this attribute has been already used in this table.";
constexpr const char* kIncorrectTableName =
    "Incorrect physical name of table\n\n- name can contain only characters A-Z, 0-9 and _";
constexpr const char* kDuplicateEntityName =
    "Duplicate logical name of entity\n\n- entity with the same name exists.";
constexpr const char* kDuplicateTableName =
    "Duplicate physical name of table\n\n- table with the same name exists.";

// Building a std::string from a null pointer is undefined, so null becomes an empty string here.
std::string text(const char* cp1250) {
    return cp1250 ? std::string(cp1250) : std::string();
}

// The cells of one column: the repository attribute, the flags, the parent attribute.
void showColumn(GridRow& row, const EntityAttribute& column, const Model& model, bool sql_base) {
    // A column whose attribute is not found still gets its row, with id and flags but empty name
    // and type cells.
    const Attribute* attribute = model.findAttribute(column.attribute_id);
    row.setText(COL_ID, std::to_string(column.attribute_id));
    row.setText(COL_LOGICAL, attribute ? attribute->logical_name : "");
    row.setText(COL_PHYSICAL, attribute ? attribute->physical_name : "");
    row.setText(COL_TYPE, attribute ? attribute->data_type_text : "");
    // The cell receives the masked bit itself, which need not be 1, so code that reads a checkbox
    // tests it for nonzero.
    row.setInt(COL_PK, column.flags & PK);
    row.setInt(COL_FK, column.flags & FK);
    row.setInt(COL_NN, column.flags & NN);
    // A key column is always NOT NULL; WITH DEFAULT needs NOT NULL.
    row.setReadOnly(COL_NN, column.flags & PK);
    if (sql_base) {
        row.setInt(COL_WD, column.flags & WD);
        row.setReadOnly(COL_WD, !(column.flags & NN));
    }
    // Only a positive parent_id counts as derived. The flag also keeps the parent lookups below
    // from being called with a null attribute.
    const bool derived = attribute && attribute->parent_id > 0;
    row.setText(COL_PARENT_ID, derived ? std::to_string(attribute->parent_id) : "");
    row.setText(COL_PARENT_LOGICAL, derived ? text(model.parentLogicalName(attribute)) : "");
    row.setText(COL_PARENT_PHYSICAL, derived ? text(model.parentPhysicalName(attribute)) : "");
}

// A name as Close reads it: at most 30 characters, without trailing blanks and line breaks.
std::string nameOf(const QLineEdit& edit) {
    // The cut comes before the trimming, so a blank that becomes the last character through the
    // cut is removed too.
    return trimmedRight(toModelText(edit.text().left(MAX_NAME_LENGTH)));
}

// Keeps the id of the entity and looks the entity up at each use, so nothing here relies on an
// entity pointer staying valid across edits.
class EntityDialog {
public:
    EntityDialog(DialogEnvironment& env, const DialogOpener& dialogs, std::int16_t entity_id)
        : env_(env), dialogs_(dialogs), entity_id_(entity_id),
          sql_base_(env.editor.model().stamp.db_server == DB_SQLBASE), dialog_(env.owner) {
        // build must come first, because show fills the controls and the grid that build creates.
        // The entity is dereferenced without a test, so the id has to be checked before
        // construction, as runEntityDialog does.
        build();
        show(*entity());
    }

    int run() { return dialog_.exec(); }

private:
    const Model& model() const { return env_.editor.model(); }
    const Entity* entity() const { return model().findEntity(entity_id_); }
    QPushButton* button(int id) const { return dialogControl<QPushButton>(&dialog_, id); }
    QLineEdit* edit(int id) const { return dialogControl<QLineEdit>(&dialog_, id); }
    QPlainTextEdit* description() const {
        return dialogControl<QPlainTextEdit>(&dialog_, ID_DESCRIPTION);
    }

    void build();
    void createGrid();
    void show(const Entity& entity);
    void fill();
    void showRow(int position);
    void rowsChanged(int select);
    void updateButtons();
    void toggled(int column);
    void addColumn();
    void deleteColumn();
    void move(int step);
    void changeRolename();
    void close();
    int pickAttribute(std::int16_t family);
    void error(const char* message);

    DialogEnvironment& env_;
    const DialogOpener& dialogs_;
    const std::int16_t entity_id_;
    // Read once at construction. The grid has a WD column only when this is set, so reads and
    // writes of WD cells are guarded by it.
    const bool sql_base_;
    QDialog dialog_;
    // Set by createGrid; the grid is a child of dialog_, which deletes it.
    GridControl* grid_ = nullptr;
};

void EntityDialog::build() {
    buildDialog(dialog_, kEntityDialog, env_.scheme);
    placeDialog(dialog_, env_.owner, 30, 30);
    edit(ID_LOGICAL_NAME)->setMaxLength(MAX_NAME_LENGTH);
    edit(ID_PHYSICAL_NAME)->setMaxLength(MAX_NAME_LENGTH);
    description()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid is placed from the geometry of the New button, so the template has to be built
    // before this call.
    createGrid();
    QObject::connect(button(ID_NEW), &QPushButton::clicked, &dialog_, [this] { addColumn(); });
    QObject::connect(button(ID_DELETE), &QPushButton::clicked, &dialog_,
                     [this] { deleteColumn(); });
    QObject::connect(button(ID_ROLENAME), &QPushButton::clicked, &dialog_,
                     [this] { changeRolename(); });
    QObject::connect(button(ID_UP), &QPushButton::clicked, &dialog_, [this] { move(-1); });
    QObject::connect(button(ID_DOWN), &QPushButton::clicked, &dialog_, [this] { move(1); });
    QObject::connect(button(ID_CLOSE), &QPushButton::clicked, &dialog_, [this] { close(); });
}

// Below "&New...": from its left edge to the same margin on the right, 6 pixels under it,
// down to 8 pixels above the bottom.
void EntityDialog::createGrid() {
    const QRect anchor = button(ID_NEW)->geometry();
    // QRect::bottom() is the last row of pixels inside the button, hence the 1. A button at y 100
    // with height 20 has its bottom at 119, so the grid starts at 126; in a dialog 400 high it
    // then gets 266 pixels and ends at 392.
    const int top = anchor.bottom() + 1 + 6;
    grid_ = GridControl::create(&dialog_, ID_GRID, anchor.left(), top,
                                dialog_.width() - 2 * anchor.left(), dialog_.height() - 8 - top);
    addGridColumns(*grid_, kColumnsToNn);
    if (sql_base_) addGridColumns(*grid_, kWdColumn);
    addGridColumns(*grid_, kParentColumns);
    setDialogStripes(*grid_, env_.scheme);
    // The connection is direct, so both handlers run inside the grid call that emitted the signal,
    // after the grid's own state has changed.
    QObject::connect(grid_, &GridControl::gridNotify, &dialog_, [this](int code, int, int column) {
        if (code == GRID_SELCHANGE) updateButtons();
        if (code == WM_GRID_TOGGLED) toggled(column);
    });
}

void EntityDialog::show(const Entity& entity) {
    fill();
    grid_->select(0);
    // Called here as well, so that the buttons are right even if selecting the first row reports
    // no change, as may happen with an entity without columns.
    updateButtons();
    edit(ID_LOGICAL_NAME)->setText(fromModelText(entity.logical_name));
    edit(ID_PHYSICAL_NAME)->setText(fromModelText(entity.physical_name));
    description()->setPlainText(fromModelLines(entity.description));
    limitModelPlainText(*description(), MAX_DESCRIPTION_LENGTH);
    edit(ID_LOGICAL_NAME)->setFocus();
}

// One row per column of the entity, in its order: row positions are column positions.
void EntityDialog::fill() {
    // The selection is left to the callers: each of them selects a row after the refill.
    grid_->clearRows();
    const Entity* shown = entity();
    for (int position = 0; shown && position < shown->attribute_count(); ++position)
        if (GridRow* row = grid_->addRow())
            showColumn(*row, *shown->attributeAt(position), model(), sql_base_);
    grid_->invalidate();
}

// Rewrites the cells of one row from the model and leaves repainting to the caller, which
// invalidates the grid once after its last row. A position missing on either side is passed over.
void EntityDialog::showRow(int position) {
    const EntityAttribute* column = entity() ? entity()->attributeAt(position) : nullptr;
    GridRow* row = grid_->row(position);
    if (column && row) showColumn(*row, *column, model(), sql_base_);
}

// After a change that may have moved or added columns elsewhere (a self-join carries its own
// key into itself): the whole grid again when the rows no longer match the columns.
void EntityDialog::rowsChanged(int select) {
    if (grid_->rowCount() != entity()->attribute_count()) {
        fill();
    } else {
        for (int position = 0; position < grid_->rowCount(); ++position)
            showRow(position);
    }
    // The wanted row may be gone by now: asking for row 5 when 5 rows are left selects row 4, and
    // an empty grid gives -1.
    grid_->select(std::min(select, grid_->rowCount() - 1));
    grid_->invalidate();
}

void EntityDialog::updateButtons() {
    // Delete and rolename exclude each other: a migrated foreign key column can only change its
    // rolename, any other column can only be deleted. Without a selected column both are disabled.
    const EntityAttribute* column = entity()->attributeAt(grid_->selectedRow());
    const bool migrated = column && (column->flags & FK);
    button(ID_DELETE)->setEnabled(column && !migrated);
    button(ID_ROLENAME)->setEnabled(migrated);
}

// The box has already flipped when this runs. Dependent boxes are first adjusted in the grid, then
// the flags are collected from the boxes and offered to the editor, and at the end the row is
// shown from the model again, whether the change was accepted or not.
void EntityDialog::toggled(int column) {
    const int position = grid_->selectedRow();
    const EntityAttribute* shown = entity()->attributeAt(position);
    if (!shown) return;
    if (column == COL_PK) {
        // Checking PK checks NN and locks it, and opens WD for editing. Clearing PK unlocks NN but
        // leaves it checked, so the column stays NOT NULL until the user clears that box as well.
        const bool key = grid_->selInt(COL_PK);
        if (key) grid_->setSelInt(COL_NN, 1);
        grid_->setSelReadOnly(COL_NN, key);
        if (key && sql_base_) grid_->setSelReadOnly(COL_WD, 0);
    } else if (column == COL_NN && sql_base_) {
        // Clearing NN also clears and locks WD, so that WITH DEFAULT is not sent on without NOT
        // NULL.
        const bool not_null = grid_->selInt(COL_NN);
        grid_->setSelReadOnly(COL_WD, !not_null);
        if (!not_null) grid_->setSelInt(COL_WD, 0);
    } else if (column != COL_NN && column != COL_WD) {
        return;
    }
    // FK comes from the model and not from the grid, because migration is not the user's choice
    // here. A foreign key column whose PK box was just checked goes out as FK, PK and NN together,
    // plus WD if that box is checked.
    std::uint16_t flags = shown->flags & FK;
    if (grid_->selInt(COL_PK)) flags |= PK;
    if (grid_->selInt(COL_NN)) flags |= NN;
    if (sql_base_ && grid_->selInt(COL_WD)) flags |= WD;
    const EditOutcome changed = env_.editor.setColumnFlags(entity_id_, position, flags);
    // A refused change shows the column as the model still has it.
    const int now = changed.done ? changed.position : position;
    // One row is enough only if the column kept its place and the number of columns is unchanged.
    // If position 5 comes back as 2, rows 2 to 5 no longer match their columns, so the grid is
    // refilled and the selection follows the column to row 2.
    if (now == position && grid_->rowCount() == entity()->attribute_count()) {
        showRow(position);
        grid_->invalidate();
    } else {
        fill();
        grid_->select(now);
    }
}

// Runs the repository as a picker and turns every unusable answer into ATRREP_NONE: no picker set,
// a value of zero or less, or one above INT16_MAX. The upper bound lets callers cast to int16_t
// without loss; 40000 would otherwise wrap to -25536.
int EntityDialog::pickAttribute(std::int16_t family) {
    // The repository belongs to this dialog: it is placed from its corner and goes with it.
    DialogEnvironment inner = env_.inner(&dialog_, {.attribute_id = family});
    const int picked = dialogs_.pick_attribute ? dialogs_.pick_attribute(inner) : ATRREP_NONE;
    return picked > 0 && picked <= INT16_MAX ? picked : ATRREP_NONE;
}

void EntityDialog::addColumn() {
    const int picked = pickAttribute(0);
    if (picked == ATRREP_NONE) return;
    const auto attribute_id = static_cast<std::int16_t>(picked);
    // Tested before the editor is asked, so that the user gets a message for this case.
    if (model().findEntityAttribute(entity(), attribute_id)) return error(kDuplicateAttribute);
    // The entity's limit of columns refuses silently.
    if (!env_.editor.addColumn(entity_id_, attribute_id, 0).done) return;
    fill();
    grid_->select(grid_->rowCount() - 1);
}

void EntityDialog::deleteColumn() {
    const int position = grid_->selectedRow();
    const EntityAttribute* column = entity()->attributeAt(position);
    // The same rule as in updateButtons, applied again at the point of change: no column or a
    // migrated one means nothing is removed.
    if (!column || (column->flags & FK)) return;
    if (!env_.editor.removeColumn(entity_id_, position).done) return;
    // Exactly one column fewer means that only this one went, and deleting its row keeps the rest
    // aligned. Any other count means the removal affected further columns of this entity. With 8
    // rows shown, 7 remaining columns take the short path and 6 lead to a refill.
    if (grid_->rowCount() - 1 == entity()->attribute_count()) {
        grid_->deleteRow(position);
        grid_->invalidate();
    } else {
        rowsChanged(position);
    }
}

void EntityDialog::move(int step) {
    const int position = grid_->selectedRow();
    // The key block stays first: the editor refuses a move across its border.
    if (!env_.editor.moveColumn(entity_id_, position, step).done) return;
    // The step is -1 or 1, so a completed move exchanges two neighbours. Rewriting those two rows
    // is enough, and the selection follows the moved column.
    showRow(position);
    showRow(position + step);
    grid_->select(position + step);
    grid_->invalidate();
}

void EntityDialog::changeRolename() {
    const int position = grid_->selectedRow();
    const EntityAttribute* column = entity()->attributeAt(position);
    if (!column || !(column->flags & FK)) return;
    const int picked = pickAttribute(Model::familyRootOfColumn(column));
    if (picked == ATRREP_NONE) return;
    const auto attribute_id = static_cast<std::int16_t>(picked);
    // The picker may have led to changes in the model, so the pointer taken before it is not used
    // again. If the position no longer has a column, the grid is only brought up to date.
    column = entity()->attributeAt(position);
    if (!column) return rowsChanged(position);
    if (attribute_id != column->attribute_id) {
        // One attribute is one column of a table.
        if (model().findEntityAttribute(entity(), attribute_id)) return error(kDuplicateAttribute);
        env_.editor.changeRolename(entity_id_, position, attribute_id);
    }
    // Runs even when the same attribute was picked, so that changes made to attributes in the
    // meantime show up in the rows.
    rowsChanged(position);
}

// The checks run in order and the first failure returns with the dialog still open and the names
// and description unwritten. Only when all pass does the editor get the new values, and the dialog
// ends with result 1.
void EntityDialog::close() {
    const std::string logical_name = nameOf(*edit(ID_LOGICAL_NAME));
    const std::string physical_name = nameOf(*edit(ID_PHYSICAL_NAME));
    // Names of blanks only are as empty as no names.
    if (logical_name.empty() || physical_name.empty()) return;
    const std::string about = modelPlainText(*description(), MAX_DESCRIPTION_LENGTH);
    if (!isValidName(physical_name)) return error(kIncorrectTableName);
    // The result tells which name collides: 1 for the logical name, 2 for the physical one.
    switch (model().duplicateEntityName(logical_name, physical_name, entity())) {
    case 1:
        return error(kDuplicateEntityName);
    case 2:
        return error(kDuplicateTableName);
    default:
        break;
    }
    env_.editor.changeEntity(entity_id_, logical_name, physical_name, about);
    dialog_.done(1);
}

void EntityDialog::error(const char* message) {
    MessageRequest request;
    request.owner = &dialog_;
    request.icon = MessageIcon::Error;
    request.text = fromModelText(message);
    env_.ask(request);
}

} // namespace

int runEntityDialog(DialogEnvironment& env, const DialogOpener& dialogs) {
    const std::int16_t entity_id = env.context.entity_id;
    // The EntityDialog constructor needs an existing entity, so an unknown id ends here with 0,
    // the same value as a rejected dialog.
    if (!env.editor.model().findEntity(entity_id)) return 0;
    EntityDialog dialog(env, dialogs, entity_id);
    return dialog.run();
}

int runEntityDialog(DialogEnvironment& env) {
    // Lives until the modal run below returns, which keeps the reference held by EntityDialog
    // valid.
    const DialogOpener dialogs = programDialogs();
    return runEntityDialog(env, dialogs);
}

} // namespace zdm
