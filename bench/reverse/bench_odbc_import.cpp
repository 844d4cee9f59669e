// The ODBC import of PostgreSQL schemas of 200 and 1000 tables (15 columns, 1.5 foreign keys
// and 1.5 indexes beside the key a table), on a private server this program starts and stops
// (pg-server-start.sh of the tests), beside its floor: the same facts from three queries of
// the system catalogue sent by psql in one session.
//
// BM_OdbcImport reads the catalogue in one sweep on one connection (the default),
// BM_OdbcImportPerTable walks it table by table on three connections (without the two 500 ms
// pauses between them); BM_OdbcRun adds sorting, resolution and the model; BM_ZdmReverseOdbc
// is the whole `zdm reverse --odbc` process, its model arranged and written,
// BM_ZdmReverseOdbcGrid the same keeping the grid of the run.
#include "zdm/model_builder.h"
#include "zdm/odbc_import.h"
#include "zdm/zdbc.h"

#include "pg_bench_server.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using namespace zdm;

const std::string& g_folder = bench::benchServer().folder;
std::map<std::string, std::string>& g_pg = bench::benchServer().env;

const OdbcImportHooks NO_PAUSE = [] {
    OdbcImportHooks hooks;
    hooks.pause = [](std::chrono::milliseconds) {};
    return hooks;
}();

std::string schemaOf(int tables) {
    return "b" + std::to_string(tables);
}

void setCounters(benchmark::State& state, int tables) {
    state.counters["tables"] = tables;
    state.counters["per_table"] = benchmark::Counter(
        tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void importBenchmark(benchmark::State& state, bool per_table) {
    if (g_pg["ZDM_PG_PORT"].empty()) return state.SkipWithError("no PostgreSQL server");
    const std::string owner = schemaOf(static_cast<int>(state.range(0)));
    OdbcImportHooks hooks = NO_PAUSE;
    hooks.per_table = per_table;
    int tables = 0;
    for (auto _ : state) {
        auto root = newSchemaRoot();
        char error[kOdbcErrorSize] = {};
        if (importOdbcSchema(root.get(), ZDBC_KIND_ODBC, "bench_pg", g_pg["ZDM_PG_ADMIN"].c_str(),
                             g_pg["ZDM_PG_PASSWORD"].c_str(), owner.c_str(), error, sizeof error,
                             {}, hooks) != 0)
            return state.SkipWithError(error);
        tables = root->count();
    }
    setCounters(state, tables);
}

void BM_OdbcImport(benchmark::State& state) {
    importBenchmark(state, false);
}

void BM_OdbcImportPerTable(benchmark::State& state) {
    importBenchmark(state, true);
}

// The whole program, as a user runs it: the diagram arranged, or (`grid`) the grid of the run
// kept.
void zdmReverseOdbc(benchmark::State& state, bool grid) {
    if (g_pg["ZDM_PG_PORT"].empty()) return state.SkipWithError("no PostgreSQL server");
    const int tables = static_cast<int>(state.range(0));
    setenv("ZDM_PASSWORD", g_pg["ZDM_PG_PASSWORD"].c_str(), 1);
    const std::string command = std::string(ZDM_PROGRAM) + " reverse --odbc bench_pg --user " +
                                g_pg["ZDM_PG_ADMIN"] + " --owner " + schemaOf(tables) +
                                (grid ? " --keep-grid" : "") + " -o '" + g_folder +
                                "/run.zer' >/dev/null 2>&1";
    for (auto _ : state) {
        // 1000 tables of 15 columns fill the model: zdm writes what it holds and ends with 3.
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
            return state.SkipWithError("zdm failed");
    }
    unsetenv("ZDM_PASSWORD");
    setCounters(state, tables);
}

void BM_ZdmReverseOdbc(benchmark::State& state) {
    zdmReverseOdbc(state, false);
}

void BM_ZdmReverseOdbcGrid(benchmark::State& state) {
    zdmReverseOdbc(state, true);
}

// The import, sort, resolution and model build of a whole run.
void BM_OdbcRun(benchmark::State& state) {
    if (g_pg["ZDM_PG_PORT"].empty()) return state.SkipWithError("no PostgreSQL server");
    const OdbcSource source{"bench_pg", g_pg["ZDM_PG_ADMIN"], g_pg["ZDM_PG_PASSWORD"],
                            schemaOf(static_cast<int>(state.range(0)))};
    int tables = 0;
    for (auto _ : state) {
        Model model;
        model.clearModel();
        OdbcRunSummary run = reverseEngineerOdbc(model, source, {}, NO_PAUSE);
        if (!run.imported) return state.SkipWithError(run.error.c_str());
        tables = run.tables;
    }
    setCounters(state, tables);
}

// The psql script of the floor: the columns, the indexes with their columns and the foreign
// keys with their columns of every table of the schema, in three queries.
std::string psqlScript(int tables) {
    const std::string schema = schemaOf(tables);
    const std::string path = g_folder + "/catalogue" + std::to_string(tables) + ".sql";
    std::ofstream out(path);
    out << "\\o /dev/null\n"
        << "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull"
           " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n"
           " ON n.oid = c.relnamespace WHERE n.nspname = '"
        << schema
        << "' AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped"
           " ORDER BY c.relname, a.attnum;\n"
        << "SELECT d.relname, i.relname, x.indisunique, x.indisprimary, a.attname, k.n"
           " FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class d"
           " ON d.oid = x.indrelid JOIN pg_namespace n ON n.oid = d.relnamespace"
           " CROSS JOIN generate_series(1, x.indnatts) k(n) JOIN pg_attribute a"
           " ON a.attrelid = d.oid AND a.attnum = x.indkey[k.n - 1] WHERE n.nspname = '"
        << schema << "' ORDER BY d.relname, i.relname, k.n;\n"
        << "SELECT c.relname, f.conname, r.relname, f.confdeltype, a.attname, b.attname"
           " FROM pg_constraint f JOIN pg_class c ON c.oid = f.conrelid JOIN pg_namespace n"
           " ON n.oid = c.relnamespace JOIN pg_class r ON r.oid = f.confrelid"
           " CROSS JOIN generate_subscripts(f.conkey, 1) k(i) JOIN pg_attribute a"
           " ON a.attrelid = f.conrelid AND a.attnum = f.conkey[k.i] JOIN pg_attribute b"
           " ON b.attrelid = f.confrelid AND b.attnum = f.confkey[k.i] WHERE f.contype = 'f'"
           " AND n.nspname = '"
        << schema << "' ORDER BY c.relname, f.oid, k.i;\n";
    return path;
}

void BM_PsqlCatalogue(benchmark::State& state) {
    if (g_pg["ZDM_PG_PORT"].empty()) return state.SkipWithError("no PostgreSQL server");
    const int tables = static_cast<int>(state.range(0));
    const std::string command = g_pg["ZDM_PG_BIN"] +
                                "/psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                                g_pg["ZDM_PG_PORT"] + " -U " + g_pg["ZDM_PG_ADMIN"] +
                                " -d zdmtest -f '" + psqlScript(tables) + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("psql failed");
    setCounters(state, tables);
}

BENCHMARK(BM_OdbcImport)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcImportPerTable)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OdbcRun)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZdmReverseOdbc)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZdmReverseOdbcGrid)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsqlCatalogue)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

bool run(Zdbc& db, const std::string& sql) {
    if (db.run(sql.c_str(), (void*)nullptr)) return true;
    char text[300] = {};
    db.errorText(text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), text);
    return false;
}

// Table i of a schema: a key and 14 more columns; a foreign key to the table before it and,
// for every other table, one to the table two before (1.5 a table); an index on two columns
// and, for every other table, one more (1.5 a table beside the key's).
bool createTable(Zdbc& db, const std::string& schema, int i) {
    const std::string name = schema + ".t" + std::to_string(i), n = std::to_string(i);
    std::string sql = "CREATE TABLE " + name +
                      " (id integer NOT NULL, code varchar(20) NOT NULL, amount numeric(10,2),"
                      " parent_id integer, other_id integer, note varchar(200), created date,"
                      " changed timestamp, flag char(1), ratio double precision, count bigint,"
                      " small smallint, body text, price numeric(12,4), label varchar(60),"
                      " PRIMARY KEY (id)";
    if (i > 0)
        sql += ", CONSTRAINT t" + n + "_fk FOREIGN KEY (parent_id) REFERENCES " + schema + ".t" +
               std::to_string(i - 1) + " (id)";
    if (i > 1 && i % 2 == 0)
        sql += ", CONSTRAINT t" + n + "_fk2 FOREIGN KEY (other_id) REFERENCES " + schema + ".t" +
               std::to_string(i - 2) + " (id) ON DELETE CASCADE";
    bool ok = run(db, sql + ")") &&
              run(db, "CREATE INDEX t" + n + "_ix ON " + name + " (code, amount DESC)");
    if (ok && i % 2 == 1)
        ok = run(db, "CREATE UNIQUE INDEX t" + n + "_ux ON " + name + " (label, id)");
    return ok;
}

bool setUp() {
    if (!bench::startBenchServer() || !bench::benchServer().running()) return false;
    // psql finds the password in the server's own password file, never on a command line.
    setenv("PGPASSFILE", (g_pg["ZDM_PG_DATA"] + "/pgpass").c_str(), 1);

    std::ofstream(g_folder + "/odbcinst.ini")
        << "[PostgreSQL ANSI]\nDriver=" << ZDM_PG_ODBC_DRIVER << "\n";
    std::ofstream(g_folder + "/odbc.ini")
        << "[bench_pg]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=" << g_pg["ZDM_PG_PORT"]
        << "\nDatabase=zdmtest\n";
    setenv("ODBCSYSINI", g_folder.c_str(), 1);
    setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);

    Zdbc* db = zdb_init(ZDBC_KIND_ODBC);
    if (!db ||
        !db->connect("bench_pg", g_pg["ZDM_PG_ADMIN"].c_str(), g_pg["ZDM_PG_PASSWORD"].c_str()))
        return false;
    bool ok = true;
    for (int tables : {200, 1000}) {
        const std::string schema = schemaOf(tables);
        ok = ok && run(*db, "CREATE SCHEMA " + schema);
        for (int i = 0; ok && i < tables; ++i)
            ok = createTable(*db, schema, i);
    }
    ok = ok && run(*db, "ANALYZE");
    db->disconnect();
    zdb_free(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "cannot set up the benchmark database\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
