/*
 * Builds the private ODBC set-up that the driver tests share and supplies the helpers through
 * which they open objects and read lists. The first call of instance() makes a temporary folder,
 * reads the state files of the two servers, writes the ini files, sets the environment and fills
 * the SQLite database, in that order, because the last step already connects through the new
 * configuration. The helpers report problems as test failures and return null or a marker text, so
 * callers still have to check an object before using it.
 */
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zdm::test {

namespace {

// Splits a line at its first equals sign, so "A=b=c" gives the key A with the value "b=c". Lines
// without one are skipped, a repeated key keeps its last value, and a file that cannot be opened
// gives an empty map.
std::map<std::string, std::string> readEnvFile(const std::string& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string::size_type equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The SQLite schema: a small shop with named and unnamed foreign keys, a descending index,
// two tables whose names differ only where a pattern would match ("a_b", "axb") and a table
// whose name is longer than any buffer of the catalogue reads.
const char* const SQLITE_SCHEMA[] = {
    "CREATE TABLE customer (customer_id INTEGER NOT NULL PRIMARY KEY,"
    " name VARCHAR(40) NOT NULL, note LONG VARCHAR)",
    "CREATE TABLE product (product_id INTEGER NOT NULL, code CHAR(10) NOT NULL,"
    " price NUMERIC(10,2) NOT NULL, CONSTRAINT product_pk PRIMARY KEY (product_id))",
    "CREATE TABLE orders (order_id INTEGER NOT NULL PRIMARY KEY, customer_id INTEGER NOT NULL"
    " REFERENCES customer (customer_id) ON DELETE CASCADE, total DECIMAL(12,2))",
    "CREATE TABLE order_item (order_id INTEGER NOT NULL, line_no SMALLINT NOT NULL,"
    " product_id INTEGER, quantity INTEGER NOT NULL, discount DECIMAL(5,2),"
    " PRIMARY KEY (order_id, line_no),"
    " CONSTRAINT item_order_fk FOREIGN KEY (order_id) REFERENCES orders (order_id)"
    " ON DELETE CASCADE,"
    " CONSTRAINT item_product_fk FOREIGN KEY (product_id) REFERENCES product (product_id)"
    " ON DELETE SET NULL)",
    "CREATE INDEX order_item_a_ix ON order_item (order_id, product_id, quantity)",
    "CREATE INDEX order_item_b_ix ON order_item (product_id DESC, quantity, discount)",
    "CREATE TABLE a_b (x INTEGER)",
    "CREATE TABLE axb (y INTEGER)",
    "CREATE TABLE a_table_whose_name_is_much_longer_than_fifty_characters_yes (z INTEGER)",
    "CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 1000",
};

} // namespace

// The local static is built on the first call and destroyed at normal process exit, which is when
// the temporary folder is removed.
OdbcSandbox& OdbcSandbox::instance() {
    static OdbcSandbox sandbox;
    return sandbox;
}

OdbcSandbox::OdbcSandbox() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zdm-odbc-test.XXXXXX").string();
    // mkdtemp() replaces the six X characters in place, so the string holds the real folder name
    // afterwards and has to be writable.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary folder";
        // Leaving here keeps folder_ empty and both servers marked as not running; the destructor
        // then removes nothing.
        return;
    }
    folder_ = pattern;
    sqlite_database_ = folder_ + "/shop.sqlite";

    std::map<std::string, std::string> server =
        readEnvFile(std::string(ZDM_PG_STATE) + "/server.env");
    // Indexing the map with a missing key gives an empty text, so a missing state file and a file
    // without a port both mean that the server is not running.
    pg_.running = !server["ZDM_PG_PORT"].empty();
    pg_.port = server["ZDM_PG_PORT"];
    pg_.password = server["ZDM_PG_PASSWORD"];
    std::map<std::string, std::string> maria =
        readEnvFile(std::string(ZDM_MARIA_STATE) + "/server.env");
    maria_.running = !maria["ZDM_MARIA_PORT"].empty();
    maria_.port = maria["ZDM_MARIA_PORT"];
    maria_.user = maria["ZDM_MARIA_USER"];
    maria_.password = maria["ZDM_MARIA_PASSWORD"];

    std::ofstream drivers(folder_ + "/odbcinst.ini");
    drivers << "[SQLite3]\nDriver=" << ZDM_SQLITE_ODBC_DRIVER << "\n\n"
            << "[PostgreSQL ANSI]\nDriver=" << ZDM_PG_ODBC_DRIVER << "\n\n"
            << "[PostgreSQL Unicode]\nDriver=" << ZDM_PG_ODBC_UNICODE_DRIVER << "\n\n"
            << "[MariaDB Unicode]\nDriver=" << ZDM_MARIA_ODBC_DRIVER << "\n";
    // Closing flushes the text to disk before the driver manager reads it.
    drivers.close();
    std::ofstream sources(folder_ + "/odbc.ini");
    sources << "[" << SQLITE_DSN << "]\nDriver=SQLite3\nDatabase=" << sqlite_database_ << "\n";
    sources << "\n[" << SQLITE_SCRATCH_DSN
            << "]\nDriver=SQLite3\nDatabase=" << sqliteScratchDatabase() << "\n";
    // Server sections are written only for servers that run; dataSourceCount() counts by the same
    // conditions and must change together with them.
    if (pg_.running)
        for (auto [dsn, driver] : {std::pair{PG_DSN, "PostgreSQL ANSI"},
                                   std::pair{PG_UNICODE_DSN, "PostgreSQL Unicode"}})
            sources << "\n[" << dsn << "]\nDriver=" << driver
                    << "\nServername=127.0.0.1\nPort=" << pg_.port << "\nDatabase=zdmtest\n";
    if (maria_.running)
        sources << "\n[" << MARIA_DSN
                << "]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" << maria_.port
                << "\nDatabase=zdmtest\n";
    sources.close();
    // The last argument replaces values inherited from the caller's environment. Both variables
    // must be set before the first connection.
    setenv("ODBCSYSINI", folder_.c_str(), 1);
    setenv("ODBCINI", (folder_ + "/odbc.ini").c_str(), 1);
    // This runs while the static in instance() is still being constructed, so neither connected()
    // nor newObject() may call instance(): re-entering it here would be undefined behaviour.
    createSqliteSchema();
}

// The error_code overload reports a failed removal through its argument and not by an exception,
// which must not leave a destructor.
OdbcSandbox::~OdbcSandbox() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void OdbcSandbox::createSqliteSchema() {
    ZdbcPtr db = connected(SQLITE_DSN);
    if (!db) return;
    // The statements run in array order, indexes and the view after their tables. A failed one is
    // reported with its text and the rest still run.
    for (const char* statement : SQLITE_SCHEMA)
        EXPECT_EQ(db->run(statement, (void*)nullptr), 1) << statement << ": " << errorText(*db);
}

// unique_ptr does not call its deleter for a null pointer, so object needs no check here.
void ZdbcFree::operator()(Zdbc* object) const {
    object->disconnect();
    zdb_free(object);
}

ZdbcPtr newObject() {
    ZdbcPtr db(zdb_init(ZDBC_KIND_ODBC));
    // A function that returns a value cannot use ASSERT_TRUE, so the failure is recorded and the
    // null pointer goes back to the caller.
    EXPECT_TRUE(db) << ZDBC_LOADER_MESSAGE << " " << zdb_load_error();
    return db;
}

ZdbcPtr connected(const char* dsn, const char* user, const char* password) {
    ZdbcPtr db = newObject();
    if (!db) return db;
    if (!db->connect(dsn, user, password)) {
        // The error text has to be read before the return, which destroys db and frees the object.
        ADD_FAILURE() << "cannot connect to " << dsn << ": " << errorText(*db);
        return nullptr;
    }
    return db;
}

ZdbcPtr lockPostgresSchemas(bool alone) {
    ZdbcPtr db = connected(PG_DSN, "zdm_admin", OdbcSandbox::instance().pg().password.c_str());
    // An advisory lock of this kind belongs to the session and is released when the session ends.
    // The call waits: the exclusive form for all holders to leave, the shared form only for an
    // exclusive holder.
    const char* sql =
        alone ? "SELECT pg_advisory_lock(4242)" : "SELECT pg_advisory_lock_shared(4242)";
    if (db && !db->run(sql, (void*)nullptr)) ADD_FAILURE() << sql << ": " << errorText(*db);
    return db;
}

std::string errorText(Zdbc& db) {
    char text[600] = {};
    return db.errorText(text, sizeof text) ? text : "";
}

std::string meta(Zdbc& db, int meta_column) {
    char value[256] = {};
    // The marker lands in the row being compared, so a failed read shows up as a mismatch that
    // carries its error code.
    if (!db.getMeta(meta_column, value, ZDBC_TEXT, sizeof value))
        return "<error " + std::to_string(db.errorCode()) + ">";
    return value;
}

int metaShort(Zdbc& db, int meta_column) {
    std::int16_t value = 0;
    if (!db.getMeta(meta_column, &value, ZDBC_SHORT, 0)) return -999;
    return value;
}

Rows readList(Zdbc& db, const std::vector<int>& meta_columns) {
    Rows rows;
    while (db.fetch()) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column : meta_columns)
            row.push_back(meta(db, column));
    }
    // fetch() gives 0 both at the end of a list and on failure; the error code tells the two
    // apart.
    EXPECT_EQ(db.errorCode(), 0) << errorText(db);
    return rows;
}

} // namespace zdm::test
