// The schema tree: the intermediate form of a database schema between reading it
// (from an SQL script or an ODBC catalogue) and building a model from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zdm {

// Hash that lets maps keyed by std::string be searched with a string_view.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, struct SchemaNode*, NameHash, std::equal_to<>>;

enum SchemaNodeKind : std::int16_t {
    ROOT = 1,
    TABLE = 2,
    COLUMN = 6,
    PRIMARY_KEY = 8,
    INDEX = 9,
    FOREIGN_KEY = 10,
    DATA_TYPE = 12,
    INDEX_STRUCTURE = 13,
    QUALIFIER = 14,
    REFERENCED_TABLE = 17,
    DELETE_RULE = 18,
    FAMILY = 19,
    FAMILY_MEMBER = 20,
    USER_TYPE = 21,
    REJECTED = 50,
};

// One node: a kind, an optional name (empty means none), a number and ordered children.
// A node owns its children; `parent` is a plain back pointer.
struct SchemaNode {
    std::vector<std::unique_ptr<SchemaNode>> children;
    SchemaNode* parent = nullptr;
    std::int16_t kind = ROOT;
    std::string name;
    std::int32_t number = 0;

    std::int32_t count() const { return static_cast<std::int32_t>(children.size()); }
    bool hasName() const { return !name.empty(); }
    SchemaNode* child(std::size_t i) const { return children[i].get(); }

    // First child of each name, kept for nodes with many children so that lookups by
    // name stay fast on large schemas; built lazily, dropped and rebuilt after sorting.
    std::unique_ptr<NameMap> name_index;
};

std::unique_ptr<SchemaNode> newSchemaRoot();

// Appends a new child at the end and returns it; an empty name gives a node without a name.
// Names of DATA_TYPE, INDEX_STRUCTURE, QUALIFIER, DELETE_RULE and USER_TYPE nodes are
// stored in upper case (a to z). Without a node nothing happens and the result is null.
SchemaNode* appendChild(SchemaNode* node, int kind, std::string_view name);

// Detaches the last child and frees it with its subtree; nothing when there are no children.
void removeLastChild(SchemaNode* node);

// Frees a whole tree (the unique_ptr does the same; kept for the callers' vocabulary).
void freeSchemaTree(std::unique_ptr<SchemaNode>& node);

// Sorts every node's children by kind, ascending, keeping the order of equal kinds
// (children before parents).
void sortSchemaTree(SchemaNode* node);

// The first child of a ROOT whose name equals `name` exactly, or null.
SchemaNode* findTable(const SchemaNode* root, std::string_view name);

// The first child of a TABLE or INDEX whose name equals `name` exactly, or null.
SchemaNode* findChild(const SchemaNode* node, std::string_view name);

// The first COLUMN child of a TABLE whose name equals `name` exactly, or null: unlike
// findChild it never yields a key or index that happens to carry the name.
SchemaNode* findColumn(const SchemaNode* table, std::string_view name);

SchemaNode* childOfKind(const SchemaNode* node, int kind);

// The name of the first child of that kind, or null (also when that child has no name).
const std::string* textOfKind(const SchemaNode* node, int kind);

// Derived readings.
const std::string* typeText(const SchemaNode* column_or_family);
const std::string* constraintText(const SchemaNode* column);
bool indexIsUnique(const SchemaNode* index);
bool indexIsPrimary(const SchemaNode* index);
bool indexIsClustered(const SchemaNode* index);
bool indexColumnIsDescending(const SchemaNode* column);

} // namespace zdm
