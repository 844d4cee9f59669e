// The import of a whole catalogue on one connection, where the driver can list every column
// of an owner at once. Internal to the reverse library.
#pragma once

#include "odbc_import_parts.h"

namespace zdm::odbc {

enum class SweepResult {
    Done,
    Failed,      // the connection failed; its error text tells why
    Unsupported, // the driver cannot list the columns of every table at once; nothing is read
};

class Sweep {
public:
    // `owner` empty: every owner, each table's details read in its own owner. The connection
    // is focused on the owner already.
    Sweep(SchemaNode* root, Zdbc& db, const std::string& owner);
    SweepResult run(const OdbcProgress& progress);

private:
    TableKey keyOf(const FocusName& owner, const FocusName& table) const;
    bool readTables();
    // The keys and indexes of every table from the database's own catalogue, where the
    // import knows it (PostgreSQL, SQLite, MariaDB); the tables it gives none are read table by
    // table.
    void readCatalogue();
    bool readColumns(int& matched);
    bool readTableLists(const ListedTable& listed, TableDetails& details);
    void readPrimaryKey(TableDetails& details);
    bool readIndexes(TableDetails& details);
    bool readForeignKeys(TableDetails& details);

    SchemaNode* root_;
    Zdbc& db_;
    std::string owner_;
    std::vector<ListedTable> tables_;
    DetailsByTable details_;
};

} // namespace zdm::odbc
