// Comparing two models: the list of changes that take a database made from the old model to
// the new one, as the SQL script of each model would make it.
//
// Models match by identifier: an entity keeps its identifier and a column its repository
// attribute through every edit, so a renamed table or column is a rename. Two models made
// separately (two reverse engineering runs, or a database's catalogue and a model) share no
// identifiers that mean anything: they match by names, with the letter case ignored, and a
// rename then shows as a drop and an add.
//
// Only what the script of the server writes is compared: a table without columns is no
// table, keys, foreign keys and indexes count only where the dialect writes them.
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zdm::diff {

enum class MatchBy { Identifiers, Names };

enum class ChangeKind {
    TableAdded,
    TableDropped,
    TableRenamed,
    ColumnAdded,
    ColumnDropped,
    ColumnRenamed,
    ColumnRetyped,     // type, length or scale
    ColumnNullChanged, // NOT NULL set or cleared
    KeyChanged,        // columns moved in or out of the primary key (or its order)
    ForeignKeyAdded,
    ForeignKeyDropped,
    ForeignKeyChanged, // name, columns, parent table or delete rule
    IndexAdded,
    IndexDropped,
    IndexChanged, // name, uniqueness or columns (the primary-key index among them)
};

// One change. The records are those of the old and the new model (null where a side has
// none); the comparison refers to the models, which must outlive it.
struct Change {
    ChangeKind kind;
    const Entity* old_table = nullptr;
    const Entity* new_table = nullptr;
    const EntityAttribute* old_column = nullptr;
    const EntityAttribute* new_column = nullptr;
    const Relationship* old_key = nullptr; // foreign keys
    const Relationship* new_key = nullptr;
    const Index* old_index = nullptr;
    const Index* new_index = nullptr;
    // The database may lose data by it: a table or column dropped, a type that may not hold
    // every value of the old one, NOT NULL on a column that may hold NULLs (an added column
    // holds NULLs in every row there is).
    bool destructive = false;
    // An index that only changes its name (with its table's, for a primary-key index).
    bool rename_only = false;
};

// A pair of matched columns of a pair of matched tables.
struct ColumnMatch {
    const EntityAttribute* old_column;
    const EntityAttribute* new_column;
};

struct TableMatch {
    const Entity* old_table;
    const Entity* new_table;
    std::vector<ColumnMatch> columns;
};

struct CompareOptions {
    MatchBy match = MatchBy::Identifiers;
    // The server whose script is compared; 0: the new model's.
    std::int32_t server = 0;
};

struct Comparison {
    const Model* old_model = nullptr;
    const Model* new_model = nullptr;
    MatchBy match = MatchBy::Identifiers;
    std::int32_t server = 0;
    std::vector<TableMatch> tables; // in the new model's order
    // Grouped by table: the new model's tables in its order, then the tables dropped.
    std::vector<Change> changes;
    // Matching by identifiers: the tables whose identifier and name point to different
    // tables, of `new_tables` tables; when they are most, matching by names is proposed.
    int disagreeing_tables = 0;
    int new_tables = 0;
    bool propose_names = false;
    // Both models have tables, and not one of them matched.
    bool nothing_in_common = false;

    // The pair of a table that both models have; null for a table of one side only.
    const TableMatch* matchOfNew(const Entity* new_table) const;
    const TableMatch* matchOfOld(const Entity* old_table) const;
    // The new column of an old one, null when it went.
    const EntityAttribute* newColumnOf(const Entity* old_table,
                                       const EntityAttribute* old_column) const;

    // Builds the look-ups of the pairs; after `tables` is filled or changed.
    void indexTables();
    std::unordered_map<const Entity*, std::size_t> by_old_, by_new_;
};

Comparison compareModels(const Model& old_model, const Model& new_model,
                         const CompareOptions& options = {});

// The change in words: "Table ORDERS renamed to ORDER_HEAD", "Column ORDERS.NOTE added".
std::string changeText(const Comparison& comparison, const Change& change);
// The table a change belongs to, as the new model names it (the old name for a table that
// went): the heading of its group.
std::string changeTable(const Change& change);

} // namespace zdm::diff
