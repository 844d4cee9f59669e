// What the scripts of each server write inside CREATE TABLE beyond the strict grammar's
// forms, one row per server, like the generator's dialect table.
#pragma once

namespace zdm {

struct TableTolerance {
    const char* dialect;
    bool index_lines;         // KEY, INDEX, FULLTEXT and SPATIAL lines among the columns
    bool typeless_columns;    // a column without a type, perhaps with constraints
    bool computed_columns;    // name AS expression
    bool exclude_constraints; // CONSTRAINT name EXCLUDE USING ...
    bool clustered_keys;      // PRIMARY KEY and UNIQUE with CLUSTERED or NONCLUSTERED
    bool key_index_names;     // FOREIGN KEY index_name (columns)
};

// What the extended grammar reads: every form some server writes. The model's server says
// nothing of the server that wrote the script, so no row is preferred.
const TableTolerance& extendedTableTolerance();

} // namespace zdm
