// The database systems an ODBC driver can name, and what the import makes of each.
#include "zdm/odbc_import.h"

#include "zdm/datatypes.h"

namespace zdm {

namespace {

struct DbmsServer {
    std::string_view dbms_name; // SQL_DBMS_NAME as the driver reports it
    std::int32_t server;        // the model's server for a run without one
    bool owners_are_catalogues; // its databases are the catalogues of the lists
};

constexpr DbmsServer DBMS_SERVERS[] = {
    {"PostgreSQL", DB_POSTGRESQL, false},
    {"SQLite", DB_SQLITE, false},
    {"MariaDB", DB_MARIADB, true},
    {"MySQL", DB_MARIADB, true},
};

const DbmsServer* findDbms(std::string_view dbms_name) {
    for (const DbmsServer& dbms : DBMS_SERVERS)
        if (dbms.dbms_name == dbms_name) return &dbms;
    return nullptr;
}

} // namespace

std::int32_t serverOfDbms(std::string_view dbms_name) {
    const DbmsServer* dbms = findDbms(dbms_name);
    return dbms ? dbms->server : 0;
}

bool ownersAreCatalogues(std::string_view dbms_name) {
    const DbmsServer* dbms = findDbms(dbms_name);
    return dbms && dbms->owners_are_catalogues;
}

} // namespace zdm
