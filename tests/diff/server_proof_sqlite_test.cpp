// The ALTER script proven on SQLite, through its command-line shell: random pairs of models,
// with and without the statements that may lose data. SQLite alters little, so most changes
// make their table again; the check of foreign keys at the end of the script must find none
// broken.
#include "server_proof.h"

#include "odbc_sandbox.h"

#include "zdm/datatypes.h"
#include "zdm/odbc_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace zdm::test {
namespace {

class Sqlite : public ProofServer {
public:
    Sqlite()
        : folder_(std::filesystem::temp_directory_path() /
                  ("zdm-sqlite-proof-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~Sqlite() override { std::filesystem::remove_all(folder_); }

    void open(const std::string& space) override { std::filesystem::remove(database(space)); }
    void close(const std::string& space) override { std::filesystem::remove(database(space)); }
    // A script that runs whole and whose check of foreign keys prints nothing.
    std::string run(const std::string& space, const std::string& script) override {
        std::string out;
        const std::string error = shell(space, script, &out);
        return !error.empty() ? error : out.empty() ? "" : "foreign keys broken: " + out;
    }
    std::vector<std::string> query(const std::string& space, const std::string& sql) override {
        std::string out;
        EXPECT_EQ(shell(space, sql + ";", &out), "") << sql;
        return linesOf(out);
    }
    std::vector<std::string> catalogue(const std::string& space) override {
        return query(space, CATALOGUE);
    }
    std::string asText(const std::string& column) const override {
        return "CAST(" + column + " AS TEXT)";
    }
    // Through the sandbox's scratch data source, which names a database file of this process.
    bool readDatabase(const std::string& space, Model& model) override {
        const std::string scratch = OdbcSandbox::instance().sqliteScratchDatabase();
        std::filesystem::copy_file(database(space), scratch,
                                   std::filesystem::copy_options::overwrite_existing);
        OdbcSource source;
        source.data_source = SQLITE_SCRATCH_DSN;
        const OdbcRunSummary summary = reverseEngineerOdbc(model, source);
        EXPECT_TRUE(summary.imported) << summary.error;
        return summary.imported;
    }

private:
    static constexpr const char* CATALOGUE =
        "SELECT 'table ' || name FROM sqlite_schema WHERE type = 'table' "
        "UNION ALL SELECT 'column ' || m.name || '.' || p.name || ' ' || p.type || ' ' || "
        "p.\"notnull\" || ' ' || p.pk FROM sqlite_schema m JOIN pragma_table_info(m.name) p "
        "WHERE m.type = 'table' "
        "UNION ALL SELECT 'foreign key ' || m.name || ' ' || f.\"table\" || ' ' || f.\"from\" || "
        "' ' || f.\"to\" || ' ' || f.on_delete FROM sqlite_schema m JOIN "
        "pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
        "UNION ALL SELECT 'index ' || m.name || ' ' || CASE WHEN l.origin = 'pk' THEN 'key' ELSE "
        "l.name END || ' ' || l.\"unique\" || ' ' || x.seqno || ' ' || x.name || ' ' || x.\"desc\" "
        "FROM sqlite_schema m JOIN pragma_index_list(m.name) l JOIN pragma_index_xinfo(l.name) x "
        "WHERE m.type = 'table' AND x.key = 1 "
        "ORDER BY 1";

    std::filesystem::path database(const std::string& space) const {
        return folder_ / (space + ".sqlite");
    }

    // Runs SQL through the shell, stopping at the first error; "" or the error output.
    std::string shell(const std::string& space, const std::string& sql, std::string* out) {
        const std::string command = "sqlite3 -batch -bail " + database(space).string();
        return runClient(folder_, command, sql, out);
    }

    std::filesystem::path folder_;
};

class SqliteProof : public ::testing::TestWithParam<ProofCase> {};

TEST_P(SqliteProof, AlterScriptTakesTheOldDatabaseToTheNewModelKeepingItsRows) {
    Sqlite server;
    proveRandomPair(server, DB_SQLITE, GetParam().seed, GetParam().allow_drop, "proof_");
}

INSTANTIATE_TEST_SUITE_P(Seeds, SqliteProof, ::testing::ValuesIn(proofCases()));

} // namespace
} // namespace zdm::test
