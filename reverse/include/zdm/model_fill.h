// How much of a resolved schema the model can hold. When a script or a database has more
// than the stores take, the model keeps whole tables only: the tables from the first on, each
// with all its columns, keys and indexes, up to the first table that does not fit whole.
// Everything from that table on is left out, and the user is told what.
#pragma once

#include "zdm/model.h"
#include "zdm/schema_tree.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zdm {

// Records already in the stores when a build starts (a run starts on an empty model).
struct StoreUse {
    int entities = 0;
    int attributes = 0;
    int relationships = 0;
    int indexes = 0;
};
StoreUse storeUse(const Model& model);

struct ModelFill {
    int kept_tables = 0;        // the first kept_tables tables of the tree go in whole
    std::string limit;          // what ran out, "1000 tables"; empty when everything fits
    std::string first_left_out; // name of the first table left out
    // Left out: the tables from first_left_out on with their columns and indexes, and every
    // foreign key that would have joined a table left out.
    int tables = 0;
    int columns = 0;
    int indexes = 0;
    int relationships = 0;

    bool complete() const { return limit.empty(); }
};

ModelFill planModelFill(const SchemaNode* root, const StoreUse& used = {});

// One line that says what was left out, for standard error and the reverse engineering
// dialog; "" for a complete fill.
std::string fillUpSummary(const ModelFill& fill);
// The same as an entry of the reverse engineering log ("\n" line ends); "" when complete.
std::string fillUpLogEntry(const ModelFill& fill);

// The model identifier of each attribute number of the tree. A complete fill keeps the
// resolver's numbers; when tables are left out, the attributes of the kept tables are
// numbered 1, 2, ... in the order the build creates them (family attributes first), so that
// numbers of a large script never fall outside the 16-bit identifiers.
class AttributeIds {
public:
    AttributeIds(const SchemaNode* root, const ModelFill& fill);
    // 0 when the number has no attribute in the model.
    std::int16_t of(int number) const;

private:
    bool compact_;
    std::unordered_map<int, std::int16_t> ids_;
};

} // namespace zdm
