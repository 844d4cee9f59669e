// Time per table of the ODBC import of a PostgreSQL schema of 200 and 1000 tables, beside the
// time the same catalogue queries take when psql sends them alone, on a private server this
// program starts and stops (pg-server-start.sh of the tests).
//
// Each table has a key, four more columns, an index and a foreign key to the table before it,
// so the import sends seven catalogue queries per table (columns, indexes, the columns of its
// two indexes, primary key, foreign keys, the columns of its key); the psql script sends seven
// equivalent queries on the system catalogue per table in one session. The import runs without
// the two 500 ms pauses between its connections (they add one second to every import).
#include "zdm/model_builder.h"
#include "zdm/odbc_import.h"
#include "zdm/zdbc.h"

#include "../support/pg_bench_server.h"

#include <benchmark/benchmark.h>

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

void BM_OdbcImport(benchmark::State& state) {
    if (g_pg["ZDM_PG_PORT"].empty()) return state.SkipWithError("no PostgreSQL server");
    const std::string owner = schemaOf(static_cast<int>(state.range(0)));
    int tables = 0;
    for (auto _ : state) {
        auto root = newSchemaRoot();
        char error[kOdbcErrorSize] = {};
        if (importOdbcSchema(root.get(), ZDBC_KIND_ODBC, "bench_pg", g_pg["ZDM_PG_ADMIN"].c_str(),
                             g_pg["ZDM_PG_PASSWORD"].c_str(), owner.c_str(), error, sizeof error,
                             {}, NO_PAUSE) != 0)
            return state.SkipWithError(error);
        tables = root->count();
    }
    state.counters["tables"] = tables;
    state.counters["per_table"] = benchmark::Counter(
        tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    state.counters["tables"] = tables;
    state.counters["per_table"] = benchmark::Counter(
        tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The psql script of the same queries for a schema.
std::string psqlScript(int tables) {
    const std::string schema = schemaOf(tables);
    const std::string path = g_folder + "/catalogue" + std::to_string(tables) + ".sql";
    std::ofstream out(path);
    out << "\\o /dev/null\n"
        << "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
           " WHERE n.nspname = '"
        << schema << "' AND c.relkind = 'r';\n";
    for (int i = 0; i < tables; ++i) {
        const std::string table = "'" + schema + ".t" + std::to_string(i) + "'::regclass";
        out << "SELECT attname, format_type(atttypid, atttypmod), attnotnull FROM pg_attribute"
               " WHERE attrelid = "
            << table << " AND attnum > 0 AND NOT attisdropped ORDER BY attnum;\n";
        const std::string statistics =
            "SELECT i.relname, x.indisunique, a.attname FROM pg_index x"
            " JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_attribute a ON a.attrelid ="
            " x.indrelid AND a.attnum = ANY (x.indkey) WHERE x.indrelid = " +
            table + " ORDER BY x.indisunique DESC, i.relname;\n";
        out << statistics << statistics << statistics; // the list, then per index its columns
        out << "SELECT conname, conkey FROM pg_constraint WHERE conrelid = " << table
            << " AND contype = 'p';\n";
        const std::string keys = "SELECT conname, confrelid::regclass, confdeltype, conkey, confkey"
                                 " FROM pg_constraint WHERE conrelid = " +
                                 table + " AND contype = 'f';\n";
        out << keys << (i > 0 ? keys : std::string());
    }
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
    state.counters["tables"] = tables;
    state.counters["per_table"] = benchmark::Counter(
        tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_OdbcImport)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdbcRun)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsqlCatalogue)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

bool run(Zdbc& db, const std::string& sql) {
    if (db.run(sql.c_str(), (void*)nullptr)) return true;
    char text[300] = {};
    db.errorText(text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), text);
    return false;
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
        for (int i = 0; ok && i < tables; ++i) {
            const std::string name = schema + ".t" + std::to_string(i);
            std::string sql =
                "CREATE TABLE " + name +
                " (id integer NOT NULL, code varchar(20) NOT NULL, amount numeric(10,2),"
                " parent_id integer, note varchar(200), PRIMARY KEY (id)";
            if (i > 0)
                sql += ", CONSTRAINT t" + std::to_string(i) +
                       "_fk FOREIGN KEY (parent_id) REFERENCES " + schema + ".t" +
                       std::to_string(i - 1) + " (id)";
            ok = run(*db, sql + ")") && run(*db, "CREATE INDEX t" + std::to_string(i) + "_ix ON " +
                                                     name + " (code, amount)");
        }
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
