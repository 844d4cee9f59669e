// The ALTER script proven on the PostgreSQL server of the zdm_pg_server fixture, through psql:
// random pairs of models, with and without the statements that may lose data.
#include "server_proof.h"

#include "proof_models.h"
#include "zdm_run.h"

#include "odbc_sandbox.h"

#include "zdm/datatypes.h"
#include "zdm/odbc_import.h"
#include "zdm/sql_script.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace zdm::test {
namespace {

// Drives a PostgreSQL server through psql, with a schema for each space, and puts random pairs of
// models through the shared proof on it. Calls naming a space put its schema on the search path,
// so scripts and the catalogue query need no schema name of their own. A space has to be opened
// before scripts run in it and closed afterwards, which drops the schema and then gives up its
// lock. A second test uses the same class to set up a database for the command-line tool and to
// run the scripts that tool writes.
class Postgres : public ProofServer {
public:
    // The process id in the folder's name keeps test processes running side by side out of each
    // other's files. The password goes into the environment, which psql inherits, so it neither
    // prompts nor shows the password among its arguments.
    Postgres()
        : folder_(std::filesystem::temp_directory_path() /
                  ("zdm-pg-proof-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        ::setenv("PGPASSWORD", OdbcSandbox::instance().pg().password.c_str(), 1);
    }
    ~Postgres() override { std::filesystem::remove_all(folder_); }

    void open(const std::string& space) override {
        // Held while the schema lives, so that a test reading every owner alone sees none of
        // its tables come and go.
        locks_[space] = lockPostgresSchemas(false);
        // Runs with no space, as the schema may not exist yet. A leftover of the same name is
        // dropped first, with all it holds.
        ASSERT_EQ(psql("",
                       "DROP SCHEMA IF EXISTS " + space + " CASCADE; CREATE SCHEMA " + space + ";",
                       nullptr),
                  "");
    }
    void close(const std::string& space) override {
        EXPECT_EQ(psql("", "DROP SCHEMA " + space + " CASCADE;", nullptr), "");
        // Only after the drop: released earlier, the lock would let a reader of every owner see
        // the tables vanish.
        locks_.erase(space);
    }
    std::string run(const std::string& space, const std::string& script) override {
        return psql(space, script, nullptr);
    }
    std::vector<std::string> query(const std::string& space, const std::string& sql) override {
        std::string out;
        // The query needs no closing semicolon, since psql sends what is left at the end of its
        // input. A failure is recorded but does not end the test, and the caller gets whatever
        // lines came out.
        const std::string error = psql(space, sql, &out);
        EXPECT_EQ(error, "") << sql;
        return linesOf(out);
    }
    std::vector<std::string> catalogue(const std::string& space) override {
        std::string text;
        // Index definitions spell out the schema, so two spaces would differ in every such line.
        // For a space s1, "ON s1.t USING btree (a)" becomes "ON t USING btree (a)".
        for (const std::string& line : query(space, CATALOGUE)) {
            std::string cleaned = line;
            for (std::size_t at; (at = cleaned.find(space + ".")) != std::string::npos;)
                cleaned.erase(at, space.size() + 1);
            text += cleaned + "\n";
        }
        return linesOf(text);
    }
    // The cast binds tighter than other operators, so this takes a plain column: "a + b" would
    // cast b alone.
    std::string asText(const std::string& column) const override { return column + "::text"; }
    bool readDatabase(const std::string& space, Model& model) override {
        OdbcSource source;
        source.data_source = PG_DSN;
        source.user = "zdm_admin";
        source.password = OdbcSandbox::instance().pg().password;
        // Limits the import to this schema, leaving out those of tests running at the same time.
        source.owner = space;
        const OdbcRunSummary summary = reverseEngineerOdbc(model, source);
        EXPECT_TRUE(summary.imported) << summary.error;
        return summary.imported;
    }

private:
    // The coalesce calls matter because joining text with null gives null, which would lose the
    // whole line. An integer column has no character length and reads "integer(,32,0)".
    static constexpr const char* CATALOGUE =
        "SELECT 'table ' || c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE n.nspname = current_schema() AND c.relkind = 'r' "
        "UNION ALL SELECT 'column ' || table_name || '.' || column_name || ' ' || data_type || "
        "'(' || coalesce(character_maximum_length::text, '') || ',' || "
        "coalesce(numeric_precision::text, '') || ',' || coalesce(numeric_scale::text, '') || "
        "') ' || is_nullable FROM information_schema.columns WHERE table_schema = "
        "current_schema() "
        "UNION ALL SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = "
        "current_schema() "
        "UNION ALL SELECT 'constraint ' || conrelid::regclass::text || ' ' || conname || ' ' || "
        "pg_get_constraintdef(oid) FROM pg_constraint WHERE connamespace = "
        "current_schema()::regnamespace "
        "ORDER BY 1";

    // Runs SQL through psql, stopping at the first error; "" or the error output.
    std::string psql(const std::string& space, const std::string& sql, std::string* out) {
        const PgServer& server = OdbcSandbox::instance().pg();
        // Notices are silenced because runClient takes anything on standard error as a failure,
        // and DROP ... IF EXISTS gives one when nothing is there. -X skips the user's psqlrc; -A
        // and -t leave bare rows with "|" between columns.
        const std::string command = "PGOPTIONS='-c client_min_messages=warning" +
                                    (space.empty() ? std::string() : " -c search_path=" + space) +
                                    "' psql -X -q -At -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                                    server.port + " -U zdm_admin -d zdmtest";
        return runClient(folder_, command, sql, out);
    }

    std::filesystem::path folder_;
    std::map<std::string, ZdbcPtr> locks_; // the shared lock of each schema, see open()
};

class PostgresProof : public ::testing::TestWithParam<ProofCase> {};

TEST_P(PostgresProof, AlterScriptTakesTheOldDatabaseToTheNewModelKeepingItsRows) {
    if (!OdbcSandbox::instance().pg().running) GTEST_SKIP() << "no PostgreSQL test server";
    Postgres server;
    const std::string prefix = "zdm_proof_" + std::to_string(::getpid()) + "_";
    proveRandomPair(server, DB_POSTGRESQL, GetParam().seed, GetParam().allow_drop, prefix);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PostgresProof, ::testing::ValuesIn(proofCases()));

} // namespace
} // namespace zdm::test

namespace zdm::test {
namespace {

// `zdm diff --odbc` as a user runs it: the database of the old model's script against the new
// model file, the script it writes run on the database, and then nothing left to change.
TEST(PostgresDiffCommand, DatabaseAgainstModelThenNoChanges) {
    if (!OdbcSandbox::instance().pg().running) GTEST_SKIP() << "no PostgreSQL test server";
    Postgres server;
    const std::string space = "zdm_cli_" + std::to_string(::getpid());
    server.open(space);
    const ProofPair pair = randomPair(DB_POSTGRESQL, 11, false);
    zdm::test::TempFolder folder;
    const std::string old_script = folder.path("old.sql"), new_model = folder.path("new.zer"),
                      changes = folder.path("changes.sql");
    std::string error;
    ASSERT_TRUE(writeSqlScript(*pair.old_model, old_script, &error)) << error;
    ASSERT_TRUE(saveModel(*pair.new_model, new_model, &error)) << error;
    ASSERT_EQ(server.run(space, zdm::test::readFile(old_script)), "");

    const OdbcSandbox& sandbox = OdbcSandbox::instance();
    // Points the ODBC driver manager of the child process at the sandbox's data sources instead of
    // the machine's own.
    const std::vector<std::string> environment = {"ODBCSYSINI=" + sandbox.folder(),
                                                  "ODBCINI=" + sandbox.folder() + "/odbc.ini",
                                                  "ZDM_PASSWORD=" + sandbox.pg().password};
    // Every run writes to the same output file, so each script has to be run on the server before
    // the next diff replaces it.
    const std::vector<std::string> args = {"diff",    "--odbc", PG_DSN,    "--user", "zdm_admin",
                                           "--owner", space,    new_model, "-o",     changes};
    const auto diff = [&](bool allow_drop) {
        // A copy, so that --allow-drop does not carry over into later runs.
        std::vector<std::string> all = args;
        if (allow_drop) all.push_back("--allow-drop");
        return zdm::test::runZdm(all, "/nonexistent/zdm.ini", environment);
    };
    // Matched by names, a renamed table is dropped and added; without --allow-drop the old one
    // stays, and the script still runs.
    const zdm::test::ZdmRun first = diff(false);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out, "no changes\n");
    ASSERT_EQ(server.run(space, zdm::test::readFile(changes)), "") << zdm::test::readFile(changes);
    // Compares the database as the first script left it, so this script holds what remains, such
    // as dropping a table kept under its old name.
    const zdm::test::ZdmRun dropping = diff(true);
    ASSERT_EQ(dropping.status, 0) << dropping.err;
    ASSERT_EQ(server.run(space, zdm::test::readFile(changes)), "") << zdm::test::readFile(changes);
    const zdm::test::ZdmRun last = diff(true);
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(last.out, "no changes\n") << zdm::test::readFile(changes);
    // The tool must empty the file even when nothing changed; otherwise the script of the previous
    // run would still be in it.
    EXPECT_EQ(zdm::test::readFile(changes), "");
    server.close(space);
}

} // namespace
} // namespace zdm::test
