// The attribute repository (DLG_ATRREP): every attribute of the model in a grid, with new,
// derive, edit and delete, and the family of one attribute on request. In pick mode it
// returns the attribute the user chose.
#pragma once

#include "zdm/ui/dialog_context.h"

#include <QDialog>

#include <cstdint>

namespace zdm {

class GridControl;
struct Attribute;

// How the repository opens: to maintain the attributes, or to pick one for a column.
enum AttributeRepositoryMode : int {
    ATRREP_NORMAL = 0,
    ATRREP_PICK = 1,
};

// The dialog's result on Cancel or Escape.
constexpr int ATRREP_NONE = -1;

// Control ids of the dialog.
enum AttributeRepositoryControl : int {
    IDC_ATRREP_GRID = 8,
    IDC_ATRREP_NEW = 140,
    IDC_ATRREP_DERIVE = 141,
    IDC_ATRREP_EDIT = 142,
    IDC_ATRREP_DELETE = 143,
    IDC_ATRREP_FAMILY = 144,
};

// Grid column ids.
enum AttributeRepositoryColumn : int {
    ATRREP_COL_ID = 1,
    ATRREP_COL_LOGICAL = 2,
    ATRREP_COL_PHYSICAL = 3,
    ATRREP_COL_TYPE = 4,
    ATRREP_COL_PARENT_ID = 9,
    ATRREP_COL_PARENT_LOGICAL = 10,
    ATRREP_COL_PARENT_PHYSICAL = 11,
    ATRREP_COL_TABLES = 12,
};

class AttributeRepositoryDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the filter from env.context.attribute_id.
    AttributeRepositoryDialog(DialogEnvironment& env, int mode, QWidget* parent);

    GridControl* grid() const { return grid_; }
    bool familyMode() const { return family_mode_; }

    void reject() override; // Cancel, Escape and the close box end with ATRREP_NONE

private:
    void createGrid();
    void fill(std::int16_t filter);
    void showAttribute(int row, const Attribute& attribute);
    const Attribute* selectedAttribute() const;
    int openAttributeDialog(std::int16_t argument, int mode);
    void refillAfterNew();

    void onOk();
    void onGridNotify(int code);
    void onNew();
    void onDerive();
    void onEdit();
    void onDelete();
    void onFamily();

    DialogEnvironment& env_;
    std::int16_t initial_filter_ = 0;
    bool pick_mode_ = false;
    bool family_mode_ = false;
    std::int16_t family_root_ = 0;
    GridControl* grid_ = nullptr;
};

// Runs the repository modally over the attributes of env.context.attribute_id (0: all of
// them; else that attribute and those derived from it). Returns the identifier of the
// attribute chosen by Ok (or, in pick mode, by a double click), ATRREP_NONE on Cancel.
int runAttributeRepositoryDialog(DialogEnvironment& env, int mode);

// The opener's entry: the repository in normal mode.
int runAttributeRepositoryDialog(DialogEnvironment& env);

} // namespace zdm
