// The ALTER forms of the servers.
#include "alter_dialect.h"

#include "zdm/datatypes.h"

namespace zdm::diff {

namespace {

// A primary key made by ALTER TABLE ... ADD PRIMARY KEY has a name the server chose: the
// servers that drop a key only by its name look it up in their catalogue.
constexpr const char* MSSQL_DROP_KEY =
    "DECLARE @key sysname\r\n"
    "SELECT @key = name FROM sys.key_constraints WHERE parent_object_id = OBJECT_ID({lt})"
    " AND type = 'PK'\r\n"
    "EXEC ('ALTER TABLE {t} DROP CONSTRAINT [' + @key + ']')";
// ALTER TABLE takes no variable for the constraint's name, so the name is first read into @key and
// the statement is then put together as text for EXEC. {lt} stands where a string is wanted, {t}
// inside the text that is run. The mask picks the index row that has this one bit set: a status of
// 2050 passes, a status of 2 does not. @key is declared on each use, and T-SQL refuses a second
// declaration in one batch, so two of these cannot share a batch.
constexpr const char* SYBASE_DROP_KEY =
    "DECLARE @key varchar(255)\r\n"
    "SELECT @key = name FROM sysindexes WHERE id = object_id({lt}) AND status & 2048 = 2048\r\n"
    "EXEC ('ALTER TABLE {t} DROP CONSTRAINT ' + @key)";

// clang-format off
constexpr AlterDialect DIALECTS[] = {
    {DB_SQLBASE,
     "ALTER TABLE {t} RENAME TABLE {n}", "ALTER TABLE {t} RENAME {c} {n}",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP {c}",
     "ALTER TABLE {t} MODIFY {c} {y}",
     "ALTER TABLE {t} MODIFY {c} NOT NULL", "ALTER TABLE {t} MODIFY {c} NULL",
     "ALTER TABLE {t} DROP PRIMARY KEY", "ALTER TABLE {t} DROP FOREIGN KEY {k}",
     "DROP INDEX {k}", "", "", "", "", "", "", false},
    {DB_MSSQL,
     "EXEC sp_rename {lt}, {ln}", "EXEC sp_rename {lc}, {ln}, 'COLUMN'",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP COLUMN {c}",
     "ALTER TABLE {t} ALTER COLUMN {c} {y}{null}", "", "",
     MSSQL_DROP_KEY, "ALTER TABLE {t} DROP CONSTRAINT {k}",
     "DROP INDEX {t}.{k}", "", "EXEC sp_rename {lk}, {ln}, 'INDEX'", "", "", "", "", true},
    {DB_ORACLE,
     "ALTER TABLE {t} RENAME TO {n}", "ALTER TABLE {t} RENAME COLUMN {c} TO {n}",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP COLUMN {c}",
     "ALTER TABLE {t} MODIFY {c} {y}",
     "ALTER TABLE {t} MODIFY {c} NOT NULL", "ALTER TABLE {t} MODIFY {c} NULL",
     "ALTER TABLE {t} DROP PRIMARY KEY", "ALTER TABLE {t} DROP CONSTRAINT {k}",
     "DROP INDEX {k}", "", "ALTER INDEX {k} RENAME TO {n}", "", "", "", "", false},
    {DB_SYBASE,
     "EXEC sp_rename {lt}, {ln}", "EXEC sp_rename {lc}, {ln}",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP {c}",
     "ALTER TABLE {t} MODIFY {c} {y}{null}", "", "",
     SYBASE_DROP_KEY, "ALTER TABLE {t} DROP CONSTRAINT {k}",
     "DROP INDEX {t}.{k}", "", "EXEC sp_rename {lk}, {ln}", "", "", "", "", true},
    {DB_MYSQL,
     "ALTER TABLE {t} RENAME TO {n}", "ALTER TABLE {t} CHANGE {c} {d}",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP COLUMN {c}",
     "ALTER TABLE {t} MODIFY {c} {y}{null}", "", "",
     "ALTER TABLE {t} DROP PRIMARY KEY", "ALTER TABLE {t} DROP FOREIGN KEY {k}",
     "DROP INDEX {k} ON {t}", "", "ALTER TABLE {t} RENAME INDEX {k} TO {n}", "", "", "", "",
     true},
    {DB_POSTGRESQL,
     "ALTER TABLE {t} RENAME TO {n}", "ALTER TABLE {t} RENAME COLUMN {c} TO {n}",
     "ALTER TABLE {t} ADD COLUMN {d}", "ALTER TABLE {t} DROP COLUMN {c}",
     "ALTER TABLE {t} ALTER COLUMN {c} TYPE {y} USING {c}::{y}",
     "ALTER TABLE {t} ALTER COLUMN {c} SET NOT NULL",
     "ALTER TABLE {t} ALTER COLUMN {c} DROP NOT NULL",
     "ALTER TABLE {t} DROP CONSTRAINT {k}", "ALTER TABLE {t} DROP CONSTRAINT {k}",
     "DROP INDEX {k}", "", "ALTER INDEX {k} RENAME TO {n}",
     "ALTER TABLE {t} RENAME CONSTRAINT {k} TO {n}", "BEGIN", "COMMIT", "", false},
    {DB_SQLITE,
     "ALTER TABLE {t} RENAME TO {n}", "ALTER TABLE {t} RENAME COLUMN {c} TO {n}",
     "ALTER TABLE {t} ADD COLUMN {d}", "", "", "", "", "", "",
     "DROP INDEX {k}", "", "", "",
     "PRAGMA foreign_keys = OFF;\r\nBEGIN TRANSACTION",
     "PRAGMA foreign_key_check;\r\nCOMMIT;\r\nPRAGMA foreign_keys = ON",
     "PRAGMA legacy_alter_table = ON;\r\nALTER TABLE {t} RENAME TO {n};\r\n"
     "PRAGMA legacy_alter_table = OFF", false},
    {DB_MARIADB,
     "ALTER TABLE {t} RENAME TO {n}", "ALTER TABLE {t} RENAME COLUMN {c} TO {n}",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP COLUMN {c}",
     "ALTER TABLE {t} MODIFY {c} {y}{null}", "", "",
     "ALTER TABLE {t} DROP PRIMARY KEY", "ALTER TABLE {t} DROP FOREIGN KEY {k}",
     "DROP INDEX {k} ON {t}", "DROP INDEX IF EXISTS {k} ON {t}",
     "ALTER TABLE {t} RENAME INDEX {k} TO {n}", "", "", "", "", true},
};
// The type and the NULL rule change by separate statements here, so no form needs {null}. With no
// form to rename an index, AlterWriter drops the index and makes it again under its new name. What
// is lacking is an empty text and not a null pointer, because AlterWriter tests most forms by
// reading their first character.
constexpr AlterDialect GENERAL =
    {0,
     "ALTER TABLE {t} RENAME TO {n}", "ALTER TABLE {t} RENAME COLUMN {c} TO {n}",
     "ALTER TABLE {t} ADD {d}", "ALTER TABLE {t} DROP COLUMN {c}",
     "ALTER TABLE {t} ALTER COLUMN {c} SET DATA TYPE {y}",
     "ALTER TABLE {t} ALTER COLUMN {c} SET NOT NULL",
     "ALTER TABLE {t} ALTER COLUMN {c} DROP NOT NULL",
     "ALTER TABLE {t} DROP PRIMARY KEY", "ALTER TABLE {t} DROP CONSTRAINT {k}",
     "DROP INDEX {k}", "", "", "", "", "", "", false};
// clang-format on

} // namespace

// The reference is to a constant that lives as long as the program, so AlterWriter can keep it as
// a member without copying the row.
const AlterDialect& alterDialect(std::int32_t server) {
    // Each server constant has one row, so the order of the rows does not matter. A new row has to
    // fill every text up to rebuild_rename: a shorter one would compile and leave null pointers at
    // its end.
    for (const AlterDialect& dialect : DIALECTS)
        if (dialect.server == server) return dialect;
    // An unknown code is not reported: its script is simply written with these forms. The 0 in the
    // row's server field is not compared with anything, as the row stands outside the table
    // searched above.
    return GENERAL;
}

} // namespace zdm::diff
