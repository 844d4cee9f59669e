/*
 * Shows the attributes of the model in a grid and lets the user create, derive, edit, delete or
 * pick one. A grid row holds texts and an id but no pointer, and the handlers find the attribute
 * in the model again through the id of the selected row. Changes go through the attribute dialog
 * or the model editor, and the grid is brought up to date afterwards. Which rows appear depends on
 * initial_filter_ or, while the family view is on, on family_root_. The dialog ends with the id of
 * the chosen attribute or with ATRREP_NONE.
 */
#include "zdm/dialogs/attribute_repository_dialog.h"

#include "zdm/dialogs/attribute_dialog.h"
#include "zdm/dialogs/dialog_grid.h"
#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"

#include <QPushButton>

#include <string>

namespace zdm {

namespace {

constexpr const char* kInUseByTables =
    "Attribute is in use,\ncannot delete:\n\n- it has representation\nin some table.";
constexpr const char* kHasDerived =
    "Attribute is in use,\ncannot delete:\n\n- it has some derived attributes.";

// The longest cross reference of tables shown in a cell.
constexpr int kMaxTablesText = 1000;
// The grid's margin inside the dialog, in pixels.
constexpr int kGridMargin = 10;

// The Ok button must stay the first control: createGrid() takes the lower limit of the grid from
// it. The grid is not part of the template.
const DialogTemplate kRepositoryDialog{
    "DLG_ATRREP",
    "Attribute repository",
    420,
    244,
    {
        {1, ControlKind::PushButton, "Ok", 10, 220, 50, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 70, 220, 50, 14},
        {IDC_ATRREP_NEW, ControlKind::PushButton, "&New", 130, 220, 50, 14},
        {IDC_ATRREP_DERIVE, ControlKind::PushButton, "De&rive", 190, 220, 50, 14},
        {IDC_ATRREP_EDIT, ControlKind::PushButton, "&Edit", 250, 220, 50, 14},
        {IDC_ATRREP_DELETE, ControlKind::PushButton, "&Delete", 310, 220, 50, 14},
        {IDC_ATRREP_FAMILY, ControlKind::PushButton, "&Family", 370, 220, 40, 14},
    }};

const GridColumn kColumns[] = {
    {ATRREP_COL_ID, "Atr ID", 7, GRID_NUMERIC | GRID_SORTABLE},
    {ATRREP_COL_LOGICAL, "Logical name", 28, GRID_SORTABLE},
    {ATRREP_COL_PHYSICAL, "Physical name", 26, GRID_SORTABLE},
    {ATRREP_COL_TYPE, "Datatype", 17, GRID_SORTABLE},
    {ATRREP_COL_PARENT_ID, "Par.ID", 7, GRID_NUMERIC},
    {ATRREP_COL_PARENT_LOGICAL, "Parent logical name", 28, 0},
    {ATRREP_COL_PARENT_PHYSICAL, "Parent physical name", 26, 0},
    {ATRREP_COL_TABLES, "Tables cross reference", 60, 0},
};

// A parent name may come back as null; the cell then gets an empty text.
const char* orEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

// The controls must exist before createGrid(), which measures the dialog and needs the Ok button
// for the tab order.
AttributeRepositoryDialog::AttributeRepositoryDialog(DialogEnvironment& env, int mode,
                                                     QWidget* parent)
    : QDialog(parent), env_(env) {
    // 0 shows the whole repository. Another id limits the view to that attribute and those derived
    // from it, and is also the parent that onNew() passes on.
    initial_filter_ = env.context.attribute_id;
    // The mode decides only what a double click does; the buttons are the same in both modes.
    pick_mode_ = mode == ATRREP_PICK;
    buildDialog(*this, kRepositoryDialog, env_.scheme);
    placeDialog(*this, parent, 10, 10);
    createGrid();
    fill(initial_filter_);
    grid_->setFocus();

    const auto on = [this](int id, void (AttributeRepositoryDialog::*handler)()) {
        connect(dialogControl<QPushButton>(this, id), &QPushButton::clicked, this, handler);
    };
    on(1, &AttributeRepositoryDialog::onOk);
    on(2, &AttributeRepositoryDialog::reject);
    on(IDC_ATRREP_NEW, &AttributeRepositoryDialog::onNew);
    on(IDC_ATRREP_DERIVE, &AttributeRepositoryDialog::onDerive);
    on(IDC_ATRREP_EDIT, &AttributeRepositoryDialog::onEdit);
    on(IDC_ATRREP_DELETE, &AttributeRepositoryDialog::onDelete);
    on(IDC_ATRREP_FAMILY, &AttributeRepositoryDialog::onFamily);
    connect(grid_, &GridControl::gridNotify, this,
            [this](int code, int, int) { onGridNotify(code); });
}

void AttributeRepositoryDialog::createGrid() {
    const DialogUnits units = dialogUnits(font());
    // Template positions are in dialog units and depend on the font, so they are converted before
    // they are mixed with pixels.
    const int ok_top = units.toPixelsY(kRepositoryDialog.controls.front().y);
    // The grid ends one margin above the buttons: with the Ok button at 400 pixels it starts at
    // 10, is 380 high and ends at 390.
    grid_ = GridControl::create(this, IDC_ATRREP_GRID, kGridMargin, kGridMargin,
                                width() - 2 * kGridMargin, ok_top - 2 * kGridMargin);
    addGridColumns(*grid_, kColumns);
    setDialogStripes(*grid_, env_.scheme);
    // The grid comes first in the tab order, before the buttons.
    setTabOrder(grid_, dialogControl<QPushButton>(this, 1));
}

// Rebuilds the rows in the order of the model. Filter 0 takes every attribute; filter 5 takes
// attribute 5 and those whose parent_id is 5.
void AttributeRepositoryDialog::fill(std::int16_t filter) {
    grid_->clearRows();
    const Model& model = env_.editor.model();
    for (int i = 0; i < model.attributeCount(); ++i) {
        const Attribute* attribute = model.attributeAt(i);
        if (filter != 0 && attribute->id != filter && attribute->parent_id != filter) continue;
        // When the grid takes no more rows the list ends there, and the rows added so far remain.
        if (!grid_->addRow()) break;
        showAttribute(grid_->rowCount() - 1, *attribute);
    }
    grid_->select(0);
    grid_->invalidate();
}

// Writes a whole row, for a row just added as well as for one shown again after an edit. So the
// cells of a missing parent are blanked explicitly.
void AttributeRepositoryDialog::showAttribute(int index, const Attribute& attribute) {
    const Model& model = env_.editor.model();
    GridRow* row = grid_->row(index);
    row->setInt(ATRREP_COL_ID, attribute.id);
    row->setText(ATRREP_COL_LOGICAL, attribute.logical_name);
    row->setText(ATRREP_COL_PHYSICAL, attribute.physical_name);
    row->setText(ATRREP_COL_TYPE, attribute.data_type_text);
    if (attribute.parent_id > 0) {
        row->setInt(ATRREP_COL_PARENT_ID, attribute.parent_id);
        row->setText(ATRREP_COL_PARENT_LOGICAL, orEmpty(model.parentLogicalName(&attribute)));
        row->setText(ATRREP_COL_PARENT_PHYSICAL, orEmpty(model.parentPhysicalName(&attribute)));
    } else {
        // An empty text rather than the number 0 marks a root attribute.
        row->setText(ATRREP_COL_PARENT_ID, "");
        row->setText(ATRREP_COL_PARENT_LOGICAL, "");
        row->setText(ATRREP_COL_PARENT_PHYSICAL, "");
    }
    std::string tables;
    model.tablesUsing(&attribute, &tables, kMaxTablesText);
    row->setText(ATRREP_COL_TABLES, tables);
}

// Returns null without a selected row or when its id is no longer in the model; the handlers then
// do nothing.
const Attribute* AttributeRepositoryDialog::selectedAttribute() const {
    if (grid_->selectedRow() < 0) return nullptr;
    return env_.editor.model().findAttribute(
        static_cast<std::int16_t>(grid_->selInt(ATRREP_COL_ID)));
}

// The callers ignore the result and refresh in either case, because Ok & New can store attributes
// before the dialog is cancelled.
int AttributeRepositoryDialog::openAttributeDialog(std::int16_t argument, int mode) {
    // This dialog is disabled while the attribute dialog is open.
    DialogEnvironment inner =
        env_.inner(this, {.attribute_id = argument, .mode = static_cast<std::int16_t>(mode)});
    return runAttributeDialog(inner);
}

// Keeps the current view, family or initial, and selects its last row. This happens after a
// cancelled dialog too.
void AttributeRepositoryDialog::refillAfterNew() {
    fill(family_mode_ ? family_root_ : initial_filter_);
    grid_->select(grid_->rowCount() - 1);
    grid_->invalidate();
    grid_->setFocus();
}

// Cancel, Escape and the window's close button all come through here, so they give the same
// result.
void AttributeRepositoryDialog::reject() {
    done(ATRREP_NONE);
}

void AttributeRepositoryDialog::onOk() {
    // The id itself is the dialog's result. Without a selection the dialog stays open.
    if (const Attribute* attribute = selectedAttribute()) done(attribute->id);
}

void AttributeRepositoryDialog::onGridNotify(int code) {
    if (code != GRID_DBLCLK) return;
    if (pick_mode_)
        onOk();
    else
        onEdit();
}

void AttributeRepositoryDialog::onNew() {
    openAttributeDialog(initial_filter_, NEWATR_NEW);
    refillAfterNew();
}

void AttributeRepositoryDialog::onDerive() {
    const Attribute* attribute = selectedAttribute();
    if (!attribute) return;
    // The parent is the root of the selected attribute's family, not necessarily the selected
    // attribute. This fits fill(), which matches a single level of parents.
    openAttributeDialog(Model::familyRoot(attribute), NEWATR_NEW);
    refillAfterNew();
}

void AttributeRepositoryDialog::onEdit() {
    const Attribute* attribute = selectedAttribute();
    if (!attribute) return;
    openAttributeDialog(attribute->id, NEWATR_EDIT);
    // A root attribute's type passes to its derived attributes and its names show in their
    // rows: every row is shown again from its attribute, in its place.
    const Model& model = env_.editor.model();
    for (int i = 0; i < grid_->rowCount(); ++i)
        if (const Attribute* shown =
                model.findAttribute(static_cast<std::int16_t>(grid_->rowInt(i, ATRREP_COL_ID))))
            showAttribute(i, *shown);
    grid_->invalidate();
    grid_->setFocus();
}

// Refuses while tables use the attribute or others derive from it. Tables are tested first, so an
// attribute with both gets the message about tables.
void AttributeRepositoryDialog::onDelete() {
    const Attribute* attribute = selectedAttribute();
    if (!attribute) return;
    const Model& model = env_.editor.model();
    // Without a text to fill, tablesUsing() serves only for its count.
    const char* refusal = model.tablesUsing(attribute, nullptr, 0) > 0 ? kInUseByTables
                          : model.hasDerivedAttributes(attribute) == 1 ? kHasDerived
                                                                       : nullptr;
    if (refusal) {
        env_.ask({this, MessageIcon::Error, QString::fromLatin1(refusal)});
        return;
    }
    if (!env_.editor.deleteAttribute(attribute->id).done) return;
    // Removing the single row, instead of filling again, leaves the other rows in place.
    grid_->deleteRow(grid_->selectedRow());
    grid_->invalidate();
}

// Switches between the family of the selected attribute and the initial view. The root is
// remembered because refillAfterNew() fills with it. Without a selection the view and the mode
// stay as they are.
void AttributeRepositoryDialog::onFamily() {
    if (family_mode_) {
        family_root_ = 0;
        fill(initial_filter_);
    } else {
        const Attribute* attribute = selectedAttribute();
        if (!attribute) return;
        family_root_ = Model::familyRoot(attribute);
        fill(family_root_);
    }
    family_mode_ = !family_mode_;
    grid_->select(0);
    grid_->invalidate();
}

// Returns the id of the attribute chosen with Ok or, in pick mode, by a double click; otherwise
// ATRREP_NONE.
int runAttributeRepositoryDialog(DialogEnvironment& env, int mode) {
    AttributeRepositoryDialog dialog(env, mode, env.owner);
    return dialog.exec();
}

int runAttributeRepositoryDialog(DialogEnvironment& env) {
    return runAttributeRepositoryDialog(env, ATRREP_NORMAL);
}

} // namespace zdm
