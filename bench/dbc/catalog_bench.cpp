// Time per table of reading a schema's catalogue through the ODBC driver library the way the
// import does: three connections, per table its columns, indexes with their columns, primary
// key and foreign keys with their columns. Schemas of 200 and 1000 tables in SQLite, and in
// PostgreSQL on a private server this program starts and stops (pg-server-start.sh).
#include "zdm/zdbc.h"

#include "pg_bench_server.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace zdm;

// Deleter behind Object: it disconnects before freeing, also for a handle whose connect failed.
// unique_ptr skips the deleter when it holds null, so db is never null here.
struct Free {
    void operator()(Zdbc* db) const {
        db->disconnect();
        zdb_free(db);
    }
};
using Object = std::unique_ptr<Zdbc, Free>;

// References rather than copies, so values put into the server record after static initialisation
// are seen here.
const std::string& g_folder = bench::benchServer().folder;
std::map<std::string, std::string>& g_pg = bench::benchServer().env;

// Returns an empty Object on failure, after printing the driver's text, so callers must test the
// result before using it.
Object connect(const char* dsn, const std::string& user, const std::string& password) {
    Object db(zdb_init(ZDBC_KIND_ODBC));
    if (!db) return nullptr;
    if (!db->connect(dsn, user.c_str(), password.c_str())) {
        // Zero-filled, so it prints as an empty string if errorText writes nothing.
        char text[300] = {};
        db->errorText(text, sizeof text);
        std::fprintf(stderr, "cannot connect to %s: %s\n", dsn, text);
        return nullptr;
    }
    return db;
}

bool run(Zdbc& db, const std::string& sql) {
    if (db.run(sql.c_str(), (void*)nullptr)) return true;
    char text[300] = {};
    db.errorText(text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), text);
    return false;
}

// A schema of n tables, each with a key, four more columns, an index and a foreign key to the
// table before it.
bool createSchema(Zdbc& db, const std::string& prefix, int tables) {
    // Ascending order matters: each foreign key names the table made one turn earlier. Table 0 has
    // none, so 200 tables carry 199 foreign keys. The first statement that fails ends the loop and
    // leaves the earlier tables in place.
    for (int i = 0; i < tables; ++i) {
        std::string name = prefix + "t" + std::to_string(i);
        std::string sql = "CREATE TABLE " + name +
                          " (id INTEGER NOT NULL, code VARCHAR(20) NOT NULL, amount "
                          "NUMERIC(10,2), parent_id INTEGER, note VARCHAR(200), PRIMARY KEY (id)";
        // A constraint name cannot carry a schema, so the prefix is cut off: with prefix "b200.",
        // table b200.t5 gets t5_fk, which references b200.t4.
        if (i > 0)
            sql += ", CONSTRAINT " + name.substr(prefix.size()) +
                   "_fk FOREIGN KEY (parent_id) "
                   "REFERENCES " +
                   prefix + "t" + std::to_string(i - 1) + " (id)";
        sql += ")";
        if (!run(db, sql)) return false;
        // The index name also goes without the schema; PostgreSQL puts an index in the schema of
        // its table.
        if (!run(db, "CREATE INDEX " + name.substr(prefix.size()) + "_ix ON " + name +
                         " (code, amount)"))
            return false;
    }
    return true;
}

// Fetches to the end of the current listing and converts one column of each row to text, so that
// fetching and conversion are both timed; the values are dropped.
void readAll(Zdbc& db, int meta_column) {
    char value[64];
    while (db.fetch())
        db.getMeta(meta_column, value, ZDBC_TEXT, sizeof value);
}

// One walk of the catalogue; the number of tables read.
int walk(Zdbc& tables, Zdbc& detail, Zdbc& part) {
    // Listings nest up to two deep: the table listing stays open on tables while detail is
    // queried, and an index or foreign key listing stays open on detail while part reads its
    // columns. A failed table listing gives 0, like an empty schema.
    int count = 0;
    if (!tables.listTables()) return 0;
    char table[64], name[64];
    while (tables.fetch()) {
        tables.getMeta(ZDBC_META_TABLE, table, ZDBC_TEXT, sizeof table);
        // The listings below take no table name, so both connections need the focus moved before
        // any of them runs.
        detail.setFocus(ZDBC_FOCUS_TABLE, table);
        part.setFocus(ZDBC_FOCUS_TABLE, table);
        if (detail.listColumns(nullptr)) readAll(detail, ZDBC_META_COLUMN);
        if (detail.listIndexes())
            while (detail.fetch()) {
                detail.getMeta(ZDBC_META_INDEX_NAME, name, ZDBC_TEXT, sizeof name);
                if (part.listIndexColumns(name)) readAll(part, ZDBC_META_COLUMN);
            }
        if (detail.listPrimaryKeys()) readAll(detail, ZDBC_META_COLUMN);
        if (detail.listForeignKeys())
            while (detail.fetch()) {
                detail.getMeta(ZDBC_META_KEY_NAME, name, ZDBC_TEXT, sizeof name);
                if (part.listForeignKeyColumns(name)) readAll(part, ZDBC_META_COLUMN);
            }
        // Counts the table even if some of its listings failed.
        ++count;
    }
    return count;
}

void walkBenchmark(benchmark::State& state, const char* dsn, const std::string& user,
                   const std::string& password, const std::string& owner) {
    // Connecting happens before the timed loop and is not part of the figures.
    Object tables = connect(dsn, user, password), detail = connect(dsn, user, password),
           part = connect(dsn, user, password);
    if (!tables || !detail || !part) {
        state.SkipWithError("cannot connect");
        return;
    }
    // Keeps the walk to one schema, as b200 and b1000 share a database. SQLite passes an empty
    // owner, having a file for each size.
    for (Zdbc* db : {tables.get(), detail.get(), part.get()})
        if (!owner.empty()) db->setFocus(ZDBC_FOCUS_OWNER, owner.c_str());
    int count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(count = walk(*tables, *detail, *part));
    state.counters["tables"] = count;
    // Seconds per table: the rate is count times iterations over elapsed time, then inverted. A
    // walk of 200 tables in 0.1 s is 2000 tables per second, shown as 0.0005.
    state.counters["per_table"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SqliteCatalogue(benchmark::State& state) {
    // Must match a data source name written by setUp, which has only the sizes 200 and 1000.
    std::string dsn = "bench_sqlite_" + std::to_string(state.range(0));
    walkBenchmark(state, dsn.c_str(), "", "", "");
}

void BM_PostgresCatalogue(benchmark::State& state) {
    // An absent key reads as an empty string too, so without a server this benchmark is skipped
    // and the SQLite one still runs.
    if (g_pg["ZDM_PG_PORT"].empty()) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    walkBenchmark(state, "bench_pg", g_pg["ZDM_PG_ADMIN"], g_pg["ZDM_PG_PASSWORD"],
                  "b" + std::to_string(state.range(0)));
}

// Wall time, because waiting for a server process costs this process no CPU time.
BENCHMARK(BM_SqliteCatalogue)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostgresCatalogue)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

bool setUp() {
    if (!bench::startBenchServer()) return false;

    // The temporary stream closes at the end of this statement, so the file is complete before a
    // connection needs it.
    std::ofstream(g_folder + "/odbcinst.ini")
        << "[SQLite3]\nDriver=" << ZDM_SQLITE_ODBC_DRIVER
        << "\n[PostgreSQL ANSI]\nDriver=" << ZDM_PG_ODBC_DRIVER << "\n";
    std::ofstream sources(g_folder + "/odbc.ini");
    for (int n : {200, 1000})
        sources << "[bench_sqlite_" << n << "]\nDriver=SQLite3\nDatabase=" << g_folder << "/bench"
                << n << ".sqlite\n";
    if (!g_pg["ZDM_PG_PORT"].empty())
        sources << "[bench_pg]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort="
                << g_pg["ZDM_PG_PORT"] << "\nDatabase=zdmtest\n";
    // Closed by hand because the stream lives until setUp returns, while the connections below
    // already read this file.
    sources.close();
    // Set before the first connect, so that the driver manager finds the drivers and data sources
    // in this folder instead of the machine's own.
    setenv("ODBCSYSINI", g_folder.c_str(), 1);
    setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);

    for (int n : {200, 1000}) {
        std::string dsn = "bench_sqlite_" + std::to_string(n);
        Object db = connect(dsn.c_str(), "", "");
        // Without waiting for the disk at each statement the tables are made faster; only
        // durability after a crash is given up.
        if (!db || !run(*db, "PRAGMA synchronous = OFF") || !createSchema(*db, "", n)) return false;
    }
    if (!g_pg["ZDM_PG_PORT"].empty()) {
        // One connection makes both schemas; a failed connect is caught by the test inside the
        // loop.
        Object db = connect("bench_pg", g_pg["ZDM_PG_ADMIN"], g_pg["ZDM_PG_PASSWORD"]);
        for (int n : {200, 1000}) {
            std::string schema = "b" + std::to_string(n);
            if (!db || !run(*db, "CREATE SCHEMA " + schema) || !createSchema(*db, schema + ".", n))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before setUp so that the library takes its own flags first; setUp then builds every
    // database, whatever the filter selects.
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "cannot set up the benchmark databases\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
