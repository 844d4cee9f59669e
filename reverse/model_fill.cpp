#include "zdm/model_fill.h"

#include "zdm/model_builder.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zdm {

namespace {

// The tables the build walks: the root's children up to the first that is not a table.
std::vector<const SchemaNode*> tablesOf(const SchemaNode* root) {
    std::vector<const SchemaNode*> tables;
    for (const auto& c : root->children) {
        if (c->kind != TABLE) break;
        tables.push_back(c.get());
    }
    return tables;
}

// Attribute number of each family member -> the number of its family root.
std::unordered_map<int, int> familyRoots(const SchemaNode* root) {
    std::unordered_map<int, int> roots;
    for (const auto& f : root->children) {
        if (f->kind != FAMILY || f->number == 0) continue;
        for (const auto& m : f->children)
            if (m->kind == FAMILY_MEMBER) roots.emplace(m->number, f->number);
    }
    return roots;
}

int childCount(const SchemaNode* node, int kind) {
    int n = 0;
    for (const auto& c : node->children)
        n += c->kind == kind;
    return n;
}

// The attribute numbers a table's columns need (a family member needs its root as well), in
// the order of first need.
template <class F>
void forAttributeNumbers(const SchemaNode* table, const std::unordered_map<int, int>& roots,
                         F&& f) {
    for (const auto& c : table->children) {
        if (c->kind != COLUMN || c->number <= 0) continue;
        f(c->number);
        const auto root = roots.find(c->number);
        if (root != roots.end()) f(root->second);
    }
}

class Planner {
public:
    Planner(const SchemaNode* root, const StoreUse& used)
        : root_(root), roots_(familyRoots(root)), used_(used) {}

    ModelFill plan() {
        ModelFill fill;
        const std::vector<const SchemaNode*> tables = tablesOf(root_);
        std::size_t t = 0;
        for (; t < tables.size(); ++t) {
            fill.limit = take(tables[t]);
            if (!fill.limit.empty()) break;
        }
        fill.kept_tables = static_cast<int>(t);
        if (fill.complete()) return fill;
        fill.first_left_out = tables[t]->name;
        for (; t < tables.size(); ++t) {
            ++fill.tables;
            fill.columns += childCount(tables[t], COLUMN);
            fill.indexes += childCount(tables[t], INDEX);
            fill.relationships += childCount(tables[t], FOREIGN_KEY);
        }
        for (const auto& [parent, count] : waiting_)
            fill.relationships += count;
        return fill;
    }

private:
    bool parentHasKey(const std::string& name) const {
        return childOfKind(findTable(root_, name), PRIMARY_KEY) != nullptr;
    }

    // Counts the table in when the stores hold all of it; else the limit it runs into.
    std::string take(const SchemaNode* table) {
        if (used_.entities + 1 > MAX_ENTITIES) return std::to_string(MAX_ENTITIES) + " tables";

        std::vector<int> fresh;
        forAttributeNumbers(table, roots_, [&](int number) {
            if (!attributes_.count(number) &&
                std::find(fresh.begin(), fresh.end(), number) == fresh.end())
                fresh.push_back(number);
        });
        if (used_.attributes + static_cast<int>(fresh.size()) > MAX_ATTRIBUTES)
            return std::to_string(MAX_ATTRIBUTES) + " attributes";

        // The primary-key index comes with the entity; an index that repeats the key takes
        // a place of its own before the first one goes.
        int indexes = used_.indexes + 1;
        bool fits = indexes <= MAX_INDEXES;
        for (const auto& c : table->children) {
            if (c->kind != INDEX) continue;
            fits = fits && ++indexes <= MAX_INDEXES;
            if (reverseIndexFlags(c.get()) & INDEX_PRIMARY) --indexes;
        }
        if (!fits) return std::to_string(MAX_INDEXES) + " indexes";

        // Foreign keys between this table and the tables kept so far (or itself).
        const bool first_of_name = !kept_names_.count(table->name);
        int relationships = first_of_name ? waitingFor(table->name) : 0;
        std::unordered_map<std::string, int> own_waiting;
        for (const auto& c : table->children) {
            if (c->kind != FOREIGN_KEY) continue;
            const std::string* parent = textOfKind(c.get(), REFERENCED_TABLE);
            if (!parent || !parentHasKey(*parent)) continue;
            if (kept_names_.count(*parent) || *parent == table->name)
                ++relationships;
            else
                ++own_waiting[*parent];
        }
        if (used_.relationships + relationships > MAX_RELATIONSHIPS)
            return std::to_string(MAX_RELATIONSHIPS) + " relationships";

        ++used_.entities;
        used_.attributes += static_cast<int>(fresh.size());
        attributes_.insert(fresh.begin(), fresh.end());
        used_.indexes = indexes;
        used_.relationships += relationships;
        if (first_of_name) waiting_.erase(table->name);
        kept_names_.insert(table->name);
        for (const auto& [parent, count] : own_waiting)
            waiting_[parent] += count;
        return {};
    }

    int waitingFor(const std::string& name) const {
        const auto it = waiting_.find(name);
        return it == waiting_.end() ? 0 : it->second;
    }

    const SchemaNode* root_;
    std::unordered_map<int, int> roots_;
    StoreUse used_;
    std::unordered_set<int> attributes_;
    std::unordered_set<std::string> kept_names_;
    // Foreign keys of kept tables whose parent has not been kept (yet), by parent name.
    std::unordered_map<std::string, int> waiting_;
};

} // namespace

StoreUse storeUse(const Model& model) {
    return {model.entityCount(), model.attributeCount(), model.relationshipCount(),
            model.indexCount()};
}

ModelFill planModelFill(const SchemaNode* root, const StoreUse& used) {
    if (!root) return {};
    return Planner(root, used).plan();
}

std::string fillUpSummary(const ModelFill& fill) {
    if (fill.complete()) return {};
    return "The model is full (it holds at most " + fill.limit +
           "): " + std::to_string(fill.tables) + " tables were left out, from " +
           fill.first_left_out + " on, with " + std::to_string(fill.columns) + " columns, " +
           std::to_string(fill.indexes) + " indexes and " + std::to_string(fill.relationships) +
           " relationships.";
}

std::string fillUpLogEntry(const ModelFill& fill) {
    if (fill.complete()) return {};
    return "\n\nMODEL FULL !!\n" + fillUpSummary(fill) + "\n";
}

AttributeIds::AttributeIds(const SchemaNode* root, const ModelFill& fill)
    : compact_(!fill.complete()) {
    if (!compact_ || !root) return;
    // The numbers the kept tables use, then identifiers 1, 2, ... in the order the build
    // creates their attributes: families first, then the tables' own columns.
    const std::unordered_map<int, int> roots = familyRoots(root);
    std::unordered_set<int> needed;
    const std::vector<const SchemaNode*> tables = tablesOf(root);
    for (int t = 0; t < fill.kept_tables; ++t)
        forAttributeNumbers(tables[t], roots, [&](int number) { needed.insert(number); });
    auto assign = [&](int number) {
        if (needed.count(number) && !ids_.count(number))
            ids_.emplace(number, static_cast<std::int16_t>(ids_.size() + 1));
    };
    for (const auto& f : root->children) {
        if (f->kind != FAMILY) continue;
        assign(f->number);
        for (const auto& m : f->children)
            if (m->kind == FAMILY_MEMBER) assign(m->number);
    }
    for (int t = 0; t < fill.kept_tables; ++t)
        forAttributeNumbers(tables[t], roots, assign);
}

std::int16_t AttributeIds::of(int number) const {
    if (!compact_) return number > 0 && number <= INT16_MAX ? static_cast<std::int16_t>(number) : 0;
    const auto it = ids_.find(number);
    return it == ids_.end() ? 0 : it->second;
}

} // namespace zdm
