// The schema tree: the intermediate form of a database schema between reading it
// (from an SQL script or an ODBC catalogue) and building a model from it.
#pragma once

#include <cstdint>
#include <functional>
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
    DESCRIPTION = 22, // of a TABLE or COLUMN: the text a script's COMMENT ON gives it
    REJECTED = 50,
};

struct SchemaNode;
struct SchemaPool;
struct SchemaTreeAccess;

// One child in a node's list. The tree's pool owns the node; the handle reads like the
// owning pointer it stands for (get(), ->, *).
class SchemaChild {
public:
    SchemaChild(SchemaNode* node = nullptr) : node_(node) {}
    SchemaNode* get() const { return node_; }
    SchemaNode* operator->() const { return node_; }
    SchemaNode& operator*() const { return *node_; }
    explicit operator bool() const { return node_ != nullptr; }

private:
    SchemaNode* node_;
};

// The ordered children of a node: one array from the tree's pool. Only the tree's own
// functions (appendChild, removeLastChild, sortSchemaTree) change it.
class SchemaChildren {
public:
    using value_type = SchemaChild;
    using iterator = SchemaChild*;
    using const_iterator = const SchemaChild*;

    SchemaChildren() = default;
    SchemaChildren(const SchemaChildren&) = delete;
    SchemaChildren& operator=(const SchemaChildren&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    SchemaChild* begin() { return data_; }
    SchemaChild* end() { return data_ + size_; }
    const SchemaChild* begin() const { return data_; }
    const SchemaChild* end() const { return data_ + size_; }
    const SchemaChild& operator[](std::size_t i) const { return data_[i]; }
    SchemaChild& operator[](std::size_t i) { return data_[i]; }
    const SchemaChild& front() const { return data_[0]; }
    const SchemaChild& back() const { return data_[size_ - 1]; }

private:
    friend struct SchemaTreeAccess;
    SchemaChild* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

// One node: a kind, an optional name (empty means none), a number and ordered children.
// The nodes of a tree live in one pool that the node at its top (the root) owns, so that
// building and freeing a large tree costs no allocation per node; `parent` is a plain back
// pointer. Freeing the top node frees the whole tree.
struct SchemaNode {
    SchemaNode() = default;
    SchemaNode(const SchemaNode&) = delete;
    SchemaNode& operator=(const SchemaNode&) = delete;
    ~SchemaNode();

    SchemaChildren children;
    SchemaNode* parent = nullptr;
    std::string name;
    std::int16_t kind = ROOT;
    std::int32_t number = 0;

    std::int32_t count() const { return static_cast<std::int32_t>(children.size()); }
    bool hasName() const { return !name.empty(); }
    SchemaNode* child(std::size_t i) const { return children[i].get(); }

    // First child of each name, kept for nodes with many children so that lookups by
    // name stay fast on large schemas; built lazily, dropped and rebuilt after sorting.
    std::unique_ptr<NameMap> name_index;

private:
    friend struct SchemaTreeAccess;
    SchemaPool* pool_ = nullptr; // where the children come from; the top node owns it
};

std::unique_ptr<SchemaNode> newSchemaRoot();

// Appends a new child at the end and returns it; an empty name gives a node without a name.
// Names of DATA_TYPE, INDEX_STRUCTURE, QUALIFIER, DELETE_RULE and USER_TYPE nodes are
// stored in upper case (a to z). Without a node nothing happens and the result is null.
SchemaNode* appendChild(SchemaNode* node, int kind, std::string_view name);

// Detaches the last child and frees it with its subtree; nothing when there are no children.
void removeLastChild(SchemaNode* node);
// Detaches every child for which `drop` holds, the others keeping their order.
void removeChildrenIf(SchemaNode* node, const std::function<bool(const SchemaNode&)>& drop);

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

// A database keeps an index of its own for a primary key, which the ODBC import leaves out
// (its name is the database's, never one a script could write). A key so marked has its
// index: no index of the table that repeats the key's columns takes the key's index's place.
void markOwnKeyIndex(SchemaNode* key);
bool keyHasOwnIndex(const SchemaNode* key);

} // namespace zdm
