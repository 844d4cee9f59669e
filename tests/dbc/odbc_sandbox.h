// A private ODBC configuration for the tests: odbcinst.ini and odbc.ini in a temporary folder,
// named through ODBCSYSINI and ODBCINI, so no system configuration is read or touched.
#pragma once

#include "zdm/zdbc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zdm::test {

// Data source names the sandbox defines.
inline constexpr const char* SQLITE_DSN = "zdm_sqlite";
inline constexpr const char* PG_DSN = "zdm_pg";          // PostgreSQL ANSI driver
inline constexpr const char* PG_UNICODE_DSN = "zdm_pgw"; // PostgreSQL Unicode driver
inline constexpr const char* MARIA_DSN = "zdm_maria";    // MariaDB (database zdmtest)
// SQLite over a database file of the test process's own, which a test may replace.
inline constexpr const char* SQLITE_SCRATCH_DSN = "zdm_sqlite_scratch";

// The test server of pg-server-start.sh, as its state file describes it.
struct PgServer {
    bool running = false;
    std::string port;
    std::string password; // of both owners
};

// The test server of maria-server-start.sh, as its state file describes it.
struct MariaServer {
    bool running = false;
    std::string port;
    std::string user;
    std::string password;
};

class OdbcSandbox {
public:
    // The one sandbox of the test process, made on first use: writes the configuration, points
    // the driver manager at it and creates the SQLite database with its schema.
    static OdbcSandbox& instance();

    const std::string& folder() const { return folder_; }
    const std::string& sqliteDatabase() const { return sqlite_database_; }
    std::string sqliteScratchDatabase() const { return folder_ + "/scratch.sqlite"; }
    // How many data sources the configuration names.
    std::size_t dataSourceCount() const {
        return 2 + (pg_.running ? 2 : 0) + (maria_.running ? 1 : 0);
    }
    const PgServer& pg() const { return pg_; }
    const MariaServer& maria() const { return maria_; }

private:
    OdbcSandbox();
    ~OdbcSandbox();
    void createSqliteSchema();

    std::string folder_;
    std::string sqlite_database_;
    PgServer pg_;
    MariaServer maria_;
};

// Disconnects and frees an object of zdb_init().
struct ZdbcFree {
    void operator()(Zdbc* object) const;
};
using ZdbcPtr = std::unique_ptr<Zdbc, ZdbcFree>;

// A new object from the loader; fails the test when there is none.
ZdbcPtr newObject();
// A new object connected to a data source; fails the test with the error text when it
// cannot connect.
ZdbcPtr connected(const char* dsn, const char* user = "", const char* password = "");

// Test processes run in parallel against one PostgreSQL server, and several add schemas of
// their own and drop them later: they do so holding this lock shared (alone false). A test
// that reads every owner twice and compares the readings holds it alone, so that no schema
// comes or goes in between. The lock lasts as long as the returned connection.
ZdbcPtr lockPostgresSchemas(bool alone);

// The error text of an object ("" without an error).
std::string errorText(Zdbc& db);

// Reads the rest of the current list: per row the given meta columns as texts.
using Rows = std::vector<std::vector<std::string>>;
Rows readList(Zdbc& db, const std::vector<int>& meta_columns);
// A meta column of the current row as text; "<error N>" when reading fails.
std::string meta(Zdbc& db, int meta_column);
// A numeric meta column as a 16-bit integer; -999 when reading fails.
int metaShort(Zdbc& db, int meta_column);

} // namespace zdm::test
