// Runs every DDL script of the public sample databases and projects in tests/data/realworld
// and tests/data/realworld-more through the parser and the resolver, and checks what the tree
// gets against what the script declares.
#include "tree_dump.h"
#include "zdm/reverse_log.h"
#include "zdm/reverse_script.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace zdm;
namespace fs = std::filesystem;
using zdm::test::readWholeFile;

namespace {

const fs::path kRealWorld = fs::path(ZDM_TEST_DATA) / "realworld";
const fs::path kRealWorldMore = fs::path(ZDM_TEST_DATA) / "realworld-more";

// Removes this process's temporary folder (see testTempDir) when the tests end.
class RemoveTempFolder : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(zdm::test::testTempDir("").parent_path(), ec);
    }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new RemoveTempFolder);

struct ScriptRun {
    std::unique_ptr<SchemaNode> root;
    std::string script;
    std::string log;
    int entries = 0;
};

// Reads a copy of the script (the log is written beside it) as a run from a script does.
ScriptRun runScript(const fs::path& script, std::uint32_t server,
                    ScriptGrammar grammar = ScriptGrammar::Extended) {
    fs::path dir = zdm::test::testTempDir("realworld");
    fs::create_directories(dir);
    fs::path copy = dir / script.filename();
    fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
    ScriptRun run{newSchemaRoot(), readWholeFile(script.string()), {}, 0};
    ScriptRunSummary summary;
    run.root = readAndResolveScript(copy.string(), server, summary, grammar);
    run.entries = summary.log_entries;
    run.log = readWholeFile((dir / "zdmreeng.err").string());
    return run;
}

std::vector<fs::path> allScripts() {
    std::vector<fs::path> scripts;
    for (const fs::path& root : {kRealWorld, kRealWorldMore})
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".sql") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// A script as the README's tables name it: its path below its collection's folder.
std::string listedName(const fs::path& script) {
    fs::path more = fs::relative(script, kRealWorldMore);
    bool in_more = !more.empty() && *more.begin() != "..";
    return (in_more ? more : fs::relative(script, kRealWorld)).generic_string();
}

fs::path listedScript(const std::string& name) {
    return fs::exists(kRealWorld / name) ? kRealWorld / name : kRealWorldMore / name;
}

std::uint32_t naturalServer(const fs::path& script) {
    return script.string().find("oracle") != std::string::npos ? kOracleServer : 2;
}

int countKind(const SchemaNode* node, int kind) {
    int n = 0;
    for (const auto& c : node->children)
        n += c->kind == kind;
    return n;
}

// A declared table: its name as the tree keeps it and as the script spells it.
struct Declared {
    std::string name;
    std::string spelled;
};

// Every CREATE TABLE at the start of a line; quotes, brackets, backticks and owners dropped.
std::vector<Declared> declaredTables(const std::string& script) {
    static const std::string part = R"((?:"[^"\r\n]+"|\[[^\]\r\n]+\]|`[^`\r\n]+`|\w+))";
    static const std::regex create(R"((?:^|\n)[ \t]*create[ \t]+table[ \t]+)"
                                   R"((?:if[ \t]+not[ \t]+exists[ \t]+)?((?:)" +
                                       part + R"(\.)*)" + part + ")",
                                   std::regex::icase);
    std::vector<Declared> out;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), create);
         it != std::sregex_iterator(); ++it) {
        std::string spelled = (*it)[1];
        std::string last =
            spelled.substr(spelled.rfind('.') == std::string::npos ? 0 : spelled.rfind('.') + 1);
        if (!last.empty() && (last[0] == '"' || last[0] == '[' || last[0] == '`'))
            last = last.substr(1, last.size() - 2);
        out.push_back({last, spelled});
    }
    return out;
}

} // namespace

TEST(RealWorldScripts, TheCollectionIsThere) {
    ASSERT_TRUE(fs::exists(kRealWorld / "SOURCES.md"));
    ASSERT_TRUE(fs::exists(kRealWorld / "licenses"));
    for (const char* set : {"set1", "set2", "set3"}) {
        EXPECT_TRUE(fs::exists(kRealWorldMore / set / "SOURCES.md")) << set;
        EXPECT_TRUE(fs::exists(kRealWorldMore / set / "licenses")) << set;
    }
    EXPECT_GE(allScripts().size(), 79u);
}

// Each declared table is either in the tree with its columns or its statement is in the log;
// nothing vanishes and nothing is invented. Both with and without the Oracle line-mode test.
TEST(RealWorldScripts, EveryTableIsReadOrLogged) {
    for (const fs::path& script : allScripts()) {
        for (auto [server, grammar] : {std::pair{2u, ScriptGrammar::Extended},
                                       std::pair{kOracleServer, ScriptGrammar::Extended},
                                       std::pair{2u, ScriptGrammar::Strict}}) {
            bool strict = grammar == ScriptGrammar::Strict;
            SCOPED_TRACE(script.filename().string() + " server " + std::to_string(server) +
                         (strict ? " strict" : ""));
            ScriptRun run = runScript(script, server, grammar);
            std::set<std::string> declared;
            for (const Declared& d : declaredTables(run.script)) {
                declared.insert(d.name);
                SchemaNode* t = findTable(run.root.get(), d.name);
                bool read = t && countKind(t, COLUMN) > 0;
                bool logged = run.log.find(d.spelled) != std::string::npos;
                EXPECT_TRUE(read || logged) << script << ": " << d.spelled;
            }
            for (const auto& t : run.root->children) {
                if (t->kind == TABLE && countKind(t.get(), COLUMN) > 0) {
                    EXPECT_TRUE(declared.count(t->name)) << "not declared: " << t->name;
                }
            }
            // Every script here holds statements outside the grammar, except the sub-scripts
            // that are single CREATE TABLE statements the parser reads whole.
            static const std::set<std::string> read_whole = {
                "oracle-ccus_v3.sql", "oracle-cord_v3.sql", "oracle-cwhs_v3.sql"};
            if (strict && !read_whole.count(script.filename().string())) {
                EXPECT_GT(run.entries, 0);
            }
        }
    }
}

namespace {

// The Chinook schema as its scripts declare it: table, column count, primary key columns,
// and the parent of each foreign key. Names compared without case and underscores.
struct ChinookTable {
    const char* name;
    int columns;
    std::vector<std::string> key;
    std::vector<std::string> parents;
};

const std::vector<ChinookTable> kChinook = {
    {"album", 3, {"albumid"}, {"artist"}},
    {"artist", 2, {"artistid"}, {}},
    {"customer", 13, {"customerid"}, {"employee"}},
    {"employee", 15, {"employeeid"}, {"employee"}},
    {"genre", 2, {"genreid"}, {}},
    {"invoice", 9, {"invoiceid"}, {"customer"}},
    {"invoiceline", 5, {"invoicelineid"}, {"invoice", "track"}},
    {"mediatype", 2, {"mediatypeid"}, {}},
    {"playlist", 2, {"playlistid"}, {}},
    {"playlisttrack", 2, {"playlistid", "trackid"}, {"playlist", "track"}},
    {"track", 9, {"trackid"}, {"album", "genre", "mediatype"}},
};

std::string plain(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

} // namespace

TEST(RealWorldScripts, ChinookIsReadWhole) {
    // The variants whose tables the grammar reads completely (the SQL Server identity
    // variant writes NOT NULL IDENTITY and the SQLite one a key on the column, both errors).
    for (const char* file :
         {"db2.sql", "mysql.sql", "mysql-autoincrement.sql", "oracle.sql", "postgresql.sql",
          "postgresql-identity.sql", "postgresql-serial.sql", "sqlite.sql", "sqlserver.sql"}) {
        SCOPED_TRACE(file);
        fs::path script = kRealWorld / "chinook" / file;
        ScriptRun run = runScript(script, naturalServer(script));
        std::map<std::string, const SchemaNode*> tables;
        for (const auto& t : run.root->children)
            if (t->kind == TABLE) tables[plain(t->name)] = t.get();
        ASSERT_EQ(tables.size(), kChinook.size());
        for (const ChinookTable& want : kChinook) {
            SCOPED_TRACE(want.name);
            ASSERT_TRUE(tables.count(want.name));
            const SchemaNode* t = tables[want.name];
            EXPECT_EQ(countKind(t, COLUMN), want.columns);
            const SchemaNode* pk = childOfKind(t, PRIMARY_KEY);
            ASSERT_NE(pk, nullptr);
            std::vector<std::string> key;
            for (const auto& c : pk->children)
                if (c->kind == COLUMN) key.push_back(plain(c->name));
            EXPECT_EQ(key, want.key);
            std::vector<std::string> parents;
            for (const auto& f : t->children) {
                if (f->kind != FOREIGN_KEY) continue;
                parents.push_back(plain(*textOfKind(f.get(), REFERENCED_TABLE)));
                // Every key column shares its attribute with the parent's key column.
                const SchemaNode* column = childOfKind(f.get(), COLUMN);
                ASSERT_NE(column, nullptr);
                EXPECT_GT(column->number, 0);
                // The playlist tracks' keys are part of its own key: identifying.
                EXPECT_EQ(*textOfKind(f.get(), QUALIFIER),
                          want.key.size() == 2 ? std::string("PK") : std::string("FK"));
            }
            std::sort(parents.begin(), parents.end());
            EXPECT_EQ(parents, want.parents);
            EXPECT_EQ(countKind(t, REJECTED), 0);
        }
    }
}

namespace {

// A table as the comparison below sees it: column count, key columns and foreign key
// parents, names without case and underscores.
struct TableShape {
    int columns = 0;
    std::vector<std::string> key;
    std::vector<std::string> parents;
    bool operator==(const TableShape&) const = default;
};

std::map<std::string, TableShape> shapes(const SchemaNode* root) {
    std::map<std::string, TableShape> out;
    for (const auto& t : root->children) {
        if (t->kind != TABLE || countKind(t.get(), COLUMN) == 0) continue;
        TableShape& shape = out[plain(t->name)];
        shape.columns = countKind(t.get(), COLUMN);
        if (const SchemaNode* pk = childOfKind(t.get(), PRIMARY_KEY))
            for (const auto& c : pk->children)
                if (c->kind == COLUMN) shape.key.push_back(plain(c->name));
        for (const auto& f : t->children)
            if (f->kind == FOREIGN_KEY)
                shape.parents.push_back(plain(*textOfKind(f.get(), REFERENCED_TABLE)));
        std::sort(shape.parents.begin(), shape.parents.end());
    }
    return out;
}

} // namespace

TEST(RealWorldScripts, SakilaIsTheSameInThreeDialects) {
    // The Oracle script is read whole by the grammar itself; the MySQL one needs index lines,
    // display widths, UNSIGNED, AUTO_INCREMENT, ENUM and SET, the DB2 one GENERATED
    // identities. Every table, its columns, key and foreign keys come out alike.
    ScriptRun oracle = runScript(kRealWorld / "sakila" / "oracle.sql", kOracleServer);
    std::map<std::string, TableShape> want = shapes(oracle.root.get());
    ASSERT_EQ(want.size(), 16u);
    for (const char* file : {"mysql.sql", "db2.sql"}) {
        SCOPED_TRACE(file);
        ScriptRun run = runScript(kRealWorld / "sakila" / file, 2);
        std::map<std::string, TableShape> got = shapes(run.root.get());
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [name, shape] : want) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(got.count(name));
            EXPECT_EQ(got[name].columns, shape.columns);
            EXPECT_EQ(got[name].key, shape.key);
            EXPECT_EQ(got[name].parents, shape.parents);
        }
    }
}

TEST(RealWorldScripts, MySqlColumnsKeepTheirTypesAndNullability) {
    ScriptRun run = runScript(kRealWorld / "sakila" / "mysql.sql", 2);
    const SchemaNode* film = findTable(run.root.get(), "film");
    ASSERT_NE(film, nullptr);
    auto text = [&](const char* column, int kind) {
        const SchemaNode* c = findChild(const_cast<SchemaNode*>(film), column);
        if (!c) return std::string("missing");
        auto t = textOfKind(c, kind);
        return t ? std::string(*t) : std::string();
    };
    // film_id INT UNSIGNED NOT NULL AUTO_INCREMENT
    EXPECT_EQ(text("film_id", DATA_TYPE), "INT");
    EXPECT_EQ(text("film_id", QUALIFIER), "NOT NULL");
    // rating ENUM('G','PG','PG-13','R','NC-17') DEFAULT 'G'
    EXPECT_EQ(text("rating", DATA_TYPE), "VARCHAR(5)"); // ENUM(5) on SQL Server
    EXPECT_EQ(text("rating", QUALIFIER), "NULL DEFAULT 'G'");
    // rental_rate DECIMAL(4,2) NOT NULL DEFAULT 4.99
    EXPECT_EQ(text("rental_rate", DATA_TYPE), "DECIMAL(4,2)");
    EXPECT_EQ(text("rental_rate", QUALIFIER), "NOT NULL DEFAULT 4.99");
    // last_update TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP
    EXPECT_EQ(text("last_update", QUALIFIER), "NOT NULL DEFAULT CURRENT_TIMESTAMP");
    // KEY idx_title (title) is an index of the table.
    bool title_index = false;
    for (const auto& c : film->children)
        title_index = title_index || (c->kind == INDEX && c->name == "idx_title");
    EXPECT_TRUE(title_index);
}

TEST(RealWorldScripts, AdventureWorksComputedColumnsTakeTheirExpressionsTypes) {
    fs::path dir = zdm::test::testTempDir("computed");
    fs::create_directories(dir);
    fs::copy_file(kRealWorld / "adventureworks" / "sqlserver.sql", dir / "aw.sql",
                  fs::copy_options::overwrite_existing);
    ScriptRunSummary summary;
    auto root = readAndResolveScript((dir / "aw.sql").string(), 2, summary);
    auto type = [&](const char* table, const char* column) {
        const SchemaNode* c = findColumn(findTable(root.get(), table), column);
        return c ? std::string(*textOfKind(c, DATA_TYPE)) : std::string("missing");
    };
    EXPECT_EQ(type("SalesOrderHeader", "TotalDue"), "MONEY");
    EXPECT_EQ(type("PurchaseOrderHeader", "TotalDue"), "MONEY");
    EXPECT_EQ(type("SalesOrderDetail", "LineTotal"), "MONEY");
    EXPECT_EQ(type("WorkOrder", "StockedQty"), "INT"); // its columns come after it
    EXPECT_EQ(type("SalesOrderHeader", "SalesOrderNumber"), "NVARCHAR(25)");
    // What no plain expression gives: a user function and two methods of hierarchyid.
    EXPECT_EQ(summary.untyped_columns,
              (std::vector<std::string>{"Customer.AccountNumber", "Document.DocumentLevel",
                                        "Employee.OrganizationLevel"}));
}

TEST(RealWorldScripts, UserTypesOfEveryDeclaration) {
    // pubs declares three types with sp_addtype in one batch; AdventureWorks six with
    // CREATE TYPE ... FROM.
    struct Want {
        const char* script;
        std::vector<std::string> types;
    } wants[] = {
        {"pubs/sqlserver.sql", {"ID VARCHAR(11)", "TID VARCHAR(6)", "EMPID CHAR(9)"}},
        {"adventureworks/sqlserver.sql",
         {"ACCOUNTNUMBER NVARCHAR(15)", "FLAG BIT", "NAMESTYLE BIT", "NAME NVARCHAR(50)",
          "ORDERNUMBER NVARCHAR(25)", "PHONE NVARCHAR(25)"}},
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(want.script);
        ScriptRun run = runScript(kRealWorld / want.script, 2);
        std::vector<std::string> types;
        for (const auto& n : run.root->children)
            if (n->kind == USER_TYPE)
                types.push_back(n->name + " " + *textOfKind(n.get(), DATA_TYPE));
        EXPECT_EQ(types, want.types);
    }
}

TEST(RealWorldScripts, FiguresOfWhatTheGrammarReads) {
    // Tables with columns, columns, primary keys, foreign keys and indexes that survive
    // resolution, and rejected keys; each checked against the script: the tables missing
    // from the first figure are those whose CREATE TABLE is in the log (see the test above),
    // the rejected keys point at those tables.
    struct Figures {
        const char* script;
        int tables, columns, primary_keys, foreign_keys, indexes, rejected;
        ScriptGrammar grammar = ScriptGrammar::Extended;
    } figures[] = {
        // The strict grammar: a comment is part of the statement after it, which is then
        // unrecognised; NOT NULL IDENTITY, index lines and MySQL's options are errors. The
        // keys of the tables it loses are rejected.
        {"chinook/sqlserver-identity.sql", 0, 0, 0, 0, 0, 22, ScriptGrammar::Strict},
        {"chinook/oracle.sql", 0, 0, 0, 0, 0, 11, ScriptGrammar::Strict},
        {"sakila/oracle.sql", 0, 0, 0, 0, 0, 28, ScriptGrammar::Strict},
        {"northwind/sqlserver.sql", 5, 11, 4, 3, 0, 28, ScriptGrammar::Strict},
        {"sakila/mysql.sql", 0, 0, 0, 0, 0, 0, ScriptGrammar::Strict},
        {"chinook/mysql-autoincrement.sql", 11, 64, 11, 11, 11, 0},
        {"chinook/sqlserver-identity.sql", 11, 64, 11, 11, 11, 0},
        // All 13 tables of classic Northwind, their 13 foreign keys and 26 CREATE INDEX.
        {"northwind/sqlserver.sql", 13, 88, 13, 13, 26, 0},
        {"oracle-sh/oracle.sql", 9, 136, 7, 10, 0, 0},
        {"sakila/oracle.sql", 16, 89, 16, 22, 24, 0}, // all of Sakila: 16 tables, 89 columns
        {"sakila/mysql.sql", 16, 89, 16, 22, 23, 0},
        {"sakila/db2.sql", 16, 89, 16, 22, 23, 0},
        {"sakila/sqlite.sql", 16, 89, 16, 22, 24, 0},
        // All 14 tables and 92 columns of classic Northwind, its 14 keys and 13 foreign keys.
        {"northwind/postgresql.sql", 14, 92, 14, 13, 0, 0},
        // All 20 tables, their 21 foreign keys and 73 index lines (two key names are longer
        // than 48 characters and are cut).
        {"mywind/mysql.sql", 20, 177, 20, 21, 73, 0},
        // Its 4 CREATE INDEX and 7 ALTER TABLE ... ADD CONSTRAINT ... UNIQUE.
        {"adventureworks-dw/sqlserver.sql", 31, 359, 28, 44, 11, 0},
        {"oracle-oe/oracle-cwhs_v3.sql", 1, 5, 0, 0, 0, 0},
    };
    for (const Figures& f : figures) {
        SCOPED_TRACE(f.script);
        fs::path script = kRealWorld / f.script;
        ScriptRun run = runScript(script, naturalServer(script), f.grammar);
        int tables = 0, columns = 0, pks = 0, fks = 0, indexes = 0, rejected = 0;
        for (const auto& t : run.root->children) {
            if (t->kind != TABLE) continue;
            tables += countKind(t.get(), COLUMN) > 0;
            columns += countKind(t.get(), COLUMN);
            pks += countKind(t.get(), PRIMARY_KEY);
            fks += countKind(t.get(), FOREIGN_KEY);
            indexes += countKind(t.get(), INDEX);
            rejected += countKind(t.get(), REJECTED);
        }
        SCOPED_TRACE("{\"" + std::string(f.script) + "\", " + std::to_string(tables) + ", " +
                     std::to_string(columns) + ", " + std::to_string(pks) + ", " +
                     std::to_string(fks) + ", " + std::to_string(indexes) + ", " +
                     std::to_string(rejected) + "},");
        EXPECT_EQ(tables, f.tables);
        EXPECT_EQ(columns, f.columns);
        EXPECT_EQ(pks, f.primary_keys);
        EXPECT_EQ(fks, f.foreign_keys);
        EXPECT_EQ(indexes, f.indexes);
        EXPECT_EQ(rejected, f.rejected);
        // A rejected key is always explained in the log.
        int semantic = 0;
        for (std::size_t p = run.log.find("SEMANTIC ERROR"); p != std::string::npos;
             p = run.log.find("SEMANTIC ERROR", p + 1))
            ++semantic;
        EXPECT_EQ(semantic, f.rejected);
    }
}

TEST(RealWorldScripts, ByteOrderMarkDoesNotCostTheFirstStatement) {
    // The one script here with a byte-order mark starts with a comment block, so check the
    // first statement of a copy that starts directly with a table.
    std::string bom_script =
        readWholeFile((kRealWorld / "adventureworks" / "sqlserver.sql").string());
    ASSERT_EQ(bom_script.substr(0, 3), "\xEF\xBB\xBF");
    fs::path dir = zdm::test::testTempDir("bom");
    fs::create_directories(dir);
    std::string path = (dir / "bom.sql").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("\xEF\xBB\xBF"
                   "CREATE TABLE t (a int);\r\n",
                   f);
        std::fclose(f);
    }
    auto root = newSchemaRoot();
    ReverseLog log;
    parseScript(root.get(), path, 2, log);
    log.close();
    EXPECT_NE(findTable(root.get(), "t"), nullptr);
    EXPECT_EQ(readWholeFile((dir / "zdmreeng.err").string()), "");
}

TEST(RealWorldScripts, ModelsFromEveryScriptSaveAndLoadBack) {
    // Names up to 48 characters come from scripts (index names too); the saved model must
    // read back whole, however long they are.
    for (const fs::path& script : allScripts()) {
        SCOPED_TRACE(script.string());
        fs::path copy = zdm::test::testTempDir("save") / script.filename();
        fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
        Model model;
        model.clearModel();
        model.stamp.db_server = static_cast<std::int32_t>(naturalServer(script));
        ScriptRunSummary summary =
            reverseEngineerScript(model, copy.string(), naturalServer(script));
        std::string bytes = modelFileBytes(model);
        Model loaded;
        std::string message;
        ASSERT_TRUE(readModelBytes(loaded, bytes, LoadMode::Full, &message)) << message;
        EXPECT_EQ(loaded.entityCount(), summary.tables);
        EXPECT_EQ(loaded.attributeCount(), summary.attributes);
        EXPECT_EQ(loaded.relationshipCount(), summary.relationships);
        EXPECT_EQ(loaded.countIndexesWithColumns(), summary.indexes);
        EXPECT_EQ(modelFileBytes(loaded), bytes);
    }
}

TEST(RealWorldScripts, LongIndexNamesSurviveSaving) {
    fs::path script = zdm::test::testTempDir("longnames") / "long.sql";
    std::ofstream(script, std::ios::binary)
        << "create table t (a int, b int, primary key (a));\n"
           "create index IX_abcdefghijabcdefghijabcdefghij_one on t (b);\n"
           "create index IX_abcdefghijabcdefghijabcdefghij_two on t (a, b);\n";
    Model model;
    model.clearModel();
    reverseEngineerScript(model, script.string(), 2);
    ASSERT_EQ(model.indexCount(), 3);
    Model loaded;
    std::string message;
    ASSERT_TRUE(readModelBytes(loaded, modelFileBytes(model), LoadMode::Full, &message)) << message;
    ASSERT_EQ(loaded.indexCount(), 3);
    std::set<std::string> names;
    for (int i = 0; i < loaded.indexCount(); ++i) {
        EXPECT_LE(loaded.indexAt(i)->name.size(), 30u);
        names.insert(loaded.indexAt(i)->name);
    }
    EXPECT_EQ(names.size(), 3u); // the cut names stay apart
}

namespace {

// What a model keeps of a script, counted as the README's table counts what scripts declare.
struct KeptFigures {
    int tables = 0, columns = 0, keys = 0, relationships = 0, indexes = 0;
    std::string row() const {
        return std::to_string(tables) + " " + std::to_string(columns) + " " + std::to_string(keys) +
               " " + std::to_string(relationships) + " " + std::to_string(indexes);
    }
};

// The name of the primary-key index an entity of that name gets when it is created.
std::string generatedKeyName(const std::string& physical_name) {
    Model scratch;
    scratch.clearModel();
    scratch.createEntity(FIRST_ENTITY_ID, physical_name, physical_name, 10, 10, "");
    return scratch.indexCount() > 0 ? scratch.indexAt(0)->name : std::string();
}

KeptFigures keptFigures(const fs::path& script) {
    fs::path copy = zdm::test::testTempDir("kept") / script.filename();
    fs::create_directories(copy.parent_path());
    fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
    Model model;
    model.clearModel();
    model.stamp.db_server = static_cast<std::int32_t>(naturalServer(script));
    reverseEngineerScript(model, copy.string(), naturalServer(script));
    KeptFigures k;
    k.tables = model.entityCount();
    k.relationships = model.relationshipCount();
    for (int e = 0; e < model.entityCount(); ++e) {
        const Entity* entity = model.entityAt(e);
        k.columns += entity->attribute_count();
        bool keyed = false;
        for (int a = 0; a < entity->attribute_count(); ++a)
            keyed = keyed || (entity->attributeAt(a)->flags & PK);
        k.keys += keyed;
    }
    // Indexes with columns but the primary-key index an entity gets; a declared index that
    // repeats the key takes that index's place and its name, and counts.
    for (int i = 0; i < model.indexCount(); ++i) {
        const Index* index = model.indexAt(i);
        const Entity* entity = model.findEntity(index->entity_id);
        bool generated = (index->flags & INDEX_PRIMARY) && entity &&
                         index->name == generatedKeyName(entity->physical_name);
        k.indexes += index->column_count > 0 && !generated;
    }
    return k;
}

// The rows of the README's table of real scripts: the script, then for tables, columns,
// primary keys, foreign keys (relationships) and indexes "declared / kept".
struct ReadmeRow {
    std::string script;
    std::vector<int> declared, kept;
};

std::vector<ReadmeRow> readmeRows() {
    std::string readme = readWholeFile((fs::path(ZDM_SOURCE_DIR) / "README.md").string());
    std::vector<ReadmeRow> rows;
    static const std::regex row(R"(\| `([^`]+\.sql)` \|((?: *\d+ / \d+ *\|){5}))");
    static const std::regex cell(R"((\d+) / (\d+))");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row);
         it != std::sregex_iterator(); ++it) {
        ReadmeRow r{(*it)[1], {}, {}};
        std::string cells = (*it)[2];
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell);
             c != std::sregex_iterator(); ++c) {
            r.declared.push_back(std::stoi((*c)[1]));
            r.kept.push_back(std::stoi((*c)[2]));
        }
        rows.push_back(r);
    }
    return rows;
}

} // namespace

TEST(RealWorldScripts, TheReadmeTableShowsWhatModelsKeep) {
    std::vector<ReadmeRow> rows = readmeRows();
    std::set<std::string> listed;
    for (const ReadmeRow& r : rows) {
        SCOPED_TRACE(r.script);
        listed.insert(r.script);
        KeptFigures k = keptFigures(listedScript(r.script));
        std::vector<int> got = {k.tables, k.columns, k.keys, k.relationships, k.indexes};
        EXPECT_EQ(got, r.kept) << "kept: " << k.row();
    }
    // Every real script is in the table.
    for (const fs::path& script : allScripts())
        EXPECT_TRUE(listed.count(listedName(script)))
            << script << " kept: " << keptFigures(script).row();
}
