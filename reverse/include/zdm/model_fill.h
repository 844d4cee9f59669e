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
#include <unordered_set>
#include <vector>

namespace zdm {

// Records already in the stores when a build starts (a run starts on an empty model).
struct StoreUse {
    int entities = 0;
    int attributes = 0;
    int relationships = 0;
    int indexes = 0;
};
StoreUse storeUse(const Model& model);

// The COLUMN children a key or index starts with: the columns the build takes.
template <class F> void forLeadingColumns(const SchemaNode* node, F&& f) {
    for (const auto& c : node->children) {
        if (c->kind != COLUMN) break;
        f(c.get());
    }
}

// What of one table an entity holds. An entity takes 200 columns: the primary key's columns,
// then the others in the table's order; the rest are left out. An index is left out when it
// has more than 10 columns or names a column left out; a foreign key when it names a column
// left out, references a key of more columns than an entity takes, or would give one of its
// columns more than 5 references (counted over the table's foreign keys in order, each that
// has a parent with a primary key).
struct TableFit {
    std::unordered_set<const SchemaNode*> left_out;  // columns, indexes and foreign keys
    int columns = 0, indexes = 0, relationships = 0; // left out, by kind
    std::vector<std::string> entries; // one log entry for the columns, one for each key

    bool whole() const { return left_out.empty(); }
    bool holds(const SchemaNode* node) const { return left_out.count(node) == 0; }
};
TableFit fitTable(const SchemaNode* root, const SchemaNode* table);

// The parts left out of tables the model keeps (tables too large for an entity).
struct PartsLeftOut {
    int tables = 0; // tables that lost parts
    int columns = 0;
    int indexes = 0;
    int relationships = 0;
    std::vector<std::string> entries; // the log entries naming them, in table order

    bool empty() const { return tables == 0; }
};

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
    PartsLeftOut parts; // of the kept tables

    // Every table with all it declares.
    bool complete() const { return limit.empty() && parts.empty(); }
    // Tables from first_left_out on were left out.
    bool tablesLeftOut() const { return !limit.empty(); }
};

ModelFill planModelFill(const SchemaNode* root, const StoreUse& used = {});

// One line that says what was left out, for standard error and the reverse engineering
// dialog; "" for a complete fill.
std::string fillUpSummary(const ModelFill& fill);
// The same as entries of the reverse engineering log ("\n" line ends), the parts of tables
// first, each named; "" when complete.
std::string fillUpLogEntry(const ModelFill& fill);

// The model identifier of each attribute number of the tree. A complete fill keeps the
// resolver's numbers; when tables are left out, the attributes of the kept tables are
// numbered 1, 2, ... in the order the build creates them (family attributes first), so that
// numbers of a large script never fall outside the 16-bit identifiers. When only parts of
// tables are left out, the numbers stay, and those only the left-out parts used give 0 (no
// attribute of the repository without a column).
class AttributeIds {
public:
    AttributeIds(const SchemaNode* root, const ModelFill& fill);
    // 0 when the number has no attribute in the model.
    std::int16_t of(int number) const;

private:
    bool filtered_;
    std::unordered_map<int, std::int16_t> ids_;
};

} // namespace zdm
