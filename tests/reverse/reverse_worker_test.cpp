// The reverse engineering worker without a window: a script run, ODBC runs over the real
// SQLite driver and over the PostgreSQL server of the zdm_pg_server fixture (an owner, a
// failed login, the server ending the sessions part-way), one run at a time, and stopping a
// run between tables, in its pauses and while a report waits to be shown.
#include "odbc_import_support.h"
#include "silent_server.h"

#include "zdm/model_builder.h"
#include "zdm/reverse_script.h"
#include "zdm/reverse_worker.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* MANY_DSN = "zdm_worker_many";
constexpr int MANY_TABLES = 120;

// What one run delivered, and on which threads.
struct WorkerRun {
    std::vector<ReverseProgress> reports;
    std::vector<std::thread::id> report_threads;
    int finished = 0;
    std::thread::id finished_on;
    ReverseOutcome outcome;
};

// Starts a run and takes it; `on_report` runs inside the progress function (on the worker).
WorkerRun runToEnd(ReverseWorker& worker, ReverseRequest request,
                   const std::function<void(const ReverseProgress&)>& on_report = {}) {
    WorkerRun run;
    const bool started = worker.start(
        std::move(request),
        [&](const ReverseProgress& p) {
            run.reports.push_back(p);
            run.report_threads.push_back(std::this_thread::get_id());
            if (on_report) on_report(p);
        },
        [&] {
            ++run.finished;
            run.finished_on = std::this_thread::get_id();
        });
    EXPECT_TRUE(started);
    run.outcome = worker.take();
    return run;
}

ReverseRequest odbcRequest(const char* dsn, std::string user, std::string password,
                           std::string owner, const OdbcImportHooks& hooks) {
    ReverseRequest request;
    request.kind = ReverseKind::Odbc;
    request.odbc = {dsn, std::move(user), std::move(password), std::move(owner)};
    request.hooks = hooks;
    return request;
}

std::vector<std::string> tableNames(const SchemaNode* root) {
    std::vector<std::string> names;
    for (const auto& child : root->children)
        if (child->kind == TABLE) names.push_back(child->name);
    std::sort(names.begin(), names.end());
    return names;
}

class Worker : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        OdbcSandbox& sandbox = OdbcSandbox::instance();
        const std::string database = sandbox.folder() + "/many.sqlite";
        std::ofstream(sandbox.folder() + "/odbc.ini", std::ios::app)
            << "\n[" << MANY_DSN << "]\nDriver=SQLite3\nDatabase=" << database << "\n";
        ZdbcPtr db = connected(MANY_DSN);
        ASSERT_TRUE(db);
        for (int i = 0; i < MANY_TABLES; ++i) {
            const std::string sql = "CREATE TABLE t" + std::to_string(1000 + i) +
                                    " (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))";
            ASSERT_EQ(db->run(sql.c_str(), (void*)nullptr), 1) << errorText(*db);
        }
    }
    CountingHooks counting;
    ReverseWorker worker;
};

// ---- runs from a script --------------------------------------------------------------------

TEST_F(Worker, ScriptRunGivesTheTreeAndLogOfTheRunOnTheCallingThread) {
    const fs::path source = fs::path(ZDM_TEST_DATA) / "reverse" / "mixed.sql";
    const fs::path on_worker = testTempDir("worker_script") / "mixed.sql";
    const fs::path here = testTempDir("direct_script") / "mixed.sql";
    fs::copy_file(source, on_worker, fs::copy_options::overwrite_existing);
    fs::copy_file(source, here, fs::copy_options::overwrite_existing);

    ReverseRequest request;
    request.script_path = on_worker.string();
    request.db_server = DB_MSSQL;
    const WorkerRun run = runToEnd(worker, request);
    ScriptRunSummary direct;
    auto expected = readAndResolveScript(here.string(), DB_MSSQL, direct);

    ASSERT_TRUE(run.outcome.tree);
    EXPECT_EQ(dumpTree(run.outcome.tree.get(), true), dumpTree(expected.get(), true));
    EXPECT_GT(run.outcome.tree->count(), 0);
    EXPECT_EQ(run.outcome.log_path, (on_worker.parent_path() / "zdmreeng.err").string());
    EXPECT_EQ(run.outcome.log_entries, direct.log_entries);
    EXPECT_EQ(readWholeFile(run.outcome.log_path),
              readWholeFile((fs::path(ZDM_TEST_DATA) / "reverse" / "mixed.err").string()));
    EXPECT_FALSE(run.outcome.failed || run.outcome.stopped);
    EXPECT_TRUE(run.reports.empty()); // scripts report no progress
    EXPECT_EQ(run.finished, 1);
    EXPECT_NE(run.finished_on, std::this_thread::get_id());
}

TEST_F(Worker, ScriptRunByTheStrictGrammarWhenAsked) {
    const fs::path script = testTempDir("worker_strict") / "key.sql";
    std::ofstream(script, std::ios::binary) << "create table t (id int primary key, b int);\n";
    ReverseRequest request;
    request.script_path = script.string();
    request.db_server = DB_MSSQL;
    request.grammar = ScriptGrammar::Strict;
    const WorkerRun strict = runToEnd(worker, request);
    ASSERT_TRUE(strict.outcome.tree);
    EXPECT_EQ(strict.outcome.tree->count(), 0); // a key on the column is an error there
    EXPECT_EQ(strict.outcome.log_entries, 1);
    request.grammar = ScriptGrammar::Extended;
    const WorkerRun extended = runToEnd(worker, request);
    ASSERT_TRUE(extended.outcome.tree);
    EXPECT_NE(findTable(extended.outcome.tree.get(), "t"), nullptr);
}

TEST_F(Worker, ScriptThatCannotBeOpenedGivesAnEmptyTreeAndNoLog) {
    ReverseRequest request;
    request.script_path = (testTempDir("missing") / "no-such.sql").string();
    const WorkerRun run = runToEnd(worker, request);
    ASSERT_TRUE(run.outcome.tree);
    EXPECT_EQ(run.outcome.tree->count(), 0);
    EXPECT_EQ(run.outcome.log_path, "");
    EXPECT_FALSE(fs::exists(testTempDir("missing") / "zdmreeng.err"));
    EXPECT_EQ(run.finished, 1);
}

// ---- one run at a time -----------------------------------------------------------------------

TEST_F(Worker, SecondStartIsRefusedUntilTheFirstRunIsTakenThenRunsAgain) {
    std::atomic<int> reports{0};
    std::atomic<bool> final_seen{false};
    // The first run waits in each report until it is shown.
    ASSERT_TRUE(worker.start(odbcRequest(SQLITE_DSN, "", "", "", counting.hooks()),
                             [&](const ReverseProgress& p) {
                                 ++reports;
                                 if (p.final) final_seen = true;
                                 worker.waitUntilShown();
                             },
                             {}));
    EXPECT_TRUE(worker.busy());
    EXPECT_FALSE(worker.start(odbcRequest(SQLITE_DSN, "", "", "", counting.hooks()), {}, {}));
    while (!final_seen) { // show the reports as a window would, from this thread
        worker.shown();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(worker.busy()); // the final report waits to be shown
    worker.shown();
    ReverseOutcome first = worker.take();
    EXPECT_FALSE(worker.busy());
    ASSERT_TRUE(first.tree);
    EXPECT_FALSE(first.failed) << first.error;

    const WorkerRun second =
        runToEnd(worker, odbcRequest(SQLITE_DSN, "", "", "", counting.hooks()));
    ASSERT_TRUE(second.outcome.tree);
    EXPECT_EQ(dumpTree(second.outcome.tree.get(), true), dumpTree(first.tree.get(), true));
    EXPECT_EQ(counting.opened, counting.released);
    EXPECT_EQ(counting.released_connected, 0);
}

TEST_F(Worker, TakeWithoutARunGivesNothing) {
    EXPECT_FALSE(worker.busy());
    EXPECT_FALSE(worker.take().tree);
}

// ---- ODBC runs ---------------------------------------------------------------------------

TEST_F(Worker, SqliteRunReportsEveryTableAgainstTheListedTotal) {
    const WorkerRun run = runToEnd(worker, odbcRequest(SQLITE_DSN, "", "", "", counting.hooks()));
    ASSERT_TRUE(run.outcome.tree);
    EXPECT_FALSE(run.outcome.failed) << run.outcome.error;
    const std::vector<std::string> names = tableNames(run.outcome.tree.get());
    const int tables = static_cast<int>(names.size());
    ASSERT_EQ(run.reports.size(), names.size() + 1);
    for (int i = 0; i < tables; ++i) {
        EXPECT_EQ(run.reports[i].completed, i);
        EXPECT_EQ(run.reports[i].total, tables);
        EXPECT_FALSE(run.reports[i].final);
        EXPECT_NE(run.report_threads[i], std::this_thread::get_id());
    }
    EXPECT_TRUE(run.reports.back().final);
    EXPECT_EQ(run.reports.back().completed, tables);
    EXPECT_EQ(reverseProgressText(run.reports[1]),
              "1 entities completed. Processing: " + run.reports[1].table);
    EXPECT_EQ(reverseProgressText(run.reports.back()),
              std::to_string(tables) + " entities completed. Processing: ");
    // Resolved: the model builds its relationships from the tree.
    Model model;
    buildModelFromSchema(model, run.outcome.tree.get());
    EXPECT_EQ(model.entityCount(), tables);
    EXPECT_GT(model.relationshipCount(), 0);
    // The count's connection and the import's, all given back disconnected.
    EXPECT_GE(counting.opened, 2);
    EXPECT_EQ(counting.released, counting.opened);
    EXPECT_EQ(counting.released_connected, 0);
}

TEST_F(Worker, UnknownDataSourceFailsOnceWithTheDriverManagerText) {
    const WorkerRun run =
        runToEnd(worker, odbcRequest("zdm_no_such_source", "", "", "", counting.hooks()));
    EXPECT_TRUE(run.outcome.failed);
    EXPECT_NE(run.outcome.error.find("Data source name not found"), std::string::npos)
        << run.outcome.error;
    EXPECT_EQ(run.outcome.tree->count(), 0);
    EXPECT_TRUE(run.reports.empty());
    EXPECT_EQ(counting.opened, 1); // the import is not tried a second time
    EXPECT_EQ(counting.released, 1);
}

// ---- stopping ------------------------------------------------------------------------------

// Both ways of reading a catalogue: the sweep has read every list when the tables are
// reported and only appends what it read; the walk reads each table when it is reported, so
// the stop ends it at the next table.
TEST_F(Worker, StopBetweenTablesEndsTheRunAndGivesEveryConnectionBack) {
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walk" : "sweep");
        CountingHooks connections;
        OdbcImportHooks hooks = connections.hooks();
        hooks.per_table = walk;
        const WorkerRun run = runToEnd(worker, odbcRequest(MANY_DSN, "", "", "", hooks),
                                       [&](const ReverseProgress& p) {
                                           if (p.completed == 3) worker.stop();
                                       });
        EXPECT_TRUE(run.outcome.stopped);
        EXPECT_FALSE(run.outcome.failed);
        EXPECT_EQ(run.outcome.error, "");
        EXPECT_EQ(run.reports.size(), 4u); // no report after the stop, no final one
        EXPECT_EQ(run.reports.front().total, MANY_TABLES);
        ASSERT_TRUE(run.outcome.tree);
        if (walk) {
            EXPECT_LT(tableNames(run.outcome.tree.get()).size(),
                      static_cast<std::size_t>(MANY_TABLES));
        }
        EXPECT_EQ(run.finished, 1);
        EXPECT_EQ(connections.opened, connections.released);
        EXPECT_EQ(connections.released_connected, 0);
    }
}

TEST_F(Worker, StopInThePausesEndsTheRunBeforeItsFirstTable) {
    OdbcImportHooks hooks = counting.hooks();
    hooks.per_table = true; // the walk pauses between its three connections
    int pauses = 0;
    hooks.pause = [&](std::chrono::milliseconds) {
        ++pauses;
        worker.stop();
    };
    const WorkerRun run = runToEnd(worker, odbcRequest(MANY_DSN, "", "", "", hooks));
    EXPECT_TRUE(run.outcome.stopped);
    EXPECT_EQ(pauses, 1); // the second pause is left out
    EXPECT_TRUE(run.reports.empty());
    EXPECT_EQ(counting.opened, 4); // the count's and the import's three, opened before the pauses
    EXPECT_EQ(counting.released, 4);
    EXPECT_EQ(counting.released_connected, 0);
}

// The way a window closes during a run: a report waits to be shown on the window's thread,
// which instead destroys the worker. The destruction ends the run and joins it.
TEST_F(Worker, DestroyingTheWorkerWhileAReportWaitsEndsTheRun) {
    std::atomic<int> reports{0};
    std::atomic<int> finished{0};
    {
        ReverseWorker closing;
        ASSERT_TRUE(closing.start(
            odbcRequest(MANY_DSN, "", "", "", counting.hooks()),
            [&](const ReverseProgress&) {
                ++reports;
                closing.waitUntilShown();
            },
            [&] { ++finished; }));
        while (reports == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(counting.opened, counting.released);
    EXPECT_EQ(counting.released_connected, 0);
}

// The way a window closes while the run waits for a server that never answers: the owner goes
// on at once, and the run ends on its own when its login times out, calling nobody.
TEST_F(Worker, AbandonedRunWaitingForASilentServerLetsTheOwnerGoAtOnce) {
    const SilentServer server;
    ASSERT_NE(server.port(), 0);
    const std::string dsn = addSilentSource(server, OdbcSandbox::instance().folder() + "/odbc.ini",
                                            "zdm_worker_silent_");
    std::atomic<int> opened{0}, released{0}, reports{0}, finished{0};
    OdbcImportHooks hooks;
    hooks.open = [&](int kind) {
        Zdbc* db = zdb_init(kind);
        if (db) ++opened;
        return db;
    };
    hooks.release = [&](Zdbc* db) {
        zdb_free(db);
        ++released;
    };
    ReverseRequest request = odbcRequest(dsn.c_str(), "", "", "", hooks);
    request.odbc.timeouts = {2, 2};
    ASSERT_TRUE(worker.start(
        std::move(request), [&](const ReverseProgress&) { ++reports; }, [&] { ++finished; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // inside the login
    const auto abandoned = std::chrono::steady_clock::now();
    worker.abandon();
    EXPECT_LT(std::chrono::steady_clock::now() - abandoned, std::chrono::seconds(1));
    EXPECT_FALSE(worker.busy());
    for (int wait = 0; wait < 1000 && (opened == 0 || released < opened); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(finished, 0);
    // The worker takes the next run at once.
    const WorkerRun next = runToEnd(worker, odbcRequest(SQLITE_DSN, "", "", "", counting.hooks()));
    ASSERT_TRUE(next.outcome.tree);
    EXPECT_FALSE(next.outcome.failed) << next.outcome.error;
}

// ---- PostgreSQL ----------------------------------------------------------------------------

class PostgresWorker : public Worker {
protected:
    void SetUp() override {
        ASSERT_TRUE(OdbcSandbox::instance().pg().running)
            << "the PostgreSQL test server is not running: run these tests through ctest, "
               "whose fixture starts it";
        password = OdbcSandbox::instance().pg().password;
    }
    std::string password;
};

TEST_F(PostgresWorker, RunWithAnOwnerReadsThatOwnersTablesOnly) {
    const WorkerRun run =
        runToEnd(worker, odbcRequest(PG_DSN, "shop_owner", password, "shop", counting.hooks()));
    ASSERT_TRUE(run.outcome.tree);
    EXPECT_FALSE(run.outcome.failed) << run.outcome.error;
    EXPECT_EQ(
        tableNames(run.outcome.tree.get()),
        (std::vector<std::string>{"customer", "order_item", "orders", "product", "shipment"}));
    ASSERT_EQ(run.reports.size(), 6u);
    EXPECT_EQ(run.reports.front().total, 5);
    EXPECT_TRUE(run.reports.back().final);
    Model model;
    buildModelFromSchema(model, run.outcome.tree.get());
    EXPECT_EQ(model.entityCount(), 5);
    EXPECT_EQ(model.relationshipCount(), 4);
    EXPECT_EQ(counting.opened, counting.released);
    EXPECT_EQ(counting.released_connected, 0);
}

TEST_F(PostgresWorker, FailedLoginGivesTheServerTextWithoutThePassword) {
    const std::string wrong = password + "-wrong";
    const WorkerRun run =
        runToEnd(worker, odbcRequest(PG_DSN, "shop_owner", wrong, "shop", counting.hooks()));
    EXPECT_TRUE(run.outcome.failed);
    EXPECT_NE(run.outcome.error.find("password authentication failed"), std::string::npos)
        << run.outcome.error;
    EXPECT_EQ(run.outcome.error.find(wrong), std::string::npos);
    EXPECT_EQ(run.outcome.tree->count(), 0);
    EXPECT_TRUE(run.reports.empty());
    EXPECT_EQ(run.finished, 1);
    EXPECT_EQ(counting.opened, 1);
    EXPECT_EQ(counting.released, 1);
}

// The server ends the run's sessions while the second table is read. The role and its schema
// belong to this test process alone, so no other test's sessions end.
TEST_F(PostgresWorker, DriverErrorPartWayKeepsThePartialTreeAndTheText) {
    const std::string role = "zdm_worker_" + std::to_string(::getpid());
    const std::string schema = "wlab_" + std::to_string(::getpid());
    ZdbcPtr admin = lockPostgresSchemas(false); // held until the schema is dropped again
    ASSERT_TRUE(admin);
    auto sql = [&](const std::string& text) {
        EXPECT_EQ(admin->run(text.c_str(), (void*)nullptr), 1) << text << ": " << errorText(*admin);
    };
    sql("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'");
    sql("GRANT shop_owner TO " + role); // connects through the membership, as the import tests
    sql("CREATE SCHEMA " + schema + " AUTHORIZATION " + role);
    for (const char* table : {"a", "b", "c"})
        sql("CREATE TABLE " + schema + "." + table + " (id integer PRIMARY KEY, note text)");
    // Table by table, so that the server's cut falls inside the import.
    OdbcImportHooks walk = counting.hooks();
    walk.per_table = true;

    const WorkerRun run = runToEnd(
        worker, odbcRequest(PG_DSN, role, password, schema, walk), [&](const ReverseProgress& p) {
            if (p.completed == 1)
                sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE usename = '" +
                    role + "'");
        });
    sql("DROP SCHEMA " + schema + " CASCADE");
    sql("DROP ROLE " + role);

    EXPECT_TRUE(run.outcome.failed);
    EXPECT_FALSE(run.outcome.stopped);
    EXPECT_FALSE(run.outcome.error.empty());
    EXPECT_EQ(run.outcome.error.find(password), std::string::npos);
    ASSERT_EQ(tableNames(run.outcome.tree.get()).size(),
              2u); // the first table whole, the second begun
    EXPECT_GT(run.outcome.tree->child(0)->count(), 0);
    EXPECT_FALSE(run.reports.back().final);
    EXPECT_EQ(counting.opened, counting.released);
    EXPECT_EQ(counting.released_connected, 0);
}

} // namespace
} // namespace zdm::test
