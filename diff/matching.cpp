// Pairing tables and columns of two models.
#include "matching.h"

#include "zdm/text.h"
#include "zdm/text_case.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zdm::diff {

// Pairs the tables of two models and, inside each pair, their columns. matchTables collects the
// tables that have columns, lets pairTables find a partner for each new one, and then has
// matchColumns pair the columns. Both steps work in passes from the strictest test to the loosest
// and mark what is taken, so a record is paired at most once and a later pass sees only what is
// left. When matching by identifiers, countDisagreeing finally measures how often the names
// contradict the pairs found.
bool sameSqlName(std::string_view a, std::string_view b) {
    return a == b || (isValidName(a) && isValidName(b) && equalsIgnoreCase(a, b));
}

namespace {

// A column without a name gives an empty view, because a string_view must not be built from a null
// pointer.
std::string_view physical(const EntityAttribute* column) {
    const char* name = column->physicalName();
    return name ? std::string_view(name) : std::string_view();
}

// Two migrated columns that came through the same relationship from the same parent column
// are one column whose attribute was replaced (a role name given).
bool sameMigration(const EntityAttribute& a, const EntityAttribute& b) {
    if (!(a.flags & FK) || !(b.flags & FK)) return false;
    // One shared reference is enough. Both the relationship and the parent column must agree,
    // since one relationship may bring several columns. The MAX_REFERENCES bound keeps a larger
    // count from reading past the reference arrays.
    for (int i = 0; i < a.reference_count && i < MAX_REFERENCES; ++i)
        for (int j = 0; j < b.reference_count && j < MAX_REFERENCES; ++j)
            if (a.reference_relationship[i] == b.reference_relationship[j] &&
                a.reference_parent_attribute[i] == b.reference_parent_attribute[j])
                return true;
    return false;
}

// Greedy: each unpaired new column takes the first free old column that passes the test. The
// caller keeps taken and paired between calls, which is what lets a second, looser test work on
// the leftovers only. Pairs are appended pass by pass, so they are not in column order.
template <class Same>
void pairColumns(const Entity& old_table, const Entity& new_table, std::vector<bool>& taken,
                 std::vector<ColumnMatch>& pairs, std::vector<bool>& paired, Same same) {
    for (int n = 0; n < new_table.attribute_count(); ++n) {
        if (paired[n]) continue;
        const EntityAttribute* column = new_table.attributeAt(n);
        for (int o = 0; o < old_table.attribute_count(); ++o) {
            if (taken[o] || !same(*old_table.attributeAt(o), *column)) continue;
            taken[o] = paired[n] = true;
            pairs.push_back({old_table.attributeAt(o), column});
            break;
        }
    }
}

std::vector<ColumnMatch> matchColumns(const Entity& old_table, const Entity& new_table,
                                      MatchBy by) {
    std::vector<bool> taken(old_table.attribute_count()), paired(new_table.attribute_count());
    std::vector<ColumnMatch> pairs;
    if (by == MatchBy::Names) {
        // An exact name first, then one that differs in letter case only.
        pairColumns(old_table, new_table, taken, pairs, paired,
                    [](const auto& a, const auto& b) { return physical(&a) == physical(&b); });
        pairColumns(old_table, new_table, taken, pairs, paired, [](const auto& a, const auto& b) {
            return equalsIgnoreCase(physical(&a), physical(&b));
        });
    } else {
        pairColumns(old_table, new_table, taken, pairs, paired,
                    [](const auto& a, const auto& b) { return a.attribute_id == b.attribute_id; });
        // Runs after the identifiers so that a column still having its own attribute is never
        // claimed by a migrated one.
        pairColumns(old_table, new_table, taken, pairs, paired, sameMigration);
    }
    return pairs;
}

// Pairs each unpaired new table with the first free old table of the same key.
template <class Key>
void pairTables(const std::vector<const Entity*>& old_tables,
                const std::vector<const Entity*>& new_tables, std::vector<bool>& taken,
                std::vector<const Entity*>& partner, Key key) {
    // A multimap, because several old tables may share a key, such as two names that differ only
    // in case.
    std::unordered_multimap<std::string, std::size_t> free_old;
    for (std::size_t o = old_tables.size(); o-- > 0;)
        if (!taken[o]) free_old.emplace(key(*old_tables[o]), o);
    for (std::size_t n = 0; n < new_tables.size(); ++n) {
        if (partner[n]) continue;
        auto [first, last] = free_old.equal_range(key(*new_tables[n]));
        // Takes the lowest position among the free old tables of this key, so the result follows
        // the old model's order and not the map's. Entries stay in the map once used, hence the
        // check of taken.
        auto best = last;
        for (auto it = first; it != last; ++it)
            if (!taken[it->second] && (best == last || it->second < best->second)) best = it;
        if (best == last) continue;
        taken[best->second] = true;
        partner[n] = old_tables[best->second];
    }
}

std::vector<const Entity*> tablesOf(const Model& model) {
    std::vector<const Entity*> tables;
    for (int e = 0; e < model.entityCount(); ++e)
        if (isTable(model.entityAt(e))) tables.push_back(model.entityAt(e));
    return tables;
}

std::string idKey(const Entity& table) {
    return std::to_string(table.id);
}
std::string exactName(const Entity& table) {
    return table.physical_name;
}
// Folds the ASCII letters only; other characters must be equal for two names to match.
std::string anyCaseName(const Entity& table) {
    return upperAscii(table.physical_name);
}

// New tables whose identifier and name disagree: matched to a table of another name, or
// unmatched while an unmatched old table has their name.
// A table of the same name whose columns, paired by identifier, mostly disagree with their
// names: its columns were made apart from the old ones.
bool columnsDisagree(const TableMatch& match) {
    int agree = 0;
    for (const ColumnMatch& pair : match.columns)
        agree += equalsIgnoreCase(physical(pair.old_column), physical(pair.new_column));
    // When at least half of the new table's columns are paired under the same name, the
    // identifiers are believed and the names need no counting.
    if (agree * 2 >= match.new_table->attribute_count()) return false;
    std::unordered_set<std::string> old_names;
    for (int o = 0; o < match.old_table->attribute_count(); ++o)
        old_names.insert(upperAscii(physical(match.old_table->attributeAt(o))));
    int same_names = 0;
    for (int n = 0; n < match.new_table->attribute_count(); ++n)
        same_names += old_names.count(upperAscii(physical(match.new_table->attributeAt(n)))) > 0;
    // Example: a new table of 6 columns has 2 pairs that agree by name, while 5 of its names occur
    // in the old table. 4 < 6 passes the first test and 4 < 5 this one, so the columns disagree.
    // With only 3 such names, 4 < 3 fails and they do not.
    return same_names > 0 && agree * 2 < same_names;
}

// Expects taken as the pairing left it: the old tables still free are those whose name an
// unmatched new table may carry.
int countDisagreeing(const std::vector<const Entity*>& old_tables, const std::vector<bool>& taken,
                     const std::vector<TableMatch>& tables) {
    std::unordered_set<std::string> free_old_names;
    for (std::size_t o = 0; o < old_tables.size(); ++o)
        if (!taken[o]) free_old_names.insert(anyCaseName(*old_tables[o]));
    int count = 0;
    for (const TableMatch& match : tables) {
        // A matched table counts when its name differs from its partner's or its columns disagree;
        // an unmatched one counts when a free old table has its name. A plain rename therefore
        // counts too, which is why the caller looks at the share and not at a single case.
        if (match.old_table ? anyCaseName(*match.old_table) != anyCaseName(*match.new_table) ||
                                  columnsDisagree(match)
                            : free_old_names.count(anyCaseName(*match.new_table)) > 0)
            ++count;
    }
    return count;
}

} // namespace

std::vector<TableMatch> matchTables(const Model& old_model, const Model& new_model, MatchBy by,
                                    int* disagreeing) {
    const std::vector<const Entity*> old_tables = tablesOf(old_model);
    const std::vector<const Entity*> new_tables = tablesOf(new_model);
    std::vector<bool> taken(old_tables.size());
    std::vector<const Entity*> partner(new_tables.size());
    if (by == MatchBy::Names) {
        // Exact names go first for the same reason as with columns: a table must not lose its
        // exact namesake to one that differs in case.
        pairTables(old_tables, new_tables, taken, partner, exactName);
        pairTables(old_tables, new_tables, taken, partner, anyCaseName);
    } else {
        pairTables(old_tables, new_tables, taken, partner, idKey);
    }
    std::vector<TableMatch> tables;
    for (std::size_t n = 0; n < new_tables.size(); ++n) {
        // A new table without a partner stays in the list with a null old_table and no columns;
        // the comparison reads that as an added table.
        TableMatch match{partner[n], new_tables[n], {}};
        if (partner[n]) match.columns = matchColumns(*partner[n], *new_tables[n], by);
        tables.push_back(std::move(match));
    }
    // By names there is no identifier to contradict, so the count is 0. The pointer may be null
    // when the count is not wanted.
    if (disagreeing)
        *disagreeing = by == MatchBy::Names ? 0 : countDisagreeing(old_tables, taken, tables);
    return tables;
}

} // namespace zdm::diff
