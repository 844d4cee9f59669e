// How each server alters what exists: one row of statement forms per server.
//
// A form is a text with places for names: {t} the table, {n} the new name (of a table,
// column or index), {c} the column, {k} the constraint or index, {y} the column's type,
// {d} the column's whole definition (the key constraint's name for drop_primary_key in {k}), {null}
// " NOT NULL" or " NULL" for forms that restate the column; {lt}, {ln}, {lc} and {lk} are string
// literals of the table, the bare new name, "table.column" and "table.index" for the servers that
// rename through a procedure. An empty form means the server has no such statement.
#pragma once

#include <cstdint>

namespace zdm::diff {

struct AlterDialect {
    std::int32_t server;
    const char* rename_table;
    const char* rename_column;
    const char* add_column;
    const char* drop_column;
    const char* retype_column; // with {null} where the server restates the whole column
    const char* set_not_null;  // empty: retype_column restates the column
    const char* drop_not_null;
    const char* drop_primary_key;
    const char* drop_foreign_key;
    const char* drop_index;
    // The index the server made for a foreign key, after the key went; empty where the
    // server makes none or drops it with the key.
    const char* drop_key_index;
    const char* rename_index; // empty: the index is dropped and made again
    // A key named after its index in CREATE TABLE takes the new name of the index; empty
    // where the server keeps no name of the key.
    const char* rename_key;
    const char* begin; // the script's transaction, where the server has one for DDL
    const char* commit;
    // Where the server alters little of a table, a table whose columns, key or foreign keys
    // change is made again, its rows copied: this form renames the new table to the old
    // one's name without touching what refers to that name. Empty for the other servers.
    const char* rebuild_rename;
    // The server refuses to change the type of a column that a key, a foreign key or an index
    // holds, or to drop the index a foreign key uses: what holds the column is dropped
    // before and made again after.
    bool keys_hold_columns;
};

// The row of a server code; codes without one get the general, standard forms.
const AlterDialect& alterDialect(std::int32_t server);

} // namespace zdm::diff
