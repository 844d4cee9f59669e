/*
 * Works out, before a build, how much of a schema tree fits into a model with fixed limits, and
 * which attribute identifiers the fitting part gets. Each table is first cut down by itself to
 * what one entity can hold; the planner then takes the cut tables in tree order, counting against
 * the use the stores already have, and stops for good at the first that meets a limit. The
 * resulting fill feeds the summary and log texts and the identifier map. That map repeats the
 * cutting of the kept tables, so the tree must not change between the planning and the map's
 * construction.
 */
#include "zdm/model_fill.h"

#include "zdm/model_builder.h"
#include "zdm/schema_resolver.h"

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
        // A family numbered 0 is passed over, so its members count as having no root. A member
        // number found in several families keeps the first one's root, because emplace does not
        // overwrite.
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

// The indexes a table would bring into the model: its primary key's index, and every other
// index (one that repeats the key becomes the key's index and is no second one).
int indexCount(const SchemaNode* table) {
    int n = 0;
    for (const auto& c : table->children) {
        // A primary key without columns brings no index. A key with columns, one index that
        // repeats it and two others count as 3.
        if (c->kind == PRIMARY_KEY)
            n += childCount(c.get(), COLUMN) > 0;
        else if (c->kind == INDEX)
            n += (reverseIndexFlags(c.get()) & INDEX_PRIMARY) == 0;
    }
    return n;
}

std::string leftOutEntry(const std::string& what) {
    return "\n\nLEFT OUT !!\n" + what + "\n";
}

// Decides what of one table an entity holds, part by part in the order the build takes them.
class TableFitter {
public:
    TableFitter(const SchemaNode* root, const SchemaNode* table) : root_(root), table_(table) {}

    // Columns go first because the index and foreign key checks ask which columns were left out.
    // The result is moved out at the end, so a fitter serves for one call.
    TableFit fit() {
        fitColumns();
        for (const auto& c : table_->children) {
            if (c->kind == INDEX) fitIndex(c.get());
            if (c->kind == FOREIGN_KEY) fitForeignKey(c.get());
        }
        return std::move(fit_);
    }

private:
    void fitColumns() {
        // A table within the limit returns here with no column left out, which leftOutColumn later
        // uses as its shortcut.
        if (childCount(table_, COLUMN) <= MAX_ENTITY_ATTRIBUTES) return;
        std::unordered_set<const SchemaNode*> kept;
        // Key columns claim their places before the others, wherever they stand in the table. With
        // a limit of M and a one-column key at the end of M + 2 columns, the key and the first M -
        // 1 others are kept and two are left out.
        if (const SchemaNode* key = childOfKind(table_, PRIMARY_KEY))
            forLeadingColumns(key, [&](const SchemaNode* r) {
                const SchemaNode* column = findColumn(table_, r->name);
                if (column && kept.size() < MAX_ENTITY_ATTRIBUTES) kept.insert(column);
            });
        std::string names;
        int total = 0;
        // The second pass fills the places the key left free in table order, and names every
        // column that finds none.
        for (const auto& c : table_->children) {
            if (c->kind != COLUMN) continue;
            ++total;
            if (kept.count(c.get())) continue;
            if (kept.size() < MAX_ENTITY_ATTRIBUTES) {
                kept.insert(c.get());
                continue;
            }
            fit_.left_out.insert(c.get());
            ++fit_.columns;
            names.append(names.empty() ? "" : ", ").append(c->name);
        }
        fit_.entries.push_back(leftOutEntry(
            "TABLE: " + table_->name + " has " + std::to_string(total) +
            " columns, a table can hold at most " + std::to_string(MAX_ENTITY_ATTRIBUTES) +
            "; these columns are left out: " + names));
    }

    // The table column a key or index column names, when it is left out.
    const SchemaNode* leftOutColumn(const SchemaNode* reference) const {
        // Without this shortcut each reference would cost a search by name, even in tables that
        // lose no column. A name the table does not have also gives null, so it is not reported as
        // left out.
        if (fit_.columns == 0) return nullptr;
        const SchemaNode* column = findColumn(table_, reference->name);
        return column && !fit_.holds(column) ? column : nullptr;
    }

    // The count passed in is one of the counters in fit_, so the set, the counter and the log
    // entry stay in step for each part.
    void leaveOut(const SchemaNode* node, int& count, const std::string& what) {
        fit_.left_out.insert(node);
        ++count;
        fit_.entries.push_back(leftOutEntry(what));
    }

    void fitIndex(const SchemaNode* index) {
        // The text is built on demand, since an index that fits needs none.
        auto head = [&] { return "INDEX: " + loggedKeyName(index) + " on table " + table_->name; };
        int columns = 0;
        const SchemaNode* missing = nullptr;
        forLeadingColumns(index, [&](const SchemaNode* r) {
            // References without a positive number neither count towards the index limit nor make
            // the index fall for a missing column.
            if (r->number <= 0) return;
            ++columns;
            if (!missing) missing = leftOutColumn(r);
        });
        // The size is tested first, so an index that is too wide and also names a lost column is
        // entered once, for its width.
        if (columns > MAX_INDEX_COLUMNS)
            leaveOut(index, fit_.indexes,
                     head() + " has " + std::to_string(columns) +
                         " columns, an index can hold at most " +
                         std::to_string(MAX_INDEX_COLUMNS) + "; the index is left out");
        else if (missing)
            leaveOut(index, fit_.indexes,
                     head() + " names column " + missing->name +
                         ", which is left out; the index is left out");
    }

    void fitForeignKey(const SchemaNode* key) {
        const std::string* parent_name = textOfKind(key, REFERENCED_TABLE);
        const SchemaNode* parent_key =
            parent_name ? childOfKind(findTable(root_, *parent_name), PRIMARY_KEY) : nullptr;
        if (!parent_key) return; // no relationship comes of it
        auto head = [&] { return "FK: " + loggedKeyName(key) + " on table " + table_->name; };
        std::size_t key_columns = 0;
        forLeadingColumns(parent_key, [&](const SchemaNode*) { ++key_columns; });
        // The parent's key is measured at its full width. A parent whose key has more columns than
        // an entity can hold would lose part of that key, so the whole foreign key goes.
        if (key_columns > MAX_ENTITY_ATTRIBUTES)
            return leaveOut(
                key, fit_.relationships,
                head() + " references the primary key of table " + *parent_name + ", which has " +
                    std::to_string(key_columns) + " columns, a table can hold at most " +
                    std::to_string(MAX_ENTITY_ATTRIBUTES) + "; the foreign key is left out");
        // The references the key gives its columns, as the build adds them.
        std::unordered_map<int, int> added;
        const SchemaNode* missing = nullptr;
        const SchemaNode* crowded = nullptr;
        int crowded_count = 0;
        std::size_t position = 0;
        forLeadingColumns(key, [&](const SchemaNode* r) {
            // Only as many columns as the parent's key has take part. The position advances before
            // the number is tested, so a column without a number still uses up its place in the
            // pairing.
            if (position++ >= key_columns || r->number <= 0) return;
            if (!missing) missing = leftOutColumn(r);
            // Adds the references from foreign keys held earlier to those this key has given so
            // far. If a column already has 2 and the key names it twice, the counts seen are 3 and
            // 4; the first count above the limit is the one reported.
            const int count = references_[r->number] + ++added[r->number];
            if (count > MAX_REFERENCES && !crowded) {
                crowded = r;
                crowded_count = count;
            }
        });
        if (missing)
            return leaveOut(key, fit_.relationships,
                            head() + " names column " + missing->name +
                                ", which is left out; the foreign key is left out");
        if (crowded)
            return leaveOut(key, fit_.relationships,
                            head() + " would give column " + crowded->name + " " +
                                std::to_string(crowded_count) +
                                " references, a column can hold at most " +
                                std::to_string(MAX_REFERENCES) + "; the foreign key is left out");
        // Reached only by a key that is held, so one left out uses up no references and a later
        // key can still have them.
        for (const auto& [number, count] : added)
            references_[number] += count;
    }

    const SchemaNode* root_;
    const SchemaNode* table_;
    TableFit fit_;
    std::unordered_map<int, int> references_; // by attribute number
};

// The attribute numbers a table's kept columns need (a family member needs its root as well),
// in the order of first need.
template <class F>
void forAttributeNumbers(const SchemaNode* table, const TableFit& fit,
                         const std::unordered_map<int, int>& roots, F&& f) {
    for (const auto& c : table->children) {
        if (c->kind != COLUMN || c->number <= 0 || !fit.holds(c.get())) continue;
        // The same number can be passed on more than once, for instance when two columns share a
        // family root, so callers must drop repeats themselves.
        f(c->number);
        const auto root = roots.find(c->number);
        if (root != roots.end()) f(root->second);
    }
}

// Attribute numbers: the resolver counts them from 1, so a bit for each number up to the
// largest seen holds them; others (never made by the resolver) go into a hash set.
class NumberSet {
public:
    bool contains(int number) const {
        if (!dense(number)) return others_.count(number) != 0;
        const auto bit = static_cast<std::size_t>(number);
        return bit < bits_.size() && bits_[bit];
    }
    void insert(int number) {
        if (!dense(number)) {
            others_.insert(number);
            return;
        }
        const auto bit = static_cast<std::size_t>(number);
        // Growing to at least twice the size keeps rising numbers from causing a resize each time:
        // inserting 5 into an empty set gives 6 bits, and inserting 6 then gives 12.
        if (bit >= bits_.size()) bits_.resize(std::max(bit + 1, 2 * bits_.size()));
        bits_[bit] = true;
    }

private:
    // The bound of 16,777,216 keeps one huge number from stretching the bit vector; negative
    // numbers cannot be a bit position at all.
    static bool dense(int number) { return number >= 0 && number < (1 << 24); }
    std::vector<bool> bits_;
    std::unordered_set<int> others_;
};

// Runs through the tables once, keeping a running count of store use. The counts include only
// tables taken whole after their own cutting, and they change only when take succeeds.
class Planner {
public:
    Planner(const SchemaNode* root, const StoreUse& used)
        : root_(root), roots_(familyRoots(root)), used_(used) {}

    ModelFill plan() {
        ModelFill fill;
        const std::vector<const SchemaNode*> tables = tablesOf(root_);
        std::size_t t = 0;
        for (; t < tables.size(); ++t) {
            // The parts a table loses are added only after it is taken. A table that meets a limit
            // is reported as left out whole, and its cut parts do not appear a second time.
            TableFit fit = fitTable(root_, tables[t]);
            fill.limit = take(tables[t], fit);
            if (!fill.limit.empty()) break;
            addParts(fill.parts, fit);
        }
        fill.kept_tables = static_cast<int>(t);
        if (!fill.tablesLeftOut()) return fill;
        fill.first_left_out = tables[t]->name;
        // Every table from the first refused one on is counted, even a small one that would still
        // fit. The counts come from the tree and not from a fit, so columns beyond the entity
        // limit are included.
        for (; t < tables.size(); ++t) {
            ++fill.tables;
            fill.columns += childCount(tables[t], COLUMN);
            fill.indexes += indexCount(tables[t]);
            fill.relationships += childCount(tables[t], FOREIGN_KEY);
        }
        // Foreign keys of kept tables still waiting here point to parents that were never kept, so
        // their relationships are lost too. Those of the left-out tables were counted in the loop
        // above.
        for (const auto& [parent, count] : waiting_)
            fill.relationships += count;
        return fill;
    }

private:
    static void addParts(PartsLeftOut& parts, TableFit& fit) {
        if (fit.whole()) return;
        ++parts.tables;
        parts.columns += fit.columns;
        parts.indexes += fit.indexes;
        parts.relationships += fit.relationships;
        for (std::string& entry : fit.entries)
            parts.entries.push_back(std::move(entry));
    }

    bool parentHasKey(const std::string& name) const {
        return childOfKind(findTable(root_, name), PRIMARY_KEY) != nullptr;
    }

    // Counts the table in when the stores hold all of it; else the limit it runs into.
    std::string take(const SchemaNode* table, const TableFit& fit) {
        // All four limits are tested before any count changes, so a refused table leaves the
        // planner as it was. The text returned names the limit and goes into the messages; an
        // empty one means the table was taken.
        if (used_.entities + 1 > MAX_ENTITIES) return std::to_string(MAX_ENTITIES) + " tables";

        std::vector<int>& fresh = fresh_;
        fresh.clear();
        // Attributes are shared between tables by number, so only new ones cost a place. If column
        // 9 belongs to the family with root 4, the first table using it adds 9 and 4, and a second
        // table using it adds nothing. Numbers repeated within the table are caught by the search
        // in fresh.
        forAttributeNumbers(table, fit, roots_, [&](int number) {
            if (!attributes_.contains(number) &&
                std::find(fresh.begin(), fresh.end(), number) == fresh.end())
                fresh.push_back(number);
        });
        if (used_.attributes + static_cast<int>(fresh.size()) > MAX_ATTRIBUTES)
            return std::to_string(MAX_ATTRIBUTES) + " attributes";

        // The primary-key index comes with the entity; an index that repeats the key takes
        // a place of its own before the first one goes.
        int indexes = used_.indexes + 1;
        bool fits = indexes <= MAX_INDEXES;
        // With 10 indexes in use, a table with an index that repeats its key and then one other
        // goes 11, 12, back to 11, then 12. The peak is tested at each step, not just the final
        // count.
        for (const auto& c : table->children) {
            if (c->kind != INDEX || !fit.holds(c.get())) continue;
            fits = fits && ++indexes <= MAX_INDEXES;
            if (reverseIndexFlags(c.get()) & INDEX_PRIMARY) --indexes;
        }
        if (!fits) return std::to_string(MAX_INDEXES) + " indexes";

        // Foreign keys between this table and the tables kept so far (or itself).
        const bool first_of_name = !kept_names_.count(table->name);
        // Keys of earlier tables that waited for this name become relationships now, together with
        // the table's own. If A has two keys to B and comes first, they wait under B and are
        // counted when B is taken.
        int relationships = first_of_name ? waitingFor(table->name) : 0;
        std::unordered_map<std::string, int> own_waiting;
        for (const auto& c : table->children) {
            if (c->kind != FOREIGN_KEY || !fit.holds(c.get())) continue;
            const std::string* parent = textOfKind(c.get(), REFERENCED_TABLE);
            // A key whose parent is not found or has no primary key makes no relationship, so it
            // neither counts nor waits.
            if (!parent || !parentHasKey(*parent)) continue;
            if (kept_names_.count(*parent) || *parent == table->name)
                ++relationships;
            else
                ++own_waiting[*parent];
        }
        if (used_.relationships + relationships > MAX_RELATIONSHIPS)
            return std::to_string(MAX_RELATIONSHIPS) + " relationships";

        // From here on the table is accepted, and everything it uses is entered in one go.
        ++used_.entities;
        used_.attributes += static_cast<int>(fresh.size());
        for (const int number : fresh)
            attributes_.insert(number);
        used_.indexes = indexes;
        used_.relationships += relationships;
        // The waiting keys were just counted as relationships; left in place, they would be added
        // again as lost at the end of the plan.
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
    NumberSet attributes_;
    std::vector<int> fresh_; // the attributes a table adds, kept for the next table's use
    std::unordered_set<std::string> kept_names_;
    // Foreign keys of kept tables whose parent has not been kept (yet), by parent name.
    std::unordered_map<std::string, int> waiting_;
};

} // namespace

StoreUse storeUse(const Model& model) {
    // The counts are given by position, so their order must match that of the fields: entities,
    // attributes, relationships, indexes.
    return {model.entityCount(), model.attributeCount(), model.relationshipCount(),
            model.indexCount()};
}

// Judges the table by its own size alone, without regard to what the stores already hold. The same
// unchanged tree gives the same answer each time, which the identifier map depends on.
TableFit fitTable(const SchemaNode* root, const SchemaNode* table) {
    return TableFitter(root, table).fit();
}

ModelFill planModelFill(const SchemaNode* root, const StoreUse& used) {
    if (!root) return {};
    return Planner(root, used).plan();
}

namespace {

// Empty when no table was left out, which both callers use. The limit already carries its noun, as
// in a number followed by "tables" or "indexes".
std::string tablesLeftOutText(const ModelFill& fill) {
    if (!fill.tablesLeftOut()) return {};
    return "The model is full (it holds at most " + fill.limit +
           "): " + std::to_string(fill.tables) + " tables were left out, from " +
           fill.first_left_out + " on, with " + std::to_string(fill.columns) + " columns, " +
           std::to_string(fill.indexes) + " indexes and " + std::to_string(fill.relationships) +
           " relationships.";
}

// Empty when no kept table lost a part; fillUpSummary tests for that to decide on the space
// between the sentences.
std::string partsLeftOutText(const PartsLeftOut& parts) {
    if (parts.empty()) return {};
    return std::to_string(parts.tables) + " tables are larger than the model holds (at most " +
           std::to_string(MAX_ENTITY_ATTRIBUTES) + " columns in a table, " +
           std::to_string(MAX_INDEX_COLUMNS) + " columns in an index, " +
           std::to_string(MAX_REFERENCES) +
           " references on a column): " + std::to_string(parts.columns) + " columns, " +
           std::to_string(parts.indexes) + " indexes and " + std::to_string(parts.relationships) +
           " relationships of theirs were left out.";
}

} // namespace

// The sentence about whole tables comes first, and a space is set only when both sentences exist.
std::string fillUpSummary(const ModelFill& fill) {
    const std::string parts = partsLeftOutText(fill.parts);
    const std::string tables = tablesLeftOutText(fill);
    return tables + (parts.empty() || tables.empty() ? "" : " ") + parts;
}

// The entries of cut parts come first, in table order, and the notice of the full model closes the
// text. A complete fill gives an empty string.
std::string fillUpLogEntry(const ModelFill& fill) {
    std::string entries;
    for (const std::string& entry : fill.parts.entries)
        entries += entry;
    if (fill.tablesLeftOut()) entries += "\n\nMODEL FULL !!\n" + tablesLeftOutText(fill) + "\n";
    return entries;
}

AttributeIds::AttributeIds(const SchemaNode* root, const ModelFill& fill)
    : filtered_(!fill.complete()) {
    // A complete fill needs no map, since numbers then pass through unchanged. With an incomplete
    // fill and no tree the map stays empty, so every number gets 0.
    if (!filtered_ || !root) return;
    // The numbers the kept parts of the kept tables use. When tables are left out, these get
    // identifiers 1, 2, ... in the order the build creates their attributes: families first,
    // then the tables' own columns; else each keeps its number.
    const std::unordered_map<int, int> roots = familyRoots(root);
    std::unordered_set<int> needed;
    const std::vector<const SchemaNode*> tables = tablesOf(root);
    std::vector<TableFit> fits;
    // The fill carries only totals, so the cutting is done again for each kept table. The fits are
    // stored at the same positions as the tables, for use in the last loop.
    for (int t = 0; t < fill.kept_tables; ++t) {
        fits.push_back(fitTable(root, tables[t]));
        forAttributeNumbers(tables[t], fits.back(), roots,
                            [&](int number) { needed.insert(number); });
    }
    const bool compact = fill.tablesLeftOut();
    auto assign = [&](int number) {
        // Numbers that no kept column needs get no identifier, and a number met again keeps its
        // first one.
        if (!needed.count(number) || ids_.count(number)) return;
        // Suppose family 7 has member 40, and a table uses 40 and a plain column 12. When tables
        // were left out, 7, 40 and 12 become 1, 2 and 3; otherwise they stay as they are, and a
        // number above INT16_MAX gets no entry.
        if (compact)
            ids_.emplace(number, static_cast<std::int16_t>(ids_.size() + 1));
        else if (number <= INT16_MAX)
            ids_.emplace(number, static_cast<std::int16_t>(number));
    };
    for (const auto& f : root->children) {
        if (f->kind != FAMILY) continue;
        assign(f->number);
        for (const auto& m : f->children)
            if (m->kind == FAMILY_MEMBER) assign(m->number);
    }
    // Family roots and members already have their identifiers by now, so this pass adds only the
    // columns outside the families.
    for (int t = 0; t < fill.kept_tables; ++t)
        forAttributeNumbers(tables[t], fits[static_cast<std::size_t>(t)], roots, assign);
}

// Zero means that the number has no identifier: it is out of range in a complete fill, or has no
// entry in the map otherwise.
std::int16_t AttributeIds::of(int number) const {
    if (!filtered_)
        return number > 0 && number <= INT16_MAX ? static_cast<std::int16_t>(number) : 0;
    const auto it = ids_.find(number);
    return it == ids_.end() ? 0 : it->second;
}

} // namespace zdm
