// The changes of a comparison in words.
#include "zdm/model_diff.h"

namespace zdm::diff {

namespace {

// Turns one recorded change into a one-line sentence. changeText picks the wording by the kind of
// change: table and primary key changes are worded there, column kinds go to columnText, and the
// foreign key and index kinds that remain go to keyRecordText. The table name comes from
// changeTable, which prefers the new model's name. The helpers read the record pointers that the
// kind of change implies, so a Change must carry the records that belong to its kind.
std::string nameOf(const EntityAttribute* column) {
    return column && column->physicalName() ? column->physicalName() : "";
}

std::string typeOf(const EntityAttribute* column) {
    return column && column->dataTypeText() ? column->dataTypeText() : "";
}

// Needs a column that is not null, unlike nameOf and typeOf, which answer an empty text for one.
const char* nullText(const EntityAttribute* column) {
    return (column->flags & NN) ? "NOT NULL" : "NULL";
}

// A table without key columns gives "none", so a first key on ID reads "none changed to (ID)".
std::string keyText(const Model& model, const Entity* table) {
    const std::string list = model.keyList(table);
    return list.empty() ? "none" : "(" + list + ")";
}

std::string columnText(const Change& change) {
    const std::string table = changeTable(change) + ".";
    switch (change.kind) {
    case ChangeKind::ColumnAdded:
        return "Column " + table + nameOf(change.new_column) + " added";
    case ChangeKind::ColumnDropped:
        return "Column " + table + nameOf(change.old_column) + " dropped";
    case ChangeKind::ColumnRenamed:
        return "Column " + table + nameOf(change.old_column) + " renamed to " +
               nameOf(change.new_column);
    case ChangeKind::ColumnRetyped:
        return "Column " + table + nameOf(change.new_column) + ": type " +
               typeOf(change.old_column) + " changed to " + typeOf(change.new_column);
    // changeText sends five kinds here and four have their own case, so this one words
    // ColumnNullChanged, which carries both columns.
    default:
        return "Column " + table + nameOf(change.new_column) + ": " + nullText(change.old_column) +
               " changed to " + nullText(change.new_column);
    }
}

std::string keyRecordText(const Change& change) {
    const std::string table = " of " + changeTable(change);
    // Added records exist only on the new side and dropped ones only on the old. Where both are
    // there, the sentence uses the new name.
    const Relationship* key = change.new_key ? change.new_key : change.old_key;
    const Index* index = change.new_index ? change.new_index : change.old_index;
    switch (change.kind) {
    case ChangeKind::ForeignKeyAdded:
        return "Foreign key " + key->name + table + " added";
    case ChangeKind::ForeignKeyDropped:
        return "Foreign key " + key->name + table + " dropped";
    case ChangeKind::ForeignKeyChanged:
        return "Foreign key " + key->name + table + " changed";
    case ChangeKind::IndexAdded:
        return "Index " + index->name + table + " added";
    case ChangeKind::IndexDropped:
        return "Index " + index->name + table + " dropped";
    default:
        // Only a rename needs both names, so old_index must be set whenever rename_only is.
        if (change.rename_only)
            return "Index " + change.old_index->name + table + " renamed to " + index->name;
        return "Index " + index->name + table + " changed";
    }
}

} // namespace

// When a table is renamed from ORDERS to ORDER_HEAD and also loses NOTE, the second change reads
// "Column ORDER_HEAD.NOTE dropped". The old name serves only when there is no new table.
std::string changeTable(const Change& change) {
    const Entity* table = change.new_table ? change.new_table : change.old_table;
    return table ? table->physical_name : std::string();
}

std::string changeText(const Comparison& comparison, const Change& change) {
    switch (change.kind) {
    case ChangeKind::TableAdded:
        return "Table " + changeTable(change) + " added";
    case ChangeKind::TableDropped:
        return "Table " + changeTable(change) + " dropped";
    case ChangeKind::TableRenamed:
        return "Table " + change.old_table->physical_name + " renamed to " +
               change.new_table->physical_name;
    case ChangeKind::KeyChanged:
        // Each key list is read from the model that owns the table: the old table with the old
        // model, the new one with the new.
        return "Primary key of " + changeTable(change) + ": " +
               keyText(*comparison.old_model, change.old_table) + " changed to " +
               keyText(*comparison.new_model, change.new_table);
    case ChangeKind::ColumnAdded:
    case ChangeKind::ColumnDropped:
    case ChangeKind::ColumnRenamed:
    case ChangeKind::ColumnRetyped:
    case ChangeKind::ColumnNullChanged:
        return columnText(change);
    default:
        return keyRecordText(change);
    }
}

} // namespace zdm::diff
