// Building a model from a resolved schema tree: entities on a grid, repository attributes
// from the attribute numbers, key flags, indexes and relationships.
#pragma once

#include "zdm/model.h"
#include "zdm/model_fill.h"
#include "zdm/schema_tree.h"

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

namespace zdm {

// The diagram area the boxes are placed on.
inline constexpr int kDiagramWidth = 4000;
inline constexpr int kDiagramHeight = 4000;

struct GridLayout {
    int step = 150;      // across and down
    int row_width = 750; // a row ends when x reaches it
};

GridLayout layoutGrid(const SchemaNode* root);

// Creates the repository attribute `number` from the node's type text (a COLUMN or a
// FAMILY) unless it exists. False for number 0 and for a number the model cannot hold.
bool createColumnAttribute(Model& model, const SchemaNode* node, int number, int parent,
                           std::string_view column_name, std::string_view table_name);

// Index flags of an INDEX node: 17 primary, 16 unique, plus 32 clustered; 0 for a name that
// begins with "XXXX".
std::uint16_t reverseIndexFlags(const SchemaNode* index);

// The columns ("table.column") whose type the catalogue of `db_server` does not offer, with
// the user types of the tree: their attributes get the type UNKNOWN.
std::vector<std::string> columnsWithoutType(const SchemaNode* root, std::int32_t db_server);
// The log entry and summary text that names them: "3 columns have no type: t.a, t.b, u.c".
// At most `most` names are listed, then "...".
std::string columnsWithoutTypeText(const std::vector<std::string>& columns,
                                   std::size_t most = static_cast<std::size_t>(-1));

// Builds into an empty model; false when there was nothing to build. When the model cannot
// hold everything it keeps whole tables up to the first that does not fit; `fill` (when
// given) says what was kept and what was left out.
bool buildModelFromSchema(Model& model, const SchemaNode* root, ModelFill* fill = nullptr);
// The same with the plan already made for the model's stores as they are
// (planModelFill(root, storeUse(model))).
bool buildModelFromPlan(Model& model, const SchemaNode* root, const ModelFill& fill);

} // namespace zdm
