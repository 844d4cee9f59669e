// The ODBC import over the real MariaDB ODBC driver and server: the keys and indexes of every
// table read from the server's information_schema in one sweep give what the driver's own
// lists give table by table. Each case has a database of its own; the tables of the server's
// other databases are listed too, so only the case's own tables are compared.
#include "odbc_import_support.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

namespace zdm::test {
namespace {

struct MariaCase {
    const char* name;
    std::vector<const char*> schema;
    std::vector<const char*> tables;
    bool keys_tie; // two foreign keys of a table to one table: their order is the server's
};

void PrintTo(const MariaCase& c, std::ostream* out) {
    *out << c.name;
}

const MariaCase MARIA_CASES[] = {
    {"keys_indexes_and_delete_rules",
     {"CREATE TABLE sp1_p (a INT NOT NULL, b INT NOT NULL, name VARCHAR(40), PRIMARY KEY (b, a))",
      "CREATE TABLE sp1_c (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, x1 INT, x2 INT,"
      " code CHAR(10) UNIQUE, txt TEXT,"
      " CONSTRAINT sp1_c_x FOREIGN KEY (x2, x1) REFERENCES sp1_p (b, a) ON DELETE SET NULL,"
      " INDEX sp1_c_ix (x2 DESC, x1), INDEX sp1_c_prefix (txt(20)), FULLTEXT INDEX sp1_c_ft (txt))",
      "CREATE TABLE sp1_d (id INT PRIMARY KEY, pid INT, cid INT,"
      " FOREIGN KEY (cid) REFERENCES sp1_c (id) ON DELETE CASCADE,"
      " FOREIGN KEY (pid) REFERENCES sp1_d (id) ON DELETE NO ACTION,"
      " UNIQUE KEY sp1_d_u (cid, pid))",
      "CREATE VIEW sp1_v AS SELECT * FROM sp1_c"},
     {"sp1_p", "sp1_c", "sp1_d"},
     false},
    {"tables_without_a_primary_key_and_other_engines",
     {"CREATE TABLE sp2_e (k VARCHAR(10) NOT NULL, v INT, UNIQUE KEY sp2_e_k (k), KEY (v),"
      " KEY sp2_e_hash (v, k) USING HASH) ENGINE=MEMORY",
      "CREATE TABLE sp2_f (k INT, PRIMARY KEY (k)) ENGINE=MyISAM", "CREATE TABLE sp2_g (x INT)"},
     {"sp2_e", "sp2_f", "sp2_g"},
     false},
    {"quoted_and_long_names",
     {"CREATE TABLE `sp3 Mixed` (`Id` INT PRIMARY KEY, `a b` INT, UNIQUE KEY `u a b` (`a b`))",
      "CREATE TABLE sp3_a_table_whose_name_is_just_fifty_characters_xy"
      " (a_column_whose_name_is_much_longer_than_fifty_characters_too INT PRIMARY KEY,"
      " r INT, CONSTRAINT a_foreign_key_whose_name_is_longer_than_fifty_characters"
      " FOREIGN KEY (r) REFERENCES `sp3 Mixed` (`Id`) ON DELETE SET NULL)"},
     {"sp3 Mixed", "sp3_a_table_whose_name_is_just_fifty_characters_x"}, // cut to 49 in the tree
     false},
    {"two_keys_to_one_table",
     {"CREATE TABLE sp4_p (a INT NOT NULL, b INT NOT NULL, PRIMARY KEY (a, b))",
      "CREATE TABLE sp4_c (id INT PRIMARY KEY, x1 INT, x2 INT, y1 INT, y2 INT,"
      " CONSTRAINT sp4_x FOREIGN KEY (x1, x2) REFERENCES sp4_p (a, b),"
      " CONSTRAINT sp4_y FOREIGN KEY (y2, y1) REFERENCES sp4_p (a, b) ON DELETE CASCADE)"},
     {"sp4_p", "sp4_c"},
     true},
};

std::string caseIndex(const MariaCase& c) {
    const auto same = [&c](const MariaCase& other) { return std::strcmp(other.name, c.name) == 0; };
    return std::to_string(std::find_if(std::begin(MARIA_CASES), std::end(MARIA_CASES), same) -
                          std::begin(MARIA_CASES));
}
std::string mariaDsn(const MariaCase& c) {
    return "zdm_mariab_" + caseIndex(c);
}
std::string mariaDatabase(const MariaCase& c) {
    return "zdm_speed_" + caseIndex(c);
}

// Records the tables whose keys or indexes were asked for table by table.
class RecordsTableLists : public PassThrough {
public:
    using PassThrough::PassThrough;
    static inline std::set<std::string> listed;
    int setFocus(int level, const char* text) override {
        if (level == ZDBC_FOCUS_TABLE) table_ = text ? text : "";
        return PassThrough::setFocus(level, text);
    }
    int listPrimaryKeys() override { return record(PassThrough::listPrimaryKeys()); }
    int listIndexes() override { return record(PassThrough::listIndexes()); }
    int listForeignKeyColumns(const char* n) override {
        return record(PassThrough::listForeignKeyColumns(n));
    }

private:
    int record(int result) {
        listed.insert(table_);
        return result;
    }
    std::string table_;
};

// A connection on which no query of the information_schema runs: the driver's lists alone.
class RefusesInformationSchema : public PassThrough {
public:
    using PassThrough::PassThrough;
    int prepare(const char* sql) override {
        return std::strstr(sql, "INFORMATION_SCHEMA") ? refuse() : PassThrough::prepare(sql);
    }
};

// A table's dump with its foreign keys in name order: the order of keys that tie is the
// server's, from one run to the next, on every way of reading them.
std::string withKeysInOrder(const std::string& dump) {
    const std::size_t first = dump.find("FOREIGN_KEY");
    if (first == std::string::npos) return dump;
    std::vector<std::string> keys;
    for (std::size_t at = first; at < dump.size();) {
        std::size_t next = dump.find("\nFOREIGN_KEY", at);
        next = next == std::string::npos ? dump.size() : next + 1;
        keys.push_back(dump.substr(at, next - at));
        at = next;
    }
    std::sort(keys.begin(), keys.end());
    std::string out = dump.substr(0, first);
    for (const std::string& key : keys)
        out += key;
    return out;
}

class MariaImport : public ::testing::TestWithParam<MariaCase> {
protected:
    static void SetUpTestSuite() {
        OdbcSandbox& sandbox = OdbcSandbox::instance();
        ASSERT_TRUE(sandbox.maria().running) << "the MariaDB test server is not running";
        for (const MariaCase& c : MARIA_CASES)
            std::ofstream(sandbox.folder() + "/odbc.ini", std::ios::app)
                << "\n[" << mariaDsn(c)
                << "]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" << sandbox.maria().port
                << "\nDatabase=" << mariaDatabase(c) << "\n";
    }
    const std::string& user() const { return OdbcSandbox::instance().maria().user; }
    const std::string& password() const { return OdbcSandbox::instance().maria().password; }

    // The case's database made anew with its schema.
    void createDatabase() {
        ZdbcPtr db = connected(MARIA_DSN, user().c_str(), password().c_str());
        ASSERT_TRUE(db);
        const std::string database = mariaDatabase(GetParam());
        for (const std::string& statement : {"DROP DATABASE IF EXISTS " + database,
                                             "CREATE DATABASE " + database, "USE " + database})
            ASSERT_EQ(db->run(statement.c_str(), (void*)nullptr), 1)
                << statement << ": " << errorText(*db);
        for (const char* statement : GetParam().schema)
            ASSERT_EQ(db->run(statement, (void*)nullptr), 1) << statement << ": " << errorText(*db);
    }
    Imported import(const OdbcImportHooks& hooks) {
        return importInto(mariaDsn(GetParam()).c_str(), user().c_str(), password().c_str(), "",
                          hooks);
    }
};

TEST_P(MariaImport, SweepFromTheInformationSchemaEqualsTheDriversLists) {
    createDatabase();
    RecordsTableLists::listed.clear();
    Imported swept = import(PassThrough::hooksOf<RecordsTableLists>(false));
    ASSERT_EQ(swept.result, 0) << swept.error;
    const std::set<std::string> asked = RecordsTableLists::listed;
    Imported lists = import(PassThrough::hooksOf<RefusesInformationSchema>(false));
    ASSERT_EQ(lists.result, 0) << lists.error;
    CountingHooks walking;
    walking.per_table = true;
    Imported walked = import(walking.hooks());
    ASSERT_EQ(walked.result, 0) << walked.error;

    for (const char* table : GetParam().tables) {
        SCOPED_TRACE(table);
        const bool tie = GetParam().keys_tie;
        const std::string expected = tableDump(lists.root.get(), table);
        EXPECT_NE(expected.find("COLUMN"), std::string::npos);
        const std::string got = tableDump(swept.root.get(), table);
        EXPECT_EQ(tie ? withKeysInOrder(got) : got, tie ? withKeysInOrder(expected) : expected);
        // A table whose keys tie is read through the driver's lists; the others are not.
        EXPECT_EQ(asked.count(table) != 0,
                  GetParam().keys_tie && expected.find("FOREIGN_KEY") != std::string::npos);
        const std::string walk = tableDump(walked.root.get(), table);
        EXPECT_EQ(tie ? withKeysInOrder(walk) : walk, tie ? withKeysInOrder(expected) : expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MariaImport, ::testing::ValuesIn(MARIA_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A database of its own made anew with the tables of `tables` (statements without the
// database's name, which they are run in), read through a data source of its own.
Imported importDatabase(const std::string& database, const std::vector<std::string>& tables) {
    OdbcSandbox& sandbox = OdbcSandbox::instance();
    const MariaServer& server = sandbox.maria();
    EXPECT_TRUE(server.running) << "the MariaDB test server is not running";
    const std::string dsn = "zdm_mariab_" + database;
    std::ofstream(sandbox.folder() + "/odbc.ini", std::ios::app)
        << "\n[" << dsn << "]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" << server.port
        << "\nDatabase=" << database << "\n";
    ZdbcPtr db = connected(MARIA_DSN, server.user.c_str(), server.password.c_str());
    EXPECT_TRUE(db);
    if (!db) return {};
    std::vector<std::string> statements = {"DROP DATABASE IF EXISTS " + database,
                                           "CREATE DATABASE " + database, "USE " + database};
    statements.insert(statements.end(), tables.begin(), tables.end());
    for (const std::string& statement : statements)
        EXPECT_EQ(db->run(statement.c_str(), (void*)nullptr), 1)
            << statement << ": " << errorText(*db);
    return importInto(dsn.c_str(), server.user.c_str(), server.password.c_str(), "",
                      CountingHooks().hooks());
}

// MariaDB keeps a JSON column as LONGTEXT with a check of the column's own that the text is
// JSON: the import gives it back as JSON. A LONGTEXT column that a check of the table holds
// to JSON, or one without a check, stays LONGTEXT.
TEST(MariaDeclaredTypes, JsonColumnsComeBackAsJson) {
    Imported run = importDatabase(
        "zdm_json_types", {"CREATE TABLE j (id INT PRIMARY KEY, doc JSON, need JSON NOT NULL,"
                           " txt LONGTEXT, held LONGTEXT, CONSTRAINT held_json CHECK "
                           "(json_valid(held)))"});
    ASSERT_EQ(run.result, 0) << run.error;
    EXPECT_EQ(tableDump(run.root.get(), "j"),
              "COLUMN id\n  DATA_TYPE INT\n  QUALIFIER NOT NULL\n"
              "COLUMN doc\n  DATA_TYPE JSON\n  QUALIFIER NULL\n"
              "COLUMN need\n  DATA_TYPE JSON\n  QUALIFIER NOT NULL\n"
              "COLUMN txt\n  DATA_TYPE LONGTEXT\n  QUALIFIER NULL\n"
              "COLUMN held\n  DATA_TYPE LONGTEXT\n  QUALIFIER NULL\n"
              "PRIMARY_KEY\n  COLUMN id\n  INDEX_STRUCTURE BTREE\n  QUALIFIER OWN INDEX\n");
}

// The server shows the first unique index of NOT NULL columns of a table without a primary
// key as the table's key: the import gives the table no key and the index as an index.
TEST(MariaDeclaredTypes, AUniqueIndexIsNoPrimaryKey) {
    Imported run = importDatabase(
        "zdm_standin_key",
        {"CREATE TABLE u (code VARCHAR(10) NOT NULL, name VARCHAR(20), UNIQUE KEY u_code (code))",
         "CREATE TABLE k (id INT NOT NULL, code VARCHAR(10) NOT NULL, PRIMARY KEY (id),"
         " UNIQUE KEY k_code (code))"});
    ASSERT_EQ(run.result, 0) << run.error;
    EXPECT_EQ(tableDump(run.root.get(), "u"),
              "COLUMN code\n  DATA_TYPE VARCHAR(10)\n  QUALIFIER NOT NULL\n"
              "COLUMN name\n  DATA_TYPE VARCHAR(20)\n  QUALIFIER NULL\n"
              "INDEX u_code\n  COLUMN code\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n  QUALIFIER UNIQUE\n");
    EXPECT_EQ(tableDump(run.root.get(), "k"),
              "COLUMN id\n  DATA_TYPE INT\n  QUALIFIER NOT NULL\n"
              "COLUMN code\n  DATA_TYPE VARCHAR(10)\n  QUALIFIER NOT NULL\n"
              "PRIMARY_KEY\n  COLUMN id\n  INDEX_STRUCTURE BTREE\n  QUALIFIER OWN INDEX\n"
              "INDEX k_code\n  COLUMN code\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n  QUALIFIER UNIQUE\n");
}

} // namespace
} // namespace zdm::test
