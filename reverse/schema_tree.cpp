#include "zdm/schema_tree.h"

#include "text_case.h"

#include <algorithm>

namespace zdm {
namespace {

// Below this many children a plain scan is as fast as a hash lookup.
constexpr std::size_t kIndexThreshold = 24;

bool storesUpperCase(int kind) {
    return kind == DATA_TYPE || kind == INDEX_STRUCTURE || kind == QUALIFIER ||
           kind == DELETE_RULE || kind == USER_TYPE;
}

// The first child named `name`, through the name index once the node has many children.
SchemaNode* firstNamed(const SchemaNode* node, std::string_view name) {
    if (name.empty()) return nullptr;
    if (node->children.size() >= kIndexThreshold) {
        auto* self = const_cast<SchemaNode*>(node);
        if (!self->name_index) {
            self->name_index = std::make_unique<NameMap>();
            for (const auto& c : node->children)
                if (c->hasName()) self->name_index->emplace(c->name, c.get());
        }
        auto it = node->name_index->find(name);
        return it == node->name_index->end() ? nullptr : it->second;
    }
    for (const auto& c : node->children)
        if (c->name == name) return c.get();
    return nullptr;
}

} // namespace

std::unique_ptr<SchemaNode> newSchemaRoot() {
    auto root = std::make_unique<SchemaNode>();
    root->kind = ROOT;
    return root;
}

SchemaNode* appendChild(SchemaNode* node, int kind, std::string_view name) {
    if (!node) return nullptr;
    auto child = std::make_unique<SchemaNode>();
    child->parent = node;
    child->kind = static_cast<std::int16_t>(kind);
    child->name.assign(name.data(), name.size());
    if (storesUpperCase(kind)) upperAsciiInPlace(child->name);
    SchemaNode* result = child.get();
    // Room for what such a node usually holds, so that its list grows once, not stepwise.
    if (kind == TABLE)
        result->children.reserve(16);
    else if (kind == COLUMN && node->kind == TABLE)
        result->children.reserve(2);
    node->children.push_back(std::move(child));
    if (node->name_index && result->hasName()) node->name_index->emplace(result->name, result);
    return result;
}

void removeLastChild(SchemaNode* node) {
    if (!node || node->children.empty()) return;
    SchemaNode* last = node->children.back().get();
    if (node->name_index && last->hasName()) {
        // The last child is the first of its name only when no earlier child has it.
        auto it = node->name_index->find(last->name);
        if (it != node->name_index->end() && it->second == last) node->name_index->erase(it);
    }
    node->children.pop_back();
}

void freeSchemaTree(std::unique_ptr<SchemaNode>& node) {
    node.reset();
}

void sortSchemaTree(SchemaNode* node) {
    if (!node) return;
    for (const auto& c : node->children)
        sortSchemaTree(c.get());
    // A stable sort gives exactly the order that repeated passes of adjacent swaps give.
    auto byKind = [](const auto& a, const auto& b) { return a->kind < b->kind; };
    auto& c = node->children;
    if (std::is_sorted(c.begin(), c.end(), byKind)) return;
    if (c.size() <= 32) {
        // Insertion sort: stable, and no buffer for the few children of a table.
        for (std::size_t i = 1; i < c.size(); ++i)
            for (std::size_t j = i; j > 0 && byKind(c[j], c[j - 1]); --j)
                std::swap(c[j], c[j - 1]);
    } else {
        std::stable_sort(c.begin(), c.end(), byKind);
    }
    node->name_index.reset();
}

SchemaNode* findTable(const SchemaNode* root, std::string_view name) {
    if (!root || root->kind != ROOT) return nullptr;
    return firstNamed(root, name);
}

SchemaNode* findChild(const SchemaNode* node, std::string_view name) {
    if (!node || (node->kind != TABLE && node->kind != INDEX)) return nullptr;
    return firstNamed(node, name);
}

SchemaNode* findColumn(const SchemaNode* table, std::string_view name) {
    SchemaNode* hit = findChild(table, name);
    if (!hit || hit->kind == COLUMN) return hit;
    // A key or index of that name stands before the column (an unsorted table).
    for (const auto& c : table->children)
        if (c->kind == COLUMN && c->name == name) return c.get();
    return nullptr;
}

SchemaNode* childOfKind(const SchemaNode* node, int kind) {
    if (!node) return nullptr;
    for (const auto& c : node->children)
        if (c->kind == kind) return c.get();
    return nullptr;
}

const std::string* textOfKind(const SchemaNode* node, int kind) {
    const SchemaNode* c = childOfKind(node, kind);
    return c && c->hasName() ? &c->name : nullptr;
}

const std::string* typeText(const SchemaNode* column_or_family) {
    return textOfKind(column_or_family, DATA_TYPE);
}

const std::string* constraintText(const SchemaNode* column) {
    return textOfKind(column, QUALIFIER);
}

bool indexIsUnique(const SchemaNode* index) {
    const std::string* q = textOfKind(index, QUALIFIER);
    return q && *q == "UNIQUE";
}

bool indexIsPrimary(const SchemaNode* index) {
    const std::string* q = textOfKind(index, QUALIFIER);
    return q && *q == "PRIMARY";
}

bool indexIsClustered(const SchemaNode* index) {
    const std::string* s = textOfKind(index, INDEX_STRUCTURE);
    return s && *s != "BTREE";
}

bool indexColumnIsDescending(const SchemaNode* column) {
    const std::string* q = textOfKind(column, QUALIFIER);
    return q && *q == "DESC";
}

} // namespace zdm
