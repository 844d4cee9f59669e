// The proof on real servers: a model's script for PostgreSQL, SQLite and MariaDB / MySQL 8 runs
// on that server without an error, and the ODBC import of the database it made gives the same
// model back (tables, columns with their types, sizes, NULL options and keys, foreign keys with
// their columns and delete rules, indexes with their columns, order and uniqueness). The
// models are random ones over the types of each server and those of the real scripts; the old
// "MySQL  [beta]" script of the real scripts' models has to run on MariaDB.
#include "odbc_sandbox.h"
#include "zdm/model.h"
#include "zdm/odbc_import.h"
#include "zdm/reverse_script.h"
#include "zdm/sql_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// ---- the servers ------------------------------------------------------------------------

// A command's exit status and what it wrote to both outputs.
int runCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    return pclose(pipe);
}

// One database of a test on one server: made empty for it, run a script in, read back
// through ODBC, dropped at the end.
class Database {
public:
    virtual ~Database() = default;
    // Runs the script; false with the server's messages in `output`.
    virtual bool run(const std::string& script, std::string& output) = 0;
    virtual OdbcSource source() const = 0;
};

std::string uniqueName() {
    static int counter = 0;
    return "rt_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

class PostgresDatabase : public Database {
public:
    PostgresDatabase() : lock_(lockPostgresSchemas(false)), schema_(uniqueName()) {
        psql("-c \"CREATE SCHEMA " + schema_ + "\"");
    }
    ~PostgresDatabase() override { psql("-c \"DROP SCHEMA " + schema_ + " CASCADE\""); }
    bool run(const std::string& script, std::string& output) override {
        return psql("-f '" + script + "'", "PGOPTIONS='-c search_path=" + schema_ + "' ", &output);
    }
    OdbcSource source() const override {
        OdbcSource s;
        s.data_source = PG_DSN;
        s.user = "zdm_admin";
        s.password = OdbcSandbox::instance().pg().password;
        s.owner = schema_;
        s.server = DB_POSTGRESQL;
        return s;
    }

private:
    bool psql(const std::string& arguments, const std::string& environment = "",
              std::string* output = nullptr) {
        const PgServer& server = OdbcSandbox::instance().pg();
        std::string text;
        const int status = runCommand(environment + "PGPASSWORD=" + server.password +
                                          " psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                                          server.port + " -U zdm_admin -d zdmtest " + arguments,
                                      text);
        if (output) *output = text;
        return status == 0;
    }
    ZdbcPtr lock_;
    std::string schema_;
};

class MariaDatabase : public Database {
public:
    MariaDatabase() : name_(uniqueName()) { client("-e 'CREATE DATABASE " + name_ + "'"); }
    ~MariaDatabase() override { client("-e 'DROP DATABASE " + name_ + "'"); }
    bool run(const std::string& script, std::string& output) override {
        return client(name_ + " < '" + script + "'", &output);
    }
    OdbcSource source() const override {
        const MariaServer& server = OdbcSandbox::instance().maria();
        OdbcSource s;
        s.data_source = MARIA_DSN;
        s.user = server.user;
        s.password = server.password;
        s.owner = name_; // the database, which the import takes as the catalogue
        s.server = DB_MARIADB;
        return s;
    }

private:
    bool client(const std::string& arguments, std::string* output = nullptr) {
        const MariaServer& server = OdbcSandbox::instance().maria();
        std::string text;
        const int status =
            runCommand("MYSQL_PWD=" + server.password + " mariadb --no-defaults -h 127.0.0.1 -P " +
                           server.port + " -u " + server.user + " " + arguments,
                       text);
        if (output) *output = text;
        return status == 0;
    }
    std::string name_;
};

class SqliteDatabase : public Database {
public:
    SqliteDatabase() : file_(OdbcSandbox::instance().sqliteScratchDatabase()) {
        std::error_code ignored;
        fs::remove(file_, ignored);
    }
    bool run(const std::string& script, std::string& output) override {
        return runCommand("sqlite3 -bail '" + file_ + "' < '" + script + "'", output) == 0;
    }
    OdbcSource source() const override {
        OdbcSource s;
        s.data_source = SQLITE_SCRATCH_DSN;
        s.server = DB_SQLITE;
        return s;
    }

private:
    std::string file_;
};

std::unique_ptr<Database> databaseOn(std::int32_t server) {
    if (server == DB_POSTGRESQL) return std::make_unique<PostgresDatabase>();
    if (server == DB_SQLITE) return std::make_unique<SqliteDatabase>();
    return std::make_unique<MariaDatabase>();
}

// ---- the model as the comparison sees it --------------------------------------------------

// PostgreSQL folds the names the script does not quote to lower case.
std::string nameOn(std::int32_t server, std::string name) {
    if (server == DB_POSTGRESQL)
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string typeOf(const Model& model, const Attribute& attribute) {
    const DataType* type = model.catalogue.findDataType(attribute.data_type_id);
    if (!type) return "?" + std::to_string(attribute.data_type_id);
    std::string text = type->name;
    if (type->form == 1) text += "(" + std::to_string(attribute.length) + ")";
    if (type->form == 2)
        text +=
            "(" + std::to_string(attribute.length) + "," + std::to_string(attribute.decimals) + ")";
    return text;
}

// MariaDB keys no long text or binary column in full: the script writes those of a key or
// a foreign key with a length.
std::string columnTypeOn(std::int32_t server, const Model& model, const EntityAttribute& column) {
    const std::string type = typeOf(model, *column.attribute);
    const bool keyed = (column.flags & PK) || column.reference_count > 0;
    if (server != DB_MARIADB || !keyed) return type;
    if (type.find("BLOB") != std::string::npos) return "VARBINARY(255)";
    if (type.find("TEXT") != std::string::npos || type == "JSON") return "VARCHAR(255)";
    return type;
}

// Every fact the round trip keeps, one line each, in an order of their own.
std::string facts(const Model& model, std::int32_t server) {
    std::vector<std::string> lines;
    const auto name = [&](const std::string& text) { return nameOn(server, text); };
    for (int e = 0; e < model.entityCount(); ++e) {
        const Entity& entity = *model.entityAt(e);
        if (entity.attribute_count() == 0) continue;
        const std::string table = name(entity.physical_name);
        for (int c = 0; c < entity.attribute_count(); ++c) {
            const EntityAttribute& column = *entity.attributeAt(c);
            char position[8];
            std::snprintf(position, sizeof position, "%03d", c);
            lines.push_back(table + " " + position + " " + name(column.physicalName()) + " " +
                            columnTypeOn(server, model, column) +
                            // A key column cannot hold NULLs on any server.
                            ((column.flags & NN) || c < entity.key_count ? " NOT NULL" : "") +
                            (c < entity.key_count ? " KEY" : ""));
        }
    }
    for (int r = 0; r < model.relationshipCount(); ++r) {
        const Relationship& relationship = *model.relationshipAt(r);
        const Entity* parent = model.findEntity(relationship.parent_id);
        const Entity* child = model.findEntity(relationship.child_id);
        std::string columns;
        bool not_null = false;
        for (const EntityAttribute* column : model.foreignKeyColumns(child, &relationship)) {
            columns += " " + (column ? name(column->physicalName()) : "?");
            not_null = not_null || (column && (column->flags & NN));
        }
        // MariaDB refuses SET NULL on a column without NULLs: the script says RESTRICT.
        const int rule = server == DB_MARIADB && relationship.on_delete == SetNull && not_null
                             ? static_cast<int>(Restrict)
                             : relationship.on_delete;
        lines.push_back(name(child->physical_name) + " FOREIGN KEY" + columns + " REFERENCES " +
                        name(parent->physical_name) + " (" + name(model.keyList(parent)) +
                        ") ON DELETE " + std::to_string(rule));
    }
    for (int i = 0; i < model.indexCount(); ++i) {
        const Index& index = *model.indexAt(i);
        if (index.flags & INDEX_PRIMARY) continue;
        const Entity* entity = model.findEntity(index.entity_id);
        lines.push_back(name(entity->physical_name) + " INDEX" +
                        ((index.flags & INDEX_UNIQUE) ? " UNIQUE " : " ") + "(" +
                        name(model.indexColumnList(&index)) + ")");
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// ---- the round trip -----------------------------------------------------------------------

std::string folderOfTest() {
    const fs::path folder = fs::path(OdbcSandbox::instance().folder()) / uniqueName();
    fs::create_directories(folder);
    return folder.string();
}

// Writes the model's script, runs it on a new database of the server and reads that back.
void expectRoundTrip(const Model& model, const std::string& what) {
    const std::int32_t server = model.stamp.db_server;
    const std::string script = folderOfTest() + "/script.sql";
    std::string error;
    ASSERT_TRUE(writeSqlScript(model, script, &error)) << what << ": " << error;
    std::unique_ptr<Database> database = databaseOn(server);
    std::string output;
    ASSERT_TRUE(database->run(script, output)) << what << ": the script fails:\n" << output;
    // Both ways of reading the catalogue: the sweep, and the walk table by table.
    const std::string want = facts(model, server);
    for (const bool per_table : {false, true}) {
        Model back;
        back.catalogue.buildDataTypeCatalogue();
        back.stamp.db_server = server;
        OdbcSource source = database->source();
        source.per_table = per_table;
        const OdbcRunSummary summary = reverseEngineerOdbc(back, source);
        ASSERT_TRUE(summary.imported) << what << ": " << summary.error;
        EXPECT_EQ(facts(back, server), want) << what << (per_table ? ", table by table" : "");
    }
}

// ---- random models over each server's types ----------------------------------------------

struct TypeChoice {
    std::string name;
    std::int16_t form;
    int max_length = 0;    // for form 1 and 2
    bool key = false;      // fit for a key column
    bool key_only = false; // a type of key columns alone (a serial number)
};

std::vector<TypeChoice> typesFor(std::int32_t server) {
    switch (server) {
    case DB_POSTGRESQL:
        return {{"SMALLINT", 0, 0, true},
                {"INTEGER", 0, 0, true},
                {"BIGINT", 0, 0, true},
                {"NUMERIC", 2, 18, true},
                {"REAL", 0},
                {"DOUBLE PRECISION", 0},
                {"BOOLEAN", 0},
                {"CHAR", 1, 40, true},
                {"VARCHAR", 1, 300, true},
                {"TEXT", 0},
                {"BYTEA", 0},
                {"DATE", 0, 0, true},
                {"TIME", 0},
                {"TIMESTAMP", 0, 0, true},
                {"TIMESTAMPTZ", 0},
                {"INTERVAL", 0},
                {"UUID", 0, 0, true},
                {"JSON", 0},
                {"JSONB", 0},
                {"INET", 0},
                {"MONEY", 0},
                {"SERIAL", 0, 0, true, true},
                {"BIGSERIAL", 0, 0, true, true}};
    case DB_SQLITE:
        return {{"INTEGER", 0, 0, true},
                {"BIGINT", 0, 0, true},
                {"SMALLINT", 0, 0, true},
                {"REAL", 0},
                {"NUMERIC", 0},
                {"NUMERIC", 2, 18, true},
                {"DECIMAL", 2, 18},
                {"TEXT", 0, 0, true},
                {"BLOB", 0},
                {"CHAR", 1, 40, true},
                {"VARCHAR", 1, 300, true},
                {"DATE", 0, 0, true},
                {"DATETIME", 0},
                {"BOOLEAN", 0}};
    default:
        return {{"TINYINT", 0, 0, true},
                {"SMALLINT", 0, 0, true},
                {"MEDIUMINT", 0},
                {"INT", 0, 0, true},
                {"BIGINT", 0, 0, true},
                {"BIGINT UNSIGNED", 0},
                {"DECIMAL", 2, 30, true},
                {"FLOAT", 0},
                {"DOUBLE PRECISION", 0},
                {"CHAR", 1, 40, true},
                {"VARCHAR", 1, 300, true},
                {"TINYTEXT", 0},
                {"TEXT", 0},
                {"MEDIUMTEXT", 0},
                {"LONGTEXT", 0},
                {"TINYBLOB", 0},
                {"BLOB", 0},
                {"MEDIUMBLOB", 0},
                {"LONGBLOB", 0},
                {"DATE", 0, 0, true},
                {"DATETIME", 0, 0, true},
                {"DATETIME", 1, 6},
                {"TIMESTAMP", 0},
                {"TIMESTAMP", 1, 6},
                {"TIME", 0},
                {"YEAR", 0},
                {"TINYINT", 1, 1},
                {"JSON", 0},
                {"VARBINARY", 1, 300}};
    }
}

// Tables with keys of one or two columns (serial numbers among them where the server has
// them), non-key columns of every type of the server, identifying and non-identifying
// relationships along the table order (so that keys migrate through chains and more than one
// parent), self joins, every delete rule, and indexes of up to three columns in either order,
// some unique, some on exactly the key's columns.
void buildRandomModel(Model& model, std::int32_t server, unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = server;
    std::vector<TypeChoice> types, key_types;
    for (const TypeChoice& type : typesFor(server)) {
        if (type.key) key_types.push_back(type);
        if (!type.key_only) types.push_back(type);
    }
    std::int16_t next_attribute = 1;
    const auto attribute = [&](const std::string& name, const TypeChoice& choice) {
        const std::int16_t id = next_attribute++;
        const std::int16_t type = model.catalogue.findDataTypeId(choice.name, choice.form, server);
        const int length = choice.form > 0 ? 1 + pick(std::min(choice.max_length, 100)) : 0;
        const int decimals = choice.form > 1 ? pick(length + 1) : 0;
        model.createAttribute({.id = id,
                               .logical_name = name,
                               .physical_name = name,
                               .data_type_id = type,
                               .length = static_cast<std::int16_t>(length),
                               .decimals = static_cast<std::int16_t>(decimals)});
        return id;
    };
    const int tables = 6 + pick(5);
    for (int t = 0; t < tables; ++t) {
        const std::string table = "T" + std::to_string(t) + (pick(3) == 0 ? "_Mixed" : "");
        Entity* entity =
            model.createEntity(static_cast<std::int16_t>(10001 + t), table, table, 0, 0, "");
        const int keys = 1 + pick(2);
        for (int k = 0; k < keys; ++k)
            model.addEntityAttribute(
                entity,
                attribute(table + "_K" + std::to_string(k), key_types[pick(key_types.size())]),
                PK | NN, 0, 0);
        const int columns = 1 + pick(5);
        for (int c = 0; c < columns; ++c) {
            // One draw after the other: the order of a call's arguments is the compiler's.
            const std::uint16_t flags = pick(2) ? NN : 0;
            const TypeChoice& type = types[pick(types.size())];
            model.addEntityAttribute(entity, attribute(table + "_C" + std::to_string(c), type),
                                     flags, 0, 0);
        }
    }
    std::set<int> identified;
    std::int16_t relationship = 1;
    for (int child = 1; child < tables; ++child) {
        std::set<int> parents;
        for (int n = pick(3); n > 0; --n)
            parents.insert(pick(child));
        for (const int parent : parents) {
            // One identifying parent at most, so that no key column arrives twice.
            const bool identifying = !identified.count(child) && pick(3) == 0;
            if (identifying) identified.insert(child);
            const bool nulls = !identifying && pick(2);
            const std::int16_t rule = nulls
                                          ? static_cast<std::int16_t>(pick(3))
                                          : static_cast<std::int16_t>(pick(2) ? Cascade : Restrict);
            model.createRelationship({.id = relationship,
                                      .parent_id = static_cast<std::int16_t>(10001 + parent),
                                      .child_id = static_cast<std::int16_t>(10001 + child),
                                      .identifying = identifying,
                                      .nulls_allowed = nulls,
                                      .on_delete = rule,
                                      .name = "FK_" + std::to_string(relationship)});
            ++relationship;
        }
    }
    // Self joins: the key migrates into the table itself under a name of its own.
    for (int table = 0; table < tables; ++table) {
        if (pick(4) != 0) continue;
        const std::int16_t rule = static_cast<std::int16_t>(pick(3));
        const std::int16_t id = static_cast<std::int16_t>(10001 + table);
        model.createRelationship({.id = relationship,
                                  .parent_id = id,
                                  .child_id = id,
                                  .nulls_allowed = 1,
                                  .on_delete = rule,
                                  .name = "FK_" + std::to_string(relationship)});
        ++relationship;
    }
    // Indexes on exactly the key's columns, which the key's own index does not take in.
    for (int table = 0; table < tables; ++table) {
        if (pick(3) != 0) continue;
        const std::uint16_t flags = pick(2) ? INDEX_UNIQUE : 0;
        Entity* entity = model.entityAt(table);
        Index* index = model.createIndex(
            model.next_index_id, "IK_" + std::to_string(model.next_index_id), entity->id, flags);
        for (int k = 0; k < entity->key_count; ++k)
            Model::addIndexColumn(index, entity->attributeAt(k)->attribute_id, 0);
    }
    for (int i = pick(tables); i > 0; --i) {
        Entity* entity = model.entityAt(pick(tables));
        Index* index =
            model.createIndex(model.next_index_id, "IX_" + std::to_string(model.next_index_id),
                              entity->id, pick(3) == 0 ? INDEX_UNIQUE : 0);
        std::set<std::int16_t> used;
        for (int c = 1 + pick(3); c > 0; --c) {
            const std::int16_t column =
                entity->attributeAt(pick(entity->attribute_count()))->attribute_id;
            if (used.insert(column).second)
                Model::addIndexColumn(index, column, static_cast<std::int16_t>(pick(2)));
        }
    }
}

struct RandomCase {
    const char* name;
    std::int32_t server;
    unsigned seed;
};
void PrintTo(const RandomCase& row, std::ostream* out) {
    *out << row.name;
}

const RandomCase RANDOM_CASES[] = {
    {"PostgreSQL_1", DB_POSTGRESQL, 1}, {"PostgreSQL_2", DB_POSTGRESQL, 2},
    {"PostgreSQL_3", DB_POSTGRESQL, 3}, {"SQLite_1", DB_SQLITE, 1},
    {"SQLite_2", DB_SQLITE, 2},         {"SQLite_3", DB_SQLITE, 3},
    {"MariaDB_1", DB_MARIADB, 1},       {"MariaDB_2", DB_MARIADB, 2},
    {"MariaDB_3", DB_MARIADB, 3},       {"MariaDB_4", DB_MARIADB, 4},
};

class RandomRoundTrip : public ::testing::TestWithParam<RandomCase> {
protected:
    static void SetUpTestSuite() { OdbcSandbox::instance(); }
};

TEST_P(RandomRoundTrip, ScriptRunsAndReadsBackTheSameModel) {
    const OdbcSandbox& sandbox = OdbcSandbox::instance();
    ASSERT_TRUE(sandbox.pg().running && sandbox.maria().running)
        << "run these tests through ctest, whose fixtures start the servers";
    Model model;
    buildRandomModel(model, GetParam().server, GetParam().seed);
    expectRoundTrip(model, GetParam().name);
}

// The random models of each server's round trips hold together what the round trip is to prove:
// self joins, identifying relationships, every delete rule, composite and serial keys,
// indexes on exactly the key's columns, and every type of the server.
TEST(RandomModels, HoldWhatTheRoundTripsProve) {
    for (const std::int32_t server : {DB_POSTGRESQL, DB_SQLITE, DB_MARIADB}) {
        SCOPED_TRACE(server);
        std::set<std::string> seen, types;
        for (const RandomCase& row : RANDOM_CASES) {
            if (row.server != server) continue;
            Model model;
            buildRandomModel(model, server, row.seed);
            for (int r = 0; r < model.relationshipCount(); ++r) {
                const Relationship& relationship = *model.relationshipAt(r);
                if (relationship.parent_id == relationship.child_id) seen.insert("self join");
                if (relationship.identifying) seen.insert("identifying");
                seen.insert("rule " + std::to_string(relationship.on_delete));
            }
            for (int e = 0; e < model.entityCount(); ++e) {
                const Entity& entity = *model.entityAt(e);
                if (entity.key_count > 1) seen.insert("composite key");
                for (int c = 0; c < entity.attribute_count(); ++c) {
                    const EntityAttribute& column = *entity.attributeAt(c);
                    const std::string type = typeOf(model, *column.attribute);
                    types.insert(type.substr(0, type.find('(')));
                    // Serial numbers are key types alone: one elsewhere migrated there.
                    if (type.find("SERIAL") != std::string::npos)
                        seen.insert(column.reference_count > 0 ? "migrated serial number"
                                                               : "serial key");
                }
            }
            for (int i = 0; i < model.indexCount(); ++i) {
                const Index& index = *model.indexAt(i);
                if (!(index.flags & INDEX_PRIMARY) &&
                    model.indexColumnList(&index) ==
                        model.keyList(model.findEntity(index.entity_id)) + " ASC")
                    seen.insert("index on the key");
            }
        }
        std::set<std::string> want = {"self join", "identifying",   "rule 0",          "rule 1",
                                      "rule 2",    "composite key", "index on the key"};
        if (server == DB_POSTGRESQL) want.insert({"serial key", "migrated serial number"});
        for (const std::string& feature : want)
            EXPECT_TRUE(seen.count(feature)) << feature;
        for (const TypeChoice& type : typesFor(server))
            EXPECT_TRUE(types.count(type.name)) << type.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, RandomRoundTrip, ::testing::ValuesIn(RANDOM_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the real scripts ---------------------------------------------------------------------

struct ScriptCase {
    std::string name;
    std::string script; // under tests/data
    std::int32_t server;
};
void PrintTo(const ScriptCase& row, std::ostream* out) {
    *out << row.name;
}

// The real scripts of every dialect, each read for every one of today's servers (but
// oracle-oe/oracle-oc.sql, which declares object types and no table, and oracle-idx.sql,
// which declares indexes alone).
const char* const REAL_SCRIPTS[] = {
    "adventureworks-dw/sqlserver.sql",
    "adventureworks/sqlserver.sql",
    "chinook/db2.sql",
    "chinook/mysql-autoincrement.sql",
    "chinook/mysql.sql",
    "chinook/oracle.sql",
    "chinook/postgresql-identity.sql",
    "chinook/postgresql-serial.sql",
    "chinook/postgresql.sql",
    "chinook/sqlite-autoincrement.sql",
    "chinook/sqlite.sql",
    "chinook/sqlserver-identity.sql",
    "chinook/sqlserver.sql",
    "mywind/mysql.sql",
    "northwind/postgresql.sql",
    "northwind/sqlite.sql",
    "northwind/sqlserver.sql",
    "oracle-co/oracle.sql",
    "oracle-hr/oracle.sql",
    "oracle-oe/oracle-ccus_v3.sql",
    "oracle-oe/oracle-cord_v3.sql",
    "oracle-oe/oracle-cwhs_v3.sql",

    "oracle-oe/oracle.sql",
    "oracle-pm/oracle.sql",
    "oracle-sh/oracle.sql",
    "pagila/postgresql.sql",
    "pubs/sqlserver.sql",
    "sakila/db2.sql",
    "sakila/mysql.sql",
    "sakila/oracle.sql",
    "sakila/postgresql.sql",
    "sakila/sqlite.sql",
    "sakila/sqlserver.sql",
};

// The more real scripts of tests/data/realworld-more, each read for every one of today's
// servers too.
const char* const MORE_REAL_SCRIPTS[] = {
    "set1/futon-manufacturing-sqlserver.sql",
    "set1/quartz-mysql-innodb.sql",
    "set1/quartz-oracle.sql",
    "set1/quartz-postgres.sql",
    "set1/quartz-sqlserver.sql",
    "set1/quartz-sybase.sql",
    "set2/cloudstack.mysql.sql",
    "set2/ensembl-core.mysql.sql",
    "set2/flowable.db2.sql",
    "set2/flowable.oracle.sql",
    "set2/flowable.sqlserver.sql",
    "set2/guacamole.mysql.sql",
    "set2/guacamole.postgres.sql",
    "set2/guacamole.sqlserver.sql",
    "set2/ranger.mysql.sql",
    "set2/ranger.oracle.sql",
    "set2/ranger.postgres.sql",
    "set2/ranger.sqlanywhere.sql",
    "set2/ranger.sqlserver.sql",
    "set2/spring-batch.db2.sql",
    "set2/spring-batch.sqlite.sql",
    "set2/spring-batch.sybase.sql",
    "set2/synapse.postgres.sql",
    "set2/synapse.sqlite.sql",
    "set3/ambari.oracle.sql",
    "set3/ambari.sqlanywhere.sql",
    "set3/ambari.sqlserver.sql",
    "set3/harbor.postgres.sql",
    "set3/identityserver4.sqlserver.sql",
    "set3/jbpm.db2.sql",
    "set3/jbpm.oracle.sql",
    "set3/jbpm.sybase.sql",
    "set3/kanboard.mysql.sql",
    "set3/kanboard.postgres.sql",
    "set3/linq2db.informix.sql",
    "set3/mall.mysql.sql",
    "set3/memos.sqlite.sql",
    "set3/openfire.db2.sql",
    "set3/openfire.sybase.sql",
    "set3/ruoyi.oracle.sql",
    "set3/ruoyi.postgres.sql",
    "set3/ruoyi.sqlserver.sql",
    "set3/temporal.mysql.sql",
    "set3/temporal.sqlite.sql",
};

// Models the server cannot hold: openfire's keys of up to 1000 characters are longer than
// the 3072 bytes MariaDB keys (the script's header says so).
const char* const BEYOND_THE_SERVER[] = {
    "more_set3_openfire_db2_MariaDB",
    "more_set3_openfire_sybase_MariaDB",
};

// The cases of the scripts of a folder under tests/data, named after the script (with
// "more_" before those of realworld-more) and the server.
std::vector<ScriptCase>
scriptCases(std::initializer_list<std::pair<std::int32_t, const char*>> servers,
            const std::string& folder, const std::vector<std::string>& scripts) {
    std::vector<ScriptCase> cases;
    for (const std::string& script : scripts)
        for (const auto& [server, name] : servers) {
            std::string test = (folder == "realworld" ? "" : "more_") +
                               script.substr(0, script.size() - 4) + "_" + name;
            for (char& c : test)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            if (std::find(std::begin(BEYOND_THE_SERVER), std::end(BEYOND_THE_SERVER), test) ==
                std::end(BEYOND_THE_SERVER))
                cases.push_back({test, folder + "/" + script, server});
        }
    return cases;
}

// The model of a real script as reverse engineering reads it for the server.
bool readRealScript(Model& model, const std::string& script, std::int32_t server) {
    // The script is read from a copy, so that the log of the run stays in the test's folder.
    const std::string copy = folderOfTest() + "/source.sql";
    fs::copy_file(std::string(ZDM_TEST_DATA) + "/" + script, copy);
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = server;
    reverseEngineerScript(model, copy, static_cast<std::uint32_t>(server));
    return model.entityCount() > 0;
}

class RealScriptRoundTrip : public ::testing::TestWithParam<ScriptCase> {
protected:
    static void SetUpTestSuite() { OdbcSandbox::instance(); }
};

TEST_P(RealScriptRoundTrip, ScriptRunsAndReadsBackTheSameModel) {
    const OdbcSandbox& sandbox = OdbcSandbox::instance();
    ASSERT_TRUE(sandbox.pg().running && sandbox.maria().running)
        << "run these tests through ctest, whose fixtures start the servers";
    Model model;
    ASSERT_TRUE(readRealScript(model, GetParam().script, GetParam().server)) << GetParam().name;
    expectRoundTrip(model, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RealScriptRoundTrip,
    ::testing::ValuesIn(
        scriptCases({{DB_POSTGRESQL, "PostgreSQL"}, {DB_SQLITE, "SQLite"}, {DB_MARIADB, "MariaDB"}},
                    "realworld", {std::begin(REAL_SCRIPTS), std::end(REAL_SCRIPTS)})),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    MoreScripts, RealScriptRoundTrip,
    ::testing::ValuesIn(scriptCases(
        {{DB_POSTGRESQL, "PostgreSQL"}, {DB_SQLITE, "SQLite"}, {DB_MARIADB, "MariaDB"}},
        "realworld-more", {std::begin(MORE_REAL_SCRIPTS), std::end(MORE_REAL_SCRIPTS)})),
    [](const auto& info) { return info.param.name; });

// What the server cannot hold is named in the script's header, before the server meets it.
TEST(BeyondTheServer, TheScriptSaysWhatTheServerRefuses) {
    for (const char* script : {"set3/openfire.db2.sql", "set3/openfire.sybase.sql"}) {
        Model model;
        ASSERT_TRUE(readRealScript(model, std::string("realworld-more/") + script, DB_MARIADB));
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(writeSqlScript(model, folderOfTest() + "/script.sql", &error, &notes)) << error;
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& note) {
            return note.find("the server refuses the table.") != std::string::npos;
        })) << script;
    }
}

// The old "MySQL  [beta]" script (tables and keys only) of the MySQL scripts runs on MariaDB.
class OldMySqlScript : public ::testing::TestWithParam<ScriptCase> {
protected:
    static void SetUpTestSuite() { OdbcSandbox::instance(); }
};

TEST_P(OldMySqlScript, RunsOnMariaDb) {
    ASSERT_TRUE(OdbcSandbox::instance().maria().running)
        << "run these tests through ctest, whose fixtures start the servers";
    Model model;
    ASSERT_TRUE(readRealScript(model, GetParam().script, DB_MYSQL)) << GetParam().name;
    const std::string script = folderOfTest() + "/script.sql";
    std::string error, output;
    ASSERT_TRUE(writeSqlScript(model, script, &error)) << error;
    MariaDatabase database;
    EXPECT_TRUE(database.run(script, output)) << GetParam().name << ":\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, OldMySqlScript,
                         ::testing::ValuesIn(scriptCases({{DB_MYSQL, "MySQL"}}, "realworld",
                                                         {"chinook/mysql-autoincrement.sql",
                                                          "chinook/mysql.sql", "mywind/mysql.sql",
                                                          "sakila/mysql.sql"})),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace zdm::test
