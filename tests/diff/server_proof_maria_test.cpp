// The ALTER script proven on the MariaDB server of the zdm_maria_server fixture, through its
// command-line client: random pairs of models, with and without the statements that may lose
// data.
#include "server_proof.h"

#include "odbc_sandbox.h"

#include "zdm/datatypes.h"
#include "zdm/odbc_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace zdm::test {
namespace {

class Maria : public ProofServer {
public:
    Maria()
        : folder_(std::filesystem::temp_directory_path() /
                  ("zdm-maria-proof-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        ::setenv("MYSQL_PWD", OdbcSandbox::instance().maria().password.c_str(), 1);
    }
    ~Maria() override { std::filesystem::remove_all(folder_); }

    void open(const std::string& space) override {
        ASSERT_EQ(client("",
                         "DROP DATABASE IF EXISTS " + space + "; CREATE DATABASE " + space +
                             " CHARACTER SET utf8mb4;",
                         nullptr),
                  "");
    }
    void close(const std::string& space) override {
        EXPECT_EQ(client("", "DROP DATABASE " + space + ";", nullptr), "");
    }
    std::string run(const std::string& space, const std::string& script) override {
        return client(space, script, nullptr);
    }
    std::vector<std::string> query(const std::string& space, const std::string& sql) override {
        std::string out;
        EXPECT_EQ(client(space, sql + ";", &out), "") << sql;
        return linesOf(out);
    }
    // The index MariaDB makes for foreign keys that share their columns takes the name of
    // whichever key came first, which only the history of the table tells: such an index is
    // named by its table alone.
    std::vector<std::string> catalogue(const std::string& space) override {
        std::vector<std::string> lines;
        for (const char* sql : CATALOGUE)
            for (const std::string& line : query(space, sql))
                lines.push_back(line);
        std::set<std::string> key_names; // "table name"
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string foreign, key, table, name;
            if (words >> foreign >> key >> table >> name && foreign == "foreign")
                key_names.insert(table + " " + name);
        }
        for (std::string& line : lines) {
            std::istringstream words(line);
            std::string index, table, name;
            if (words >> index >> table >> name && index == "index" &&
                key_names.count(table + " " + name))
                line = "index " + table + " <foreign key> " +
                       line.substr(7 + table.size() + name.size() + 1);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::string asText(const std::string& column) const override {
        return "CAST(" + column + " AS CHAR)";
    }
    bool readDatabase(const std::string& space, Model& model) override {
        OdbcSource source;
        source.data_source = MARIA_DSN;
        source.user = OdbcSandbox::instance().maria().user;
        source.password = OdbcSandbox::instance().maria().password;
        source.owner = space;
        const OdbcRunSummary summary = reverseEngineerOdbc(model, source);
        EXPECT_TRUE(summary.imported) << summary.error;
        return summary.imported;
    }

private:
    // One query each, sorted here: a query that sorts a union takes a temporary table of the
    // server's, which parallel runs have seen vanish.
    static constexpr const char* CATALOGUE[] = {
        "SELECT CONCAT('table ', table_name) FROM information_schema.tables WHERE table_schema "
        "= DATABASE()",
        "SELECT CONCAT('column ', table_name, '.', column_name, ' ', column_type, ' ', "
        "is_nullable) FROM information_schema.columns WHERE table_schema = DATABASE()",
        "SELECT CONCAT('index ', table_name, ' ', index_name, ' ', non_unique, ' ', "
        "seq_in_index, ' ', column_name, ' ', coalesce(collation, '')) FROM "
        "information_schema.statistics WHERE table_schema = DATABASE()",
        "SELECT CONCAT('foreign key ', k.table_name, ' ', k.constraint_name, ' ', "
        "k.column_name, ' ', k.referenced_table_name, ' ', k.referenced_column_name, ' ', "
        "r.delete_rule) FROM information_schema.key_column_usage k JOIN "
        "information_schema.referential_constraints r ON r.constraint_schema = "
        "k.constraint_schema AND r.constraint_name = k.constraint_name AND r.table_name = "
        "k.table_name WHERE k.table_schema = DATABASE() AND k.referenced_table_name IS NOT "
        "NULL",
    };

    // Runs SQL through the client, stopping at the first error; "" or the error output.
    std::string client(const std::string& space, const std::string& sql, std::string* out) {
        const MariaServer& server = OdbcSandbox::instance().maria();
        const std::string command = "mariadb --no-defaults --protocol=tcp -h 127.0.0.1 -P " +
                                    server.port + " -u " + server.user + " -N -B " +
                                    (space.empty() ? std::string() : "-D " + space);
        return runClient(folder_, command, sql, out);
    }

    std::filesystem::path folder_;
};

class MariaProof : public ::testing::TestWithParam<ProofCase> {};

TEST_P(MariaProof, AlterScriptTakesTheOldDatabaseToTheNewModelKeepingItsRows) {
    if (!OdbcSandbox::instance().maria().running) GTEST_SKIP() << "no MariaDB test server";
    Maria server;
    const std::string prefix = "zdm_proof_" + std::to_string(::getpid()) + "_";
    proveRandomPair(server, DB_MARIADB, GetParam().seed, GetParam().allow_drop, prefix);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MariaProof, ::testing::ValuesIn(proofCases()));

} // namespace
} // namespace zdm::test
