// Making a table again.
#include "table_rebuild.h"

#include "statement_form.h"

namespace zdm::diff {

namespace {

// Decides whether a table's changes call for making it again, and writes the script that does so.
// The script creates the new table under a temporary name, copies the matched columns, drops the
// old table and renames the new one.
const char* nameOf(const EntityAttribute* column) {
    return column->physicalName() ? column->physicalName() : "";
}

} // namespace

// Changes without an old table are passed over, as there are no rows to carry over. A dropped
// column counts whatever allow_drop says; an added one counts only if it is NOT NULL and
// allow_drop is set.
bool needsRebuild(const Comparison& comparison, const Entity* new_table, bool allow_drop) {
    for (const Change& change : comparison.changes) {
        if (change.new_table != new_table || !change.old_table) continue;
        switch (change.kind) {
        case ChangeKind::ColumnRetyped:
        case ChangeKind::ColumnNullChanged:
        case ChangeKind::ColumnDropped:
        case ChangeKind::KeyChanged:
        case ChangeKind::ForeignKeyAdded:
        case ChangeKind::ForeignKeyDropped:
        case ChangeKind::ForeignKeyChanged:
            return true;
        case ChangeKind::ColumnAdded:
            // A column added without its NOT NULL needs no new table.
            if (allow_drop && (change.new_column->flags & NN)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

std::string rebuildStatements(const TableMatch& match, const generators::SqlStatements& sql,
                              const char* rename_form) {
    const Entity& table = *match.new_table;
    const std::string name = sql.name(table.physical_name);
    const std::string temporary = sql.name("ZDM_NEW_" + table.physical_name);
    const std::string end = sql.terminator() + "\r\n";
    std::string text = sql.createTable(table);
    const std::string head = "CREATE TABLE " + name + " (";
    // Only the name at the head is swapped; the rest of the definition stays as createTable wrote
    // it.
    if (text.compare(0, head.size(), head) == 0)
        text = "CREATE TABLE " + temporary + " (" + text.substr(head.size());
    std::string columns;
    for (const ColumnMatch& pair : match.columns) {
        columns += (columns.empty() ? "" : ", ") + sql.name(nameOf(pair.new_column));
    }
    // With no matched columns there is nothing to copy, and an empty column list would not be
    // valid SQL.
    if (!columns.empty())
        text += "INSERT INTO " + temporary + " (" + columns + ")\r\n   SELECT " + columns +
                " FROM " + name + end;
    // The drop follows the copy, which reads this table, and precedes the rename, which needs its
    // name free.
    text += "DROP TABLE " + name + end;
    Places places;
    places.t = temporary;
    places.n = name;
    text += fill(rename_form, places) + end;
    for (const Index* index : sql.model().indexesOf(&table))
        if (!(index->flags & INDEX_PRIMARY)) text += sql.createIndex(*index);
    return text;
}

} // namespace zdm::diff
