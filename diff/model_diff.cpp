// The list of changes between two models.
#include "alter_dialect.h"
#include "matching.h"
#include "type_change.h"

#include "zdm/sql_statements.h"
#include "zdm/text.h"

#include <unordered_map>

namespace zdm::diff {

namespace {

using generators::SqlStatements;

// Builds the list of changes between two models for one server. compareModels pairs the tables,
// indexes the pairs and runs a Comparer, which walks the new model's tables, comparing matched
// ones and listing the others as added, and then lists the old tables without a partner as
// dropped. Old and new columns are related through the pairs and not by name, so a renamed column
// does not by itself change a key, index or foreign key. Changes are appended to the shared
// Comparison, and the foreign key comparison reads index changes recorded earlier for the same
// table, so the order of the steps matters.
bool descending(const Index& index, int c) {
    return index.column_descending[c] != 0;
}

// The secondary indexes and the foreign keys (as child) of every table, as the script writes
// them, gathered once: looking them up table by table would scan the stores for each.
class TableRecords {
public:
    TableRecords(const Model& model, const SqlStatements& sql) {
        const auto& dialect = sql.dialect();
        // The dialect is part of the loop condition: a server without index statements gathers
        // none, and so no secondary index is ever reported for it. Primary-key indexes are left
        // out here because compareKeyIndex handles them.
        for (int i = 0; i < model.indexCount() && dialect.index_statements; ++i) {
            const Index* index = model.indexAt(i);
            if (!(index->flags & INDEX_PRIMARY) && index->column_count > 0)
                indexes_[index->entity_id].push_back(index);
        }
        for (int r = 0; r < model.relationshipCount(); ++r) {
            const Relationship* key = model.relationshipAt(r);
            // A foreign key to a missing parent, or to one without columns, is skipped, since that
            // parent is no table in the script. isTable accepts the null that a failed look-up may
            // give.
            if (isTable(model.findEntity(key->parent_id)) && sql.writesForeignKey(*key))
                keys_[key->child_id].push_back(key);
        }
    }
    const std::vector<const Index*>& indexesOf(const Entity& table) const {
        return find(indexes_, table.id);
    }
    const std::vector<const Relationship*>& foreignKeysOf(const Entity& child) const {
        return find(keys_, child.id);
    }

private:
    template <class T>
    static const std::vector<const T*>&
    find(const std::unordered_map<std::int16_t, std::vector<const T*>>& records, std::int16_t id) {
        // A shared empty list, so that a table without records can still be answered by reference.
        static const std::vector<const T*> none;
        const auto found = records.find(id);
        return found == records.end() ? none : found->second;
    }
    std::unordered_map<std::int16_t, std::vector<const Index*>> indexes_;
    std::unordered_map<std::int16_t, std::vector<const Relationship*>> keys_;
};

class Comparer {
public:
    // The comparison must already hold both models, the server and the indexed pairs. Both sides
    // use the dialect of that one server, so a difference between the models' own servers does not
    // show up as a change.
    explicit Comparer(Comparison& comparison)
        : c_(comparison), old_(*comparison.old_model), new_(*comparison.new_model),
          dialect_(generators::sqlDialect(comparison.server)), old_sql_(old_, dialect_),
          new_sql_(new_, dialect_), old_records_(old_, old_sql_), new_records_(new_, new_sql_) {}

    void run() {
        for (const TableMatch& match : c_.tables) {
            if (match.old_table)
                compareTable(match);
            else
                addTable(*match.new_table);
        }
        // Tables dropped come after all tables of the new model, which is the grouping that
        // Comparison::changes promises.
        for (int e = 0; e < old_.entityCount(); ++e) {
            const Entity* table = old_.entityAt(e);
            if (isTable(table) && !c_.matchOfOld(table)) dropTable(*table);
        }
    }

private:
    void add(Change change) { c_.changes.push_back(change); }

    // Where the dialect writes keys neither as statements nor inside CREATE TABLE, a changed key
    // would make no difference in the database, so none is reported.
    bool writesKeys() const { return dialect_.key_statements || dialect_.key_in_create_table; }

    // The columns and primary key of a new table get no changes of their own; TableAdded stands
    // for them. Secondary indexes and foreign keys are listed one by one.
    void addTable(const Entity& table) {
        add({ChangeKind::TableAdded, nullptr, &table});
        for (const Index* index : new_records_.indexesOf(table))
            add({ChangeKind::IndexAdded, nullptr, &table, {}, {}, {}, {}, nullptr, index});
        for (const Relationship* key : new_records_.foreignKeysOf(table))
            add({ChangeKind::ForeignKeyAdded, nullptr, &table, {}, {}, nullptr, key});
    }

    // The table goes with its indexes; its own foreign keys are dropped first, so that the
    // tables that go can go in any order.
    void dropTable(const Entity& table) {
        // The last value sets destructive: the rows go with the table.
        add({ChangeKind::TableDropped, &table, nullptr, {}, {}, {}, {}, {}, {}, true});
        for (const Relationship* key : old_records_.foreignKeysOf(table))
            add({ChangeKind::ForeignKeyDropped, &table, nullptr, {}, {}, key});
    }

    // compareForeignKeys must stay last: heldColumnChanges searches the changes for indexes of
    // this table that go or are made again, and these are recorded by the two index steps.
    void compareTable(const TableMatch& match) {
        const Entity* o = match.old_table;
        const Entity* n = match.new_table;
        if (!sameSqlName(o->physical_name, n->physical_name)) add({ChangeKind::TableRenamed, o, n});
        compareColumns(match);
        // The index before the key: the key takes the index that has its columns.
        compareKeyIndex(match);
        if (writesKeys() && keyChanged(match)) add({ChangeKind::KeyChanged, o, n});
        compareIndexes(match);
        compareForeignKeys(match);
    }

    void compareColumns(const TableMatch& match) {
        const Entity* o = match.old_table;
        const Entity* n = match.new_table;
        for (int i = 0; i < n->attribute_count(); ++i) {
            const EntityAttribute* column = n->attributeAt(i);
            const EntityAttribute* before = oldColumnOf(match, column);
            if (!before) {
                // The last value is destructive: a NOT NULL column added to a table with rows has
                // no value for them.
                add({ChangeKind::ColumnAdded,
                     o,
                     n,
                     nullptr,
                     column,
                     {},
                     {},
                     {},
                     {},
                     (column->flags & NN) != 0});
                continue;
            }
            if (!sameSqlName(name(before), name(column)))
                add({ChangeKind::ColumnRenamed, o, n, before, column});
            // Rename, type and NULL rule are tested independently, so one column can give up to
            // three changes. Only a type reported as Narrower is marked as destructive.
            const TypeChange type = typeChange(old_, *before, new_, *column);
            if (type != TypeChange::None)
                add({ChangeKind::ColumnRetyped,
                     o,
                     n,
                     before,
                     column,
                     {},
                     {},
                     {},
                     {},
                     type == TypeChange::Narrower});
            // Destructive only in one direction: NULL to NOT NULL is marked, NOT NULL to NULL is
            // not.
            if ((before->flags & NN) != (column->flags & NN))
                add({ChangeKind::ColumnNullChanged,
                     o,
                     n,
                     before,
                     column,
                     {},
                     {},
                     {},
                     {},
                     (column->flags & NN) != 0});
        }
        // Walks the old side, because a dropped column has no entry among the new columns. Both
        // tables are still given, so the change is grouped under the new table name.
        for (int i = 0; i < o->attribute_count(); ++i) {
            const EntityAttribute* column = o->attributeAt(i);
            if (!c_.newColumnOf(o, column))
                add({ChangeKind::ColumnDropped, o, n, column, nullptr, {}, {}, {}, {}, true});
        }
    }

    // Matching by names compares the key's columns, not their order: a database read back
    // lists them in an order of its own.
    bool keyChanged(const TableMatch& match) const {
        const Entity* o = match.old_table;
        const Entity* n = match.new_table;
        const int keys = SqlStatements::keyCount(*n);
        if (SqlStatements::keyCount(*o) != keys) return true;
        for (int i = 0; i < keys; ++i) {
            const EntityAttribute* is = c_.newColumnOf(o, o->attributeAt(i));
            // Comes before the position test, because a key whose columns stay in place must still
            // be dropped and made again if one of them is altered on a server that holds key
            // columns.
            if (is && heldRetype(*o->attributeAt(i), *is)) return true;
            if (is == n->attributeAt(i)) continue;
            if (c_.match == MatchBy::Identifiers) return true;
            bool found = false;
            for (int k = 0; k < keys && !found; ++k)
                found = is == n->attributeAt(k);
            if (!found) return true;
        }
        return false;
    }

    void compareKeyIndex(const TableMatch& match) {
        // Here the key's index has statements of its own and is compared like any other index. A
        // side without one passes null, which turns into an index added or dropped.
        if (dialect_.key_statements) {
            compareIndex(match, keyIndex(old_sql_, *match.old_table),
                         keyIndex(new_sql_, *match.new_table));
            return;
        }
        // A key named after its index in CREATE TABLE: only its name can change apart from
        // the key.
        const Entity* o = match.old_table;
        const Entity* n = match.new_table;
        // If the key itself changes, KeyChanged already covers it, so a rename is reported only
        // for an unchanged key of at least one column. Both tables need a primary-key index record
        // to have names to compare.
        if (!dialect_.named_key || !o->primary_key || !n->primary_key ||
            SqlStatements::keyCount(*o) == 0 || keyChanged(match) ||
            sameSqlName(o->primary_key->name, n->primary_key->name))
            return;
        add({ChangeKind::IndexChanged,
             o,
             n,
             {},
             {},
             {},
             {},
             o->primary_key,
             n->primary_key,
             false,
             true});
    }

    // Null means that the script makes no index for this table's key, be it for want of key
    // statements, of an index record or of columns in it.
    static const Index* keyIndex(const SqlStatements& sql, const Entity& table) {
        const Index* index = table.primary_key;
        return sql.hasKeyStatements(table) && index && index->column_count > 0 ? index : nullptr;
    }

    // Null on one side means added or dropped, and null on both gives nothing. For two indexes,
    // sameIndex is asked twice: if they differ with the name but not without it, only the name
    // changed. IX_A and IX_B on the same columns thus give IndexChanged with rename_only set.
    void compareIndex(const TableMatch& match, const Index* before, const Index* after) {
        const Entity* o = match.old_table;
        const Entity* n = match.new_table;
        if (!before && after)
            add({ChangeKind::IndexAdded, o, n, {}, {}, {}, {}, nullptr, after});
        else if (before && !after)
            add({ChangeKind::IndexDropped, o, n, {}, {}, {}, {}, before, nullptr});
        else if (before && !sameIndex(match, *before, *after, true))
            add({ChangeKind::IndexChanged,
                 o,
                 n,
                 {},
                 {},
                 {},
                 {},
                 before,
                 after,
                 false,
                 sameIndex(match, *before, *after, false)});
    }

    bool sameIndex(const TableMatch& match, const Index& before, const Index& after,
                   bool with_name) const {
        if ((with_name && !sameSqlName(before.name, after.name)) ||
            before.column_count != after.column_count ||
            (before.flags & INDEX_UNIQUE) != (after.flags & INDEX_UNIQUE))
            return false;
        // Columns are compared by position, as their order is part of an index. The second bound
        // keeps a larger count from reading past the fixed arrays.
        for (int i = 0; i < after.column_count && i < MAX_INDEX_COLUMNS; ++i) {
            const EntityAttribute* was =
                old_.findEntityAttribute(match.old_table, before.column_attribute[i]);
            const EntityAttribute* is =
                new_.findEntityAttribute(match.new_table, after.column_attribute[i]);
            if (descending(before, i) != descending(after, i)) return false;
            // A column its table lacks (a damaged file) is the same only as the same lack.
            if (!was || !is) {
                if (was || is || before.column_attribute[i] != after.column_attribute[i])
                    return false;
                continue;
            }
            // The old column is carried over to the new table first, so a renamed column leaves
            // the index the same, while a dropped or exchanged one does not.
            if (c_.newColumnOf(match.old_table, was) != is || heldRetype(*was, *is)) return false;
        }
        return true;
    }

    // A column that is altered where the server changes no column that a key or an index
    // holds: what holds it is made again around the change.
    bool heldRetype(const EntityAttribute& was, const EntityAttribute& is) const {
        return alterDialect(c_.server).keys_hold_columns && altered(was, is);
    }

    // Its type changes, or its NULL rule where the server restates the whole column for it.
    bool altered(const EntityAttribute& was, const EntityAttribute& is) const {
        // restated is true when the dialect has no text for set_not_null; then a changed NULL rule
        // counts as altering the column, just as a new type does.
        const bool restated = !*alterDialect(c_.server).set_not_null;
        return typeChange(old_, was, new_, is) != TypeChange::None ||
               (restated && (was.flags & NN) != (is.flags & NN));
    }

    void compareIndexes(const TableMatch& match) {
        if (!dialect_.index_statements) return;
        const auto& before = old_records_.indexesOf(*match.old_table);
        const auto& after = new_records_.indexesOf(*match.new_table);
        // Marks the old indexes already paired, so that two new indexes cannot share one partner.
        // Those left unmarked at the end are reported as dropped.
        std::vector<bool> taken(before.size());
        for (const Index* index : after) {
            const Index* partner = nullptr;
            for (std::size_t b = 0; b < before.size() && !partner; ++b)
                if (!taken[b] &&
                    samePartner(before[b]->id, before[b]->name, index->id, index->name))
                    taken[b] = (partner = before[b]) != nullptr;
            compareIndex(match, partner, index);
        }
        for (std::size_t b = 0; b < before.size(); ++b)
            if (!taken[b]) compareIndex(match, before[b], nullptr);
    }

    // Indexes and foreign keys pair by identifier, or by name when the models match by names.
    bool samePartner(std::int16_t old_id, const std::string& old_name, std::int16_t new_id,
                     const std::string& new_name) const {
        return c_.match == MatchBy::Names ? equalsIgnoreCase(old_name, new_name) : old_id == new_id;
    }

    // Foreign keys of the table as child. A key whose parent's primary key changes is made
    // again: it depends on the key it refers to.
    void compareForeignKeys(const TableMatch& match) {
        const auto& before = old_records_.foreignKeysOf(*match.old_table);
        const auto& after = new_records_.foreignKeysOf(*match.new_table);
        std::vector<bool> taken(before.size());
        std::vector<const Relationship*> partners(after.size());
        // Called with one test after another. taken and partners live outside it, so the second
        // call can pair only the keys that the first left over.
        const auto pair = [&](auto same) {
            for (std::size_t a = 0; a < after.size(); ++a)
                for (std::size_t b = 0; b < before.size() && !partners[a]; ++b)
                    if (!taken[b] && same(*before[b], *after[a]))
                        taken[b] = (partners[a] = before[b]) != nullptr;
        };
        pair([this](const Relationship& was, const Relationship& is) {
            return samePartner(was.id, was.name, is.id, is.name);
        });
        // A database read back may know no names of its keys: such a key pairs by what it is.
        if (c_.match == MatchBy::Names)
            pair([this](const Relationship& was, const Relationship& is) {
                // Runs second so that a key found by name is never taken by a nameless one.
                // sameForeignKey accepts a different name when the old key is unnamed, and thus
                // pairs by parent, columns and rule.
                return unnamed(was) && sameForeignKey(was, is);
            });
        // A pair is reported as changed also when its own record is equal but something it depends
        // on is made again, such as the parent's key; sameForeignKey answers false for both.
        for (std::size_t a = 0; a < after.size(); ++a) {
            if (!partners[a])
                add({ChangeKind::ForeignKeyAdded,
                     match.old_table,
                     match.new_table,
                     {},
                     {},
                     nullptr,
                     after[a]});
            else if (!sameForeignKey(*partners[a], *after[a]))
                add({ChangeKind::ForeignKeyChanged,
                     match.old_table,
                     match.new_table,
                     {},
                     {},
                     partners[a],
                     after[a]});
        }
        for (std::size_t b = 0; b < before.size(); ++b)
            if (!taken[b])
                add({ChangeKind::ForeignKeyDropped,
                     match.old_table,
                     match.new_table,
                     {},
                     {},
                     before[b],
                     nullptr});
    }

    // The name a relationship gets when it is made without one.
    static bool unnamed(const Relationship& key) {
        // A relationship with id 12 counts as unnamed when it is called REL_12.
        return key.name == "REL_" + std::to_string(key.id);
    }

    bool sameForeignKey(const Relationship& before, const Relationship& after) const {
        const Entity* old_parent = old_.findEntity(before.parent_id);
        const Entity* new_parent = new_.findEntity(after.parent_id);
        // matchOfNew gives null for a parent that exists only in the new model, so a key that now
        // points to a new table is a change.
        const TableMatch* parent = c_.matchOfNew(new_parent);
        const bool named_alike =
            sameSqlName(before.name, after.name) || (c_.match == MatchBy::Names && unnamed(before));
        if (!named_alike || !parent || parent->old_table != old_parent) return false;
        if (dialect_.on_delete && before.on_delete != after.on_delete) return false;
        // The key it refers to is made again when it changes.
        if (keyChanged(*parent) || !sameIndexOrNone(*parent)) return false;
        const Entity* old_child = old_.findEntity(before.child_id);
        // Both lists are compared position by position through the column pairs. A renamed child
        // column stays the same; a different number of columns or another order does not.
        const auto was = old_.foreignKeyColumns(old_child, &before);
        const auto is = new_.foreignKeyColumns(new_.findEntity(after.child_id), &after);
        if (was.size() != is.size()) return false;
        // A column a damaged file lacks is the same only as the same lack.
        for (std::size_t i = 0; i < is.size(); ++i)
            if (was[i] ? c_.newColumnOf(old_child, was[i]) != is[i] : is[i] != nullptr)
                return false;
        return !alterDialect(c_.server).keys_hold_columns || !heldColumnChanges(*parent, was);
    }

    // Where the server keeps a foreign key's columns from changing and the index it uses from
    // going, a key whose columns (or the parent's key) change type, or whose index goes, is
    // made again.
    bool heldColumnChanges(const TableMatch& parent,
                           const std::vector<const EntityAttribute*>& columns) const {
        // The parent's key columns are checked first: altering one of them affects the foreign key
        // just as altering the child's own column does.
        const Entity* o = parent.old_table;
        for (int k = 0; k < SqlStatements::keyCount(*o); ++k) {
            const EntityAttribute* is = c_.newColumnOf(o, o->attributeAt(k));
            if (is && altered(*o->attributeAt(k), *is)) return true;
        }
        // The child table is not passed in, so it is found as the matched old table that owns the
        // first foreign key column.
        const Entity* child = nullptr;
        for (const TableMatch& match : c_.tables)
            for (const ColumnMatch& pair : match.columns)
                if (!columns.empty() && pair.old_column == columns.front()) child = match.old_table;
        for (const EntityAttribute* column : columns) {
            const EntityAttribute* is = c_.newColumnOf(child, column);
            if (is && altered(*column, *is)) return true;
        }
        // Only changes recorded so far are seen, which is why the child's indexes must be compared
        // before its foreign keys. An index that is merely renamed stays in place and does not
        // count.
        for (const Change& change : c_.changes)
            if (change.old_table == child && change.old_index && !change.rename_only &&
                (change.kind == ChangeKind::IndexDropped ||
                 change.kind == ChangeKind::IndexChanged) &&
                leadsWith(*change.old_index, columns))
                return true;
        return false;
    }

    // The index's first columns are the foreign key's, in any order.
    static bool leadsWith(const Index& index, const std::vector<const EntityAttribute*>& columns) {
        // An index on (A, B, C) leads with the foreign key columns (B, A) but not with (A, C),
        // since only as many leading columns are searched as the foreign key has.
        if (static_cast<int>(columns.size()) > index.column_count) return false;
        for (const EntityAttribute* column : columns) {
            bool found = false;
            for (std::size_t i = 0; i < columns.size() && !found; ++i)
                found = index.column_attribute[i] == column->attribute_id;
            if (!found) return false;
        }
        return true;
    }

    // The primary-key index a foreign key refers to, where the script makes one of its own.
    bool sameIndexOrNone(const TableMatch& match) const {
        if (!dialect_.key_statements) return true;
        const Index* before = keyIndex(old_sql_, *match.old_table);
        const Index* after = keyIndex(new_sql_, *match.new_table);
        // An index on one side only is a difference; none on either side is none.
        if (!before || !after) return before == after;
        // A key index that is renamed stays what the foreign key refers to.
        return sameIndex(match, *before, *after, !*alterDialect(c_.server).rename_index);
    }

    static std::string_view name(const EntityAttribute* column) {
        return column->physicalName() ? column->physicalName() : "";
    }

    static const EntityAttribute* oldColumnOf(const TableMatch& match,
                                              const EntityAttribute* column) {
        for (const ColumnMatch& pair : match.columns)
            if (pair.new_column == column) return pair.old_column;
        return nullptr;
    }

    // Members are initialised in this order, whatever the constructor lists. The SQL helpers need
    // the models and the dialect, and the records need the SQL helpers, so a moved declaration
    // would use one that is not built yet.
    Comparison& c_;
    const Model& old_;
    const Model& new_;
    const generators::SqlDialect& dialect_;
    const SqlStatements old_sql_;
    const SqlStatements new_sql_;
    const TableRecords old_records_;
    const TableRecords new_records_;
};

} // namespace

// Null also for a new table that has an entry in tables but no partner, because indexTables leaves
// such entries out. The pointer refers into tables and is no longer valid once that vector grows
// or is replaced.
const TableMatch* Comparison::matchOfNew(const Entity* new_table) const {
    const auto found = by_new_.find(new_table);
    return found == by_new_.end() ? nullptr : &tables[found->second];
}

const TableMatch* Comparison::matchOfOld(const Entity* old_table) const {
    const auto found = by_old_.find(old_table);
    return found == by_old_.end() ? nullptr : &tables[found->second];
}

// Null has two meanings here: the old table has no partner, or the column has none within the
// pair.
const EntityAttribute* Comparison::newColumnOf(const Entity* old_table,
                                               const EntityAttribute* old_column) const {
    const TableMatch* match = matchOfOld(old_table);
    if (!match) return nullptr;
    for (const ColumnMatch& pair : match->columns)
        if (pair.old_column == old_column) return pair.new_column;
    return nullptr;
}

// The maps hold positions and not pointers, so they stay right when the Comparison is copied or
// returned. Inserting, removing or reordering tables makes them stale until this is called again.
void Comparison::indexTables() {
    by_old_.clear();
    by_new_.clear();
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (!tables[t].old_table) continue;
        by_old_[tables[t].old_table] = t;
        by_new_[tables[t].new_table] = t;
    }
}

Comparison compareModels(const Model& old_model, const Model& new_model,
                         const CompareOptions& options) {
    Comparison comparison;
    comparison.old_model = &old_model;
    comparison.new_model = &new_model;
    comparison.match = options.match;
    comparison.server = options.server ? options.server : new_model.stamp.db_server;
    comparison.tables =
        matchTables(old_model, new_model, options.match, &comparison.disagreeing_tables);
    // Must come before the Comparer runs: without the maps every old table would look dropped and
    // every column gone.
    comparison.indexTables();
    // An old table is paired at most once, so the size of this map is the number of matched pairs.
    const int matched = static_cast<int>(comparison.by_old_.size());
    comparison.new_tables = static_cast<int>(comparison.tables.size());
    // More than half must disagree: 6 of 10 tables propose matching by names (12 > 10), 5 of 10 do
    // not.
    comparison.propose_names = options.match == MatchBy::Identifiers &&
                               comparison.disagreeing_tables * 2 > comparison.new_tables;
    bool old_has_tables = false;
    for (int e = 0; e < old_model.entityCount() && !old_has_tables; ++e)
        old_has_tables = isTable(old_model.entityAt(e));
    // An empty model on either side does not count as having nothing in common, as there was
    // nothing to match.
    comparison.nothing_in_common = old_has_tables && comparison.new_tables > 0 && matched == 0;
    Comparer(comparison).run();
    return comparison;
}

} // namespace zdm::diff
