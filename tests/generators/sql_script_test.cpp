// The SQL script generator: the example script, one golden script per dialect, the dialect
// rules one by one, and the quoting of names that are not plain identifiers.
#include "sample_models.h"
#include "zdm/sql_dialect.h"
#include "zdm/sql_script.h"

#include <gtest/gtest.h>

#include <set>

namespace zdm::test {
namespace {

using test::buildShopModel;
using test::expectGolden;
using test::freshFolder;
using test::readFile;

// Type ids of the catalogue. INT and INTEGER are two separate types there; buildLinked picks INT
// for MariaDB and INTEGER for the other servers.
constexpr std::int16_t INT = 21, INTEGER = 22, VARCHAR_N = 49, CHAR_N = 7;

// Writes the script into a fresh folder and reads it back as bytes. The check is an EXPECT because
// a GoogleTest ASSERT can stand only in a function returning void. A second call in the same test
// deletes the first file, so callers keep the text, not the path.
std::string script(const Model& model) {
    const std::string path = freshFolder("sql") + "/out.sql";
    std::string error;
    EXPECT_TRUE(writeSqlScript(model, path, &error)) << error;
    return readFile(path);
}

// The ORDERS table of the example: ORDER_ID INT key, NOTE VARCHAR (40) optional.
void buildOrders(Model& model, std::int32_t server) {
    // The catalogue comes first, as createAttribute takes the type by its id. No begin or end text
    // is set, so a script of this model holds just what the generator writes itself.
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = server;
    model.createAttribute(
        {.id = 1, .logical_name = "Order id", .physical_name = "ORDER_ID", .data_type_id = INT});
    model.createAttribute({.id = 2,
                           .logical_name = "Note",
                           .physical_name = "NOTE",
                           .data_type_id = VARCHAR_N,
                           .length = 40});
    Entity* orders = model.createEntity(10001, "Orders", "ORDERS", 10, 10, "");
    model.addEntityAttribute(orders, 1, PK | NN, 0, 0);
    model.addEntityAttribute(orders, 2, 0, 0, 0);
}

TEST(SqlScript, ExampleScriptOfSqlServer) {
    Model model;
    buildOrders(model, DB_MSSQL);
    expectGolden("example_mssql.sql", script(model));
}

// The name serves twice, as the test's suffix and in the golden file's name: mssql reads
// shop_mssql.sql. Renaming a row needs its golden file renamed with it.
struct DialectCase {
    const char* name;
    std::int32_t server;
};
void PrintTo(const DialectCase& row, std::ostream* out) {
    *out << row.name;
}
class SqlScriptDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(SqlScriptDialect, ShopModelMatchesGoldenScript) {
    Model model;
    buildShopModel(model, GetParam().server);
    expectGolden(std::string("shop_") + GetParam().name + ".sql", script(model));
}

INSTANTIATE_TEST_SUITE_P(
    AllServers, SqlScriptDialect,
    ::testing::Values(DialectCase{"sqlbase", DB_SQLBASE}, DialectCase{"mssql", DB_MSSQL},
                      DialectCase{"oracle", DB_ORACLE}, DialectCase{"sybase", DB_SYBASE},
                      DialectCase{"mysql", DB_MYSQL}, DialectCase{"postgresql", DB_POSTGRESQL},
                      DialectCase{"sqlite", DB_SQLITE}, DialectCase{"mariadb", DB_MARIADB},
                      DialectCase{"special", DB_SPECIAL}),
    [](const auto& info) { return std::string(info.param.name); });

// Rules of each dialect, each checked on the shop model's script.
struct RuleCase {
    const char* name;
    std::int32_t server;
    // Exact fragments of the script with their CR LF and indentation; one that spans two lines
    // also pins their order. An empty list checks nothing.
    std::vector<std::string> present;
    std::vector<std::string> absent;
};
void PrintTo(const RuleCase& row, std::ostream* out) {
    *out << row.name;
}
class SqlScriptRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SqlScriptRule, HoldsInShopScript) {
    Model model;
    buildShopModel(model, GetParam().server);
    const std::string text = script(model);
    // Each fragment is looked for from the start of the script, so the order of the list says
    // nothing about the order in the script.
    for (const std::string& part : GetParam().present)
        EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part;
    for (const std::string& part : GetParam().absent)
        EXPECT_EQ(text.find(part), std::string::npos) << "unexpected: " << part;
}

// Fragments such as "(80) NULL" start at the length because the name before it is quoted
// differently by the dialects; 80 marks the remark column and 200 marks NOTE. The bare ";" can be
// ruled out for SQL Server because its statements end with a go line and the shop's own texts hold
// no semicolon. The key rules rest on relationship 2, which makes ORDER_ID part of ORDER_LINE's
// key: MySQL writes that key inside CREATE TABLE, Sybase in an ALTER TABLE.
INSTANTIATE_TEST_SUITE_P(
    Dialects, SqlScriptRule,
    ::testing::Values(
        RuleCase{"SqlBaseNoNullWordWithDefaultNoAddOnDelete",
                 DB_SQLBASE,
                 {"   NOTE VARCHAR (200) WITH DEFAULT\r\n);\r\n",
                  "   ORDER_DATE DATE NOT NULL WITH DEFAULT,\r\n",
                  "ALTER TABLE CUSTOMER PRIMARY KEY (CUST_ID);\r\n\r\n",
                  "ALTER TABLE ORDERS FOREIGN KEY FK_ORDERS_CUSTOMER (CUST_ID)\r\n"
                  "   REFERENCES CUSTOMER ON DELETE SET NULL;\r\n",
                  "   REFERENCES ORDERS ON DELETE CASCADE;\r\n",
                  "   REFERENCES ORDERS ON DELETE RESTRICT;\r\n"},
                 {"(200) NULL", "(80) NULL", " ADD "}},
        RuleCase{"OracleNullWordSemicolonNoOnDelete",
                 DB_ORACLE,
                 {"   NOTE VARCHAR (200) NULL\r\n);\r\n\r\n", "(80) NULL,\r\n",
                  "CREATE UNIQUE INDEX IPK_CUSTOMER ON CUSTOMER (CUST_ID ASC);\r\n",
                  "ALTER TABLE CUSTOMER ADD PRIMARY KEY (CUST_ID);\r\n"},
                 {"ON DELETE", "WITH DEFAULT", "\r\ngo"}},
        RuleCase{"SqlServerGoOnLinesOfTheirOwn",
                 DB_MSSQL,
                 {")\r\ngo\r\n\r\n", "   REFERENCES CUSTOMER\r\ngo\r\n",
                  "CREATE INDEX IX_CUST_NAME ON CUSTOMER (CUST_NAME ASC)\r\ngo\r\n"},
                 {";", "WITH DEFAULT", "ON DELETE"}},
        RuleCase{"MySqlKeyInsideCreateTableNoAlterNoIndex",
                 DB_MYSQL,
                 {"   QTY DECIMAL (8,2) NULL,\r\n PRIMARY KEY (LINE_NO,ORDER_ID)\r\n);\r\n",
                  "   NOTE VARCHAR (200) NULL,\r\n PRIMARY KEY (CUST_ID)\r\n);\r\n"},
                 {"ALTER TABLE", "CREATE INDEX", "CREATE UNIQUE INDEX", "FOREIGN KEY"}},
        RuleCase{"SpecialNeitherNullNorWithDefault",
                 DB_SPECIAL,
                 {"   NOTE VARCHAR (200)\r\n);\r\n", "   QTY DECIMAL (8,2)\r\n);\r\n", "(80),\r\n",
                  "ALTER TABLE CUSTOMER ADD PRIMARY KEY (CUST_ID);\r\n"},
                 {"(200) NULL", "(80) NULL", "WITH DEFAULT", "ON DELETE"}},
        RuleCase{"EntityWithoutKeyGetsCreateTableOnly",
                 DB_ORACLE,
                 {"CREATE TABLE \"Order Notes\" (\r\n"},
                 {"ALTER TABLE \"Order Notes\" ADD PRIMARY KEY", "IPK_Order Notes"}},
        RuleCase{"EntityWithoutColumnsGetsNothing", DB_ORACLE, {}, {"EMPTY_TABLE"}},
        RuleCase{"IdentifyingKeyJoinsChildKey",
                 DB_SYBASE,
                 {"ALTER TABLE ORDER_LINE ADD PRIMARY KEY (LINE_NO,ORDER_ID)\r\ngo\r\n",
                  "ALTER TABLE ORDER_LINE ADD FOREIGN KEY FK_LINE_ORDERS (ORDER_ID)\r\n"},
                 {}},
        RuleCase{"UniqueDescendingSecondaryIndexAfterForeignKeys",
                 DB_ORACLE,
                 {"   REFERENCES ORDERS;\r\n\r\n\r\nCREATE INDEX IX_CUST_NAME",
                  "CREATE UNIQUE INDEX UX_ORDER_DATE ON ORDERS (ORDER_DATE DESC, ORDER_ID ASC);"},
                 {}},
        RuleCase{"AddInTextsByteForByte",
                 DB_ORACLE,
                 {"-- begin of the shop script\r\n\r\n\r\nCREATE TABLE CUSTOMER",
                  ";\r\n\r\n\r\n-- end of the shop script\r\n"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqlScript, BeginTextWithoutLineBreakIsFollowedDirectly) {
    Model model;
    buildOrders(model, DB_ORACLE);
    // The generator puts two line breaks after the begin text whether or not it ends in one: the
    // shop's text, which does, is followed by three in all. Nothing is added after the end text.
    model.setBeginText("SET SCHEMA shop;");
    model.setEndText("COMMIT;");
    const std::string text = script(model);
    // With position 0, rfind can match only at the very start, which makes this a starts-with
    // test.
    EXPECT_EQ(text.rfind("SET SCHEMA shop;\r\n\r\nCREATE TABLE ORDERS (\r\n", 0), 0u);
    EXPECT_TRUE(text.ends_with("\r\n\r\nCOMMIT;"));
}

TEST(SqlScript, RepeatedRunsGiveTheSameScriptAndLeaveTheModel) {
    Model model;
    buildShopModel(model, DB_SQLBASE);
    // Kept as text because the second run clears the folder. Names are quoted on the way out only:
    // Order Notes must stay bare in the model, or the second script would quote it again.
    const std::string first = script(model);
    EXPECT_EQ(model.entityAt(0)->physical_name, "CUSTOMER");
    EXPECT_EQ(model.entityAt(3)->physical_name, "Order Notes");
    EXPECT_EQ(model.attributeAt(0)->physical_name, "CUST_ID");
    EXPECT_EQ(script(model), first);
}

TEST(SqlScript, MissingForeignKeyColumnLeavesItsPlaceEmpty) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = DB_ORACLE;
    model.createAttribute(
        {.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = INT});
    model.createAttribute(
        {.id = 2, .logical_name = "B", .physical_name = "B", .data_type_id = INT});
    Entity* parent = model.createEntity(10001, "P", "P", 0, 0, "");
    // Both columns belong to the parent's key, so the relationship brings both into C, A first.
    model.addEntityAttribute(parent, 1, PK | NN, 0, 0);
    model.addEntityAttribute(parent, 2, PK | NN, 0, 0);
    model.createEntity(10002, "C", "C", 0, 0, "");
    model.createRelationship({.id = 1, .parent_id = 10001, .child_id = 10002, .name = "FK_C_P"});
    Entity* child = model.findEntity(10002);
    ASSERT_EQ(child->attribute_count(), 2);
    child->attributes[0]->reference_count = 0; // the column of A lost its reference
    // Oracle's script keeps the foreign key with the columns that remain. PostgreSQL, SQLite and
    // MariaDB leave the whole key out when a column is lost, as
    // ForeignKeyWithoutAllItsColumnsIsLeftOutAndReported shows.
    EXPECT_NE(script(model).find("ALTER TABLE C ADD FOREIGN KEY FK_C_P (B)\r\n"),
              std::string::npos);
}

TEST(SqlScript, ParentWithoutKeyGivesNoForeignKey) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = DB_ORACLE;
    model.createAttribute(
        {.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = CHAR_N, .length = 5});
    Entity* parent = model.createEntity(10001, "P", "P", 0, 0, "");
    // NN without PK: P has a column but no key, so nothing can migrate into C and a foreign key
    // would have no column to name.
    model.addEntityAttribute(parent, 1, NN, 0, 0);
    model.createEntity(10002, "C", "C", 0, 0, "");
    model.createRelationship({.id = 1, .parent_id = 10001, .child_id = 10002, .name = "FK_C_P"});
    EXPECT_EQ(script(model).find("FOREIGN KEY"), std::string::npos);
}

TEST(SqlScript, LongStatementsAreNotCut) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = DB_ORACLE;
    const std::string stem = "A_VERY_LONG_COLUMN_NAME_NUMBER"; // 30 characters
    Entity* entity = model.createEntity(10001, "T", "T", 0, 0, "");
    std::string keys;
    for (int i = 0; i < 40; ++i) {
        // 28 characters of the stem and a number from 10 to 49 keep every name at 30 characters.
        // Forty of them with 39 commas make a key list of 1239 characters in one statement.
        const std::string name = stem.substr(0, 28) + std::to_string(10 + i);
        model.createAttribute({.id = static_cast<std::int16_t>(i + 1),
                               .logical_name = name,
                               .physical_name = name,
                               .data_type_id = INT});
        model.addEntityAttribute(entity, static_cast<std::int16_t>(i + 1), PK | NN, 0, 0);
        keys += (i ? "," : "") + name;
    }
    EXPECT_NE(script(model).find("ALTER TABLE T ADD PRIMARY KEY (" + keys + ");\r\n"),
              std::string::npos);
}

// Names that are not plain identifiers, in the quoting of each dialect.
struct QuoteCase {
    const char* name;
    std::int32_t server;
    const char* input;
    const char* output;
};
void PrintTo(const QuoteCase& row, std::ostream* out) {
    *out << row.name;
}
class SqlNameQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(SqlNameQuoting, QuotesAsTheDialectDoes) {
    const auto& dialect = generators::sqlDialect(GetParam().server);
    EXPECT_EQ(generators::sqlName(dialect, GetParam().input), GetParam().output);
}

// Brackets quote on SQL Server and Sybase, back quotes on MySQL and MariaDB, double quotes
// elsewhere. Only the closing character is doubled: a]b[c gives [a]]b[c]. CR and LF each become an
// underscore, as a line with go alone ends a batch. Unquoted names fold to lower case on
// PostgreSQL, so OrderId needs quotes there and ORDER_ID does not. A name above 63 bytes becomes
// its first 52, an underscore and ten digits. The accented name is split because D is a hex digit
// and would join the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Names, SqlNameQuoting,
    ::testing::Values(
        QuoteCase{"PlainIdentifierUnchanged", DB_MSSQL, "_Order_2", "_Order_2"},
        QuoteCase{"ReservedWordIsQuoted", DB_ORACLE, "ORDER", "\"ORDER\""},
        QuoteCase{"ReservedInAnyCase", DB_MYSQL, "default", "`default`"},
        QuoteCase{"ReservedInTransactSql", DB_SYBASE, "Key", "[Key]"},
        QuoteCase{"NotReservedOnThatServer", DB_ORACLE, "LIMIT", "LIMIT"},
        QuoteCase{"ReservedInGeneral", DB_SPECIAL, "select", "\"select\""},
        QuoteCase{"ReservedOnPostgreSql", DB_POSTGRESQL, "user", "\"user\""},
        QuoteCase{"ReservedOnSqlite", DB_SQLITE, "Order", "\"Order\""},
        QuoteCase{"ReservedOnMariaDb", DB_MARIADB, "DESC", "`DESC`"},
        QuoteCase{"MixedCaseKeptOnPostgreSql", DB_POSTGRESQL, "OrderId", "\"OrderId\""},
        QuoteCase{"UpperCaseFoldsOnPostgreSql", DB_POSTGRESQL, "ORDER_ID", "ORDER_ID"},
        QuoteCase{"MixedCasePlainOnMariaDb", DB_MARIADB, "OrderId", "OrderId"},
        QuoteCase{"MixedCasePlainOnSqlite", DB_SQLITE, "OrderId", "OrderId"},
        QuoteCase{"LongNameShortenedOnPostgreSql", DB_POSTGRESQL,
                  "IPK_A_VERY_LONG_TABLE_NAME_THAT_COMES_FROM_A_SCRIPT_AND_GOES_ON_AND_ON",
                  "IPK_A_VERY_LONG_TABLE_NAME_THAT_COMES_FROM_A_SCRIPT__0561974614"},
        QuoteCase{"NameAtTheLimitKept", DB_POSTGRESQL,
                  "A23456789012345678901234567890123456789012345678901234567890123",
                  "A23456789012345678901234567890123456789012345678901234567890123"},
        QuoteCase{"BlankInSqlServer", DB_MSSQL, "Order Details", "[Order Details]"},
        QuoteCase{"BlankInSybase", DB_SYBASE, "Order Details", "[Order Details]"},
        QuoteCase{"BlankInMySql", DB_MYSQL, "Order Details", "`Order Details`"},
        QuoteCase{"BlankInOracle", DB_ORACLE, "Order Details", "\"Order Details\""},
        QuoteCase{"BlankInSqlBase", DB_SQLBASE, "a b", "\"a b\""},
        QuoteCase{"BlankInSpecial", DB_SPECIAL, "a b", "\"a b\""},
        QuoteCase{"BracketDoubled", DB_MSSQL, "a]b[c", "[a]]b[c]"},
        QuoteCase{"BackquoteDoubled", DB_MYSQL, "a`b", "`a``b`"},
        QuoteCase{"DoubleQuoteDoubled", DB_ORACLE, "a\"b", "\"a\"\"b\""},
        QuoteCase{"InjectionStaysInsideTheName", DB_ORACLE, "x\"; DROP TABLE y; --",
                  "\"x\"\"; DROP TABLE y; --\""},
        QuoteCase{"LineBreakCannotStartAGoLine", DB_MSSQL, "a\r\ngo\r\nb", "[a__go__b]"},
        QuoteCase{"LeadingDigit", DB_ORACLE, "1ST", "\"1ST\""},
        QuoteCase{"AccentedLetter", DB_ORACLE,
                  "K\xe8"
                  "D",
                  "\"K\xe8"
                  "D\""},
        QuoteCase{"EmptyName", DB_MSSQL, "", "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Works as script() does, but hands over the notes too. The generator also writes them as comment
// lines at the head of the script, so a test can compare the list exactly and check its place in
// the text.
std::string scriptWithNotes(const Model& model, std::vector<std::string>& notes) {
    const std::string path = freshFolder("sql") + "/out.sql";
    std::string error;
    EXPECT_TRUE(writeSqlScript(model, path, &error, &notes)) << error;
    return readFile(path);
}

// Two tables A and B, each with its key K_A, K_B, and the relationships of `links` between
// them (parent, child), the tables in the store as `order` gives them.
void buildLinked(Model& model, std::int32_t server, const std::vector<std::string>& order,
                 const std::vector<std::pair<std::string, std::string>>& links) {
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = server;
    // Numbers follow `order`: the first table gets attribute 1 and entity 10001, the second gets 2
    // and 10002. Tests use these numbers directly, so the order given decides which id a table
    // has.
    std::int16_t attribute = 1;
    // A type the server lacks would add a note of its own to the header, and the tests that
    // compare the notes whole would fail.
    const std::int16_t key_type = server == DB_MARIADB ? INT : INTEGER; // one the server offers
    for (const std::string& table : order) {
        model.createAttribute({.id = attribute,
                               .logical_name = "K_" + table,
                               .physical_name = "K_" + table,
                               .data_type_id = key_type});
        Entity* entity = model.createEntity(static_cast<std::int16_t>(10000 + attribute), table,
                                            table, 0, 0, "");
        // The table's own key is linked before any relationship exists, so it stays at index 0 and
        // a migrated key comes after it.
        model.addEntityAttribute(entity, attribute, PK | NN, 0, 0);
        ++attribute;
    }
    std::int16_t id = 1;
    for (const auto& [parent, child] : links) {
        // Gives 0 for a name that is not in the model, an id that no table built here has.
        const auto entityId = [&](const std::string& name) {
            for (int e = 0; e < model.entityCount(); ++e)
                if (model.entityAt(e)->physical_name == name) return model.entityAt(e)->id;
            return std::int16_t{0};
        };
        // The names read child first: the link {"A", "B"}, with A as the parent, gives FK_B_A. No
        // `identifying` is set, so the migrated column stays outside the child's key.
        model.createRelationship({.id = id,
                                  .parent_id = entityId(parent),
                                  .child_id = entityId(child),
                                  .nulls_allowed = 1,
                                  .name = "FK_" + child + "_" + parent});
        ++id;
    }
}

TEST(SqlScript, SqliteWritesParentsBeforeChildren) {
    Model model;
    // The store holds the tables in the reverse of the order needed: A must come before B, and B
    // before C.
    buildLinked(model, DB_SQLITE, {"C", "B", "A"}, {{"A", "B"}, {"B", "C"}});
    std::vector<std::string> notes;
    const std::string text = scriptWithNotes(model, notes);
    const std::size_t a = text.find("CREATE TABLE A ("), b = text.find("CREATE TABLE B ("),
                      c = text.find("CREATE TABLE C (");
    // npos is greater than any position, so these two comparisons, together with c being found,
    // prove that all three tables are in the script.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(c, std::string::npos);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(text.rfind("\r\n\r\nCREATE TABLE A (", 0), 0u); // no header without a note
    // SQLite has no ALTER TABLE that adds a foreign key, so the key is written inside CREATE
    // TABLE, after the table it refers to has been created.
    EXPECT_NE(text.find("   CONSTRAINT FK_C_B FOREIGN KEY (K_B)\r\n      REFERENCES B (K_B) ON "
                        "DELETE RESTRICT\r\n);"),
              std::string::npos);
    EXPECT_EQ(text.find("ALTER TABLE"), std::string::npos);
}

TEST(SqlScript, SqliteReportsACycleOfForeignKeysInTheHeader) {
    Model model;
    // A and B refer to each other, so neither can come first. C is merely a child of A, which is
    // why the note names A and B alone.
    buildLinked(model, DB_SQLITE, {"A", "B", "C"}, {{"A", "B"}, {"B", "A"}, {"A", "C"}});
    std::vector<std::string> notes;
    const std::string text = scriptWithNotes(model, notes);
    const std::string note =
        "Foreign keys form a cycle among the tables A, B: they follow the others in model order.";
    ASSERT_EQ(notes, std::vector<std::string>{note});
    // C waits for A, which the cycle keeps from its place: all three follow in model order.
    EXPECT_EQ(text.rfind("-- " + note + "\r\n\r\n\r\nCREATE TABLE A (", 0), 0u);
    EXPECT_LT(text.find("CREATE TABLE A ("), text.find("CREATE TABLE B ("));
    EXPECT_LT(text.find("CREATE TABLE B ("), text.find("CREATE TABLE C ("));
}

TEST(SqlScript, ForeignKeyWithoutAllItsColumnsIsLeftOutAndReported) {
    for (const std::int32_t server : {DB_POSTGRESQL, DB_SQLITE, DB_MARIADB}) {
        Model model;
        buildLinked(model, server, {"P", "C"}, {{"P", "C"}});
        Entity* child = model.findEntity(10002);
        // The child holds its own K_C at index 0 and the migrated K_P at 1; asserting the count
        // makes sure the next line has its column.
        ASSERT_EQ(child->attribute_count(), 2);
        child->attributes[1]->reference_count = 0; // the migrated column lost its reference
        std::vector<std::string> notes;
        const std::string text = scriptWithNotes(model, notes);
        EXPECT_EQ(text.find("FOREIGN KEY"), std::string::npos) << server;
        EXPECT_EQ(notes, std::vector<std::string>{"Foreign key FK_C_P of table C left out: not "
                                                  "every key column of P migrated into it."})
            << server;
        EXPECT_EQ(text.rfind("-- Foreign key FK_C_P", 0), 0u) << server;
    }
}

// mywind's column "default": a reserved word of the server is quoted in every dialect.
TEST(SqlScript, ReservedWordsAreQuotedInEveryDialect) {
    const std::vector<std::pair<std::int32_t, std::string>> servers = {
        {DB_SQLBASE, "\"default\""}, {DB_MSSQL, "[default]"},   {DB_ORACLE, "\"default\""},
        {DB_SYBASE, "[default]"},    {DB_MYSQL, "`default`"},   {DB_POSTGRESQL, "\"default\""},
        {DB_SQLITE, "\"default\""},  {DB_MARIADB, "`default`"}, {DB_SPECIAL, "\"default\""}};
    for (const auto& [server, quoted] : servers) {
        Model model;
        buildOrders(model, server);
        // The table's column reads its name through the attribute, so renaming the attribute after
        // the table is built is enough.
        model.findAttribute(2)->physical_name = "default";
        const std::string text = script(model);
        EXPECT_NE(text.find("   " + quoted + " VARCHAR (40)"), std::string::npos) << server;
        // ORDER_ID stays bare: a reserved word is matched against the whole name, not against its
        // beginning.
        EXPECT_NE(text.find("   ORDER_ID INT"), std::string::npos) << server;
    }
}

// Index names are the schema's on PostgreSQL and SQLite: one that another index or a table
// has already is joined to its table's name; MariaDB keeps index names per table.
TEST(SqlScript, IndexNamesStayUniqueWhereTheSchemaHoldsThem) {
    for (const std::int32_t server : {DB_POSTGRESQL, DB_SQLITE, DB_MARIADB}) {
        Model model;
        // The third table is named IX_C so that its index, also IX_C, meets a table's name, while
        // A and B share the index name IX_K.
        buildLinked(model, server, {"A", "B", "IX_C"}, {});
        for (const std::int16_t entity : {10001, 10002, 10003}) {
            Index* index = model.createIndex(model.next_index_id, entity == 10003 ? "IX_C" : "IX_K",
                                             entity, 0);
            // Entity 10001 holds attribute 1, and so on, so the difference is the id of the
            // table's own key.
            Model::addIndexColumn(index, static_cast<std::int16_t>(entity - 10000), 0);
        }
        const std::string text = script(model);
        const bool schema = server != DB_MARIADB;
        EXPECT_NE(text.find("CREATE INDEX IX_K ON A ("), std::string::npos) << server;
        // The first index keeps its name and the later one gets its table's name in front: IX_K on
        // B becomes B_IX_K where the schema holds the names.
        EXPECT_NE(text.find(schema ? "CREATE INDEX B_IX_K ON B (" : "CREATE INDEX IX_K ON B ("),
                  std::string::npos)
            << server;
        EXPECT_NE(text.find(schema ? "CREATE INDEX IX_C_IX_C ON IX_C (" : "INDEX IX_C ON IX_C ("),
                  std::string::npos)
            << server;
    }
}

// A type the server does not offer is written as its nearest type, and the header says so;
// the six servers write every type as the model has it.
TEST(SqlScript, TypesTheServerDoesNotOfferAreWrittenAsTheNearest) {
    struct Case {
        std::int32_t server;
        const char* written;
        // Null where the type is written as it is; the script must then hold no comment line at
        // all.
        const char* note;
    };
    const Case cases[] = {
        {DB_POSTGRESQL, "   NOTE VARCHAR (40) NULL",
         "-- Data type NVARCHAR (40) written as VARCHAR (40), the nearest type of PostgreSQL.\r\n"},
        {DB_SQLITE, "   NOTE VARCHAR (40) NULL",
         "-- Data type NVARCHAR (40) written as VARCHAR (40), the nearest type of SQLite.\r\n"},
        {DB_MARIADB, "   NOTE VARCHAR (40) NULL", "-- Data type NVARCHAR (40) written as"},
        {DB_ORACLE, "   NOTE NVARCHAR (40) NULL", nullptr},
    };
    for (const Case& c : cases) {
        Model model;
        buildOrders(model, c.server);
        Attribute* note = model.findAttribute(2);
        // Only the type changes: the length of 40 set by buildOrders stays and reappears in the
        // type written instead.
        note->data_type_id = 59; // NVARCHAR(n), a type of SQL Server only
        note->data_type_text = "NVARCHAR (40)";
        const std::string text = script(model);
        EXPECT_NE(text.find(c.written), std::string::npos) << c.server << "\n" << text;
        // A missing note fails too, as npos is not less than the place of CREATE TABLE.
        if (c.note)
            EXPECT_LT(text.find(c.note), text.find("CREATE TABLE")) << c.server << "\n" << text;
        else
            EXPECT_EQ(text.find("--"), std::string::npos) << c.server;
    }
}

// MariaDB keeps index names per table, and a foreign key takes over the index of its name on
// its table: two indexes of one name get numbers, and the foreign key a name no index has.
TEST(SqlScript, MariaDbIndexAndForeignKeyNamesStayApart) {
    Model model;
    buildLinked(model, DB_MARIADB, {"P", "C"}, {{"P", "C"}});
    const std::int16_t child = model.entityAt(1)->id;
    // Both indexes get the foreign key's own name. Column 2 is C's own K_C and comes first, so its
    // index keeps FK_C_P; the one on column 1, the migrated K_P, gets _2, and the foreign key is
    // left with _3.
    for (const std::int16_t column : {2, 1}) {
        Index* index = model.createIndex(model.next_index_id, "FK_C_P", child, 0);
        Model::addIndexColumn(index, column, 0);
    }
    const std::string text = script(model);
    EXPECT_NE(text.find("CREATE INDEX FK_C_P ON C (K_C ASC);"), std::string::npos) << text;
    EXPECT_NE(text.find("CREATE INDEX FK_C_P_2 ON C (K_P ASC);"), std::string::npos) << text;
    EXPECT_NE(text.find("ALTER TABLE C ADD CONSTRAINT FK_C_P_3 FOREIGN KEY (K_P)"),
              std::string::npos)
        << text;
    // PostgreSQL keeps index names per schema and foreign keys apart from them.
    Model pg;
    buildLinked(pg, DB_POSTGRESQL, {"P", "C"}, {{"P", "C"}});
    Index* index = pg.createIndex(pg.next_index_id, "FK_C_P", pg.entityAt(1)->id, 0);
    Model::addIndexColumn(index, 2, 0);
    EXPECT_NE(script(pg).find("ADD CONSTRAINT FK_C_P FOREIGN KEY"), std::string::npos);
}

// A key of more bytes than MariaDB keys (four a character) is named in the header before the
// server meets it; one within the limit is not.
TEST(SqlScript, KeysLongerThanMariaDbKeysAreNamedInTheHeader) {
    // 8 + 4 x 766 = 3072 is exactly the limit and draws no note; one character more gives 3076 and
    // does.
    const std::pair<int, bool> cases[] = {{766, false}, {767, true}};
    for (const auto& [length, noted] : cases) {
        Model model;
        buildLinked(model, DB_MARIADB, {"T"}, {});
        model.createAttribute({.id = 2,
                               .logical_name = "CODE",
                               .physical_name = "CODE",
                               .data_type_id = 49,
                               .length = static_cast<std::int16_t>(length)});
        model.findAttribute(2)->data_type_text = "VARCHAR (" + std::to_string(length) + ")";
        model.addEntityAttribute(model.entityAt(0), 2, PK | NN, 0, 0);
        std::vector<std::string> notes;
        scriptWithNotes(model, notes);
        const std::string note = "The key of table T takes " + std::to_string(8 + 4 * length) +
                                 " bytes, more than the 3072 bytes MariaDB / MySQL 8 keys: the "
                                 "server refuses the table.";
        EXPECT_EQ(notes, noted ? std::vector<std::string>{note} : std::vector<std::string>{})
            << length;
    }
}

// A key column without NOT NULL (as a script's "id SERIAL PRIMARY KEY" gives it) is NOT NULL
// in the scripts of today's servers, which refuse NULL there; the other servers' scripts
// write the column as the model has it.
TEST(SqlScript, KeyColumnsAreNotNullOnTodaysServers) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {DB_POSTGRESQL, "   K_T INTEGER NOT NULL,"},
        {DB_SQLITE, "   K_T INTEGER NOT NULL,"},
        {DB_MARIADB, "   K_T INT NOT NULL,"},
        {DB_ORACLE, "   K_T INTEGER NULL"},
        {DB_MSSQL, "   K_T INTEGER NULL"}};
    for (const auto& [server, line] : cases) {
        Model model;
        buildLinked(model, server, {"T"}, {});
        Entity* table = model.entityAt(0);
        // buildLinked linked the key with PK | NN; this takes NN away and leaves the column in the
        // key.
        model.setEntityAttributeFlagsAt(table, 0, PK);
        const std::string text = script(model);
        EXPECT_NE(text.find(line), std::string::npos) << server << "\n" << text;
    }
}

// MariaDB keys no TEXT or BLOB column in full and keeps no foreign key on one: such columns
// of a key or a foreign key get a length there (and an index of them no prefix beyond it);
// other servers and other columns keep their types.
TEST(SqlScript, LongTextKeysGetALengthOnMariaDb) {
    struct Case {
        std::int32_t server;
        std::int16_t type;
        const char* type_text;
        const char* key_column; // as P and C write it
        const char* plain_column;
    };
    const Case cases[] = {
        {DB_MARIADB, 42, "TEXT", "   K_P VARCHAR (255) NOT NULL", "   NOTE TEXT NULL"},
        {DB_MARIADB, 73, "LONGBLOB", "   K_P VARBINARY (255) NOT NULL", "   NOTE LONGBLOB NULL"},
        {DB_POSTGRESQL, 42, "TEXT", "   K_P TEXT NOT NULL", "   NOTE TEXT NULL"},
    };
    for (const Case& c : cases) {
        Model model;
        // No link is passed here: the relationship is created further down, after K_P has been
        // given its long type, so that the key migrates as such a column.
        buildLinked(model, c.server, {"P", "C"}, {});
        Attribute* key = model.findAttribute(1);
        key->data_type_id = c.type;
        key->data_type_text = c.type_text;
        model.createAttribute(
            {.id = 3, .logical_name = "NOTE", .physical_name = "NOTE", .data_type_id = c.type});
        model.findAttribute(3)->data_type_text = c.type_text;
        Entity* p = model.entityAt(0);
        // With flags of 0, NOTE is a column of the same long type outside the key and has to keep
        // that type.
        model.addEntityAttribute(p, 3, 0, 0, 0);
        model.createRelationship({.id = 1,
                                  .parent_id = p->id,
                                  .child_id = model.entityAt(1)->id,
                                  .nulls_allowed = 1,
                                  .name = "FK_C_P"});
        // On MariaDB the two columns share 3072 bytes, 1536 each, or 384 characters of four bytes.
        // As VARCHAR (255), K_P takes 255 x 4 = 1020 bytes and fits whole, while NOTE gets the
        // prefix NOTE(384); the LONGBLOB case expects the same prefix.
        Index* pair = model.createIndex(model.next_index_id, "IX_PAIR", p->id, 0);
        Model::addIndexColumn(pair, 1, 0);
        Model::addIndexColumn(pair, 3, 0);
        std::vector<std::string> notes;
        const std::string text = scriptWithNotes(model, notes);
        // In P and, migrated, in C.
        const std::string key_column = c.key_column;
        const std::size_t first = text.find(key_column + ",\r\n");
        EXPECT_NE(first, std::string::npos) << c.type_text << "\n" << text;
        // Searching from one past the first hit asks for a second such line, the one in C.
        EXPECT_NE(text.find(key_column, first + 1), std::string::npos) << c.type_text;
        EXPECT_NE(text.find(c.plain_column), std::string::npos) << c.type_text << "\n" << text;
        if (c.server != DB_MARIADB) {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(notes.empty()) << notes.front();
            continue;
        }
        ASSERT_EQ(notes.size(), 1u) << text;
        // Cuts the type out of the expected column line: 7 skips the three blanks, K_P and the
        // blank after it, and the cut ends before NOT, which leaves VARCHAR (255) in the first
        // case.
        EXPECT_EQ(notes[0], std::string("Data type ") + c.type_text +
                                " of key columns written as " +
                                key_column.substr(7, key_column.find(" NOT") - 7) +
                                ", as MariaDB / MySQL 8 keys no long text or binary column in "
                                "full.");
        // Two columns share 3072 bytes: the keyed one fits whole, the long one gets a prefix.
        EXPECT_NE(text.find("ON P (K_P ASC, NOTE(384) ASC);"), std::string::npos) << text;
    }
}

// PostgreSQL keeps 63 bytes of a name: a longer one is shortened to its head and a hash. Two
// names of one head whose hashes are the same, and a name of the model that already is the
// shortened form of another, still give names of their own, the same ones on every run.
TEST(SqlScript, ShortenedNamesStayApartFromEveryOtherName) {
    // The head has 61 characters, so both names come to 67 and must be shortened to 63. The two
    // endings give the same hash; if the hash function changes, the check below fails and a new
    // pair is needed.
    const std::string head = "IX_ORDER_LINES_BY_CUSTOMER_AND_PRODUCT_AND_WAREHOUSE_AND_DAY_";
    const std::string first = head + "449599", second = head + "612382";
    const auto& dialect = generators::sqlDialect(DB_POSTGRESQL);
    // The two share the shortened form.
    ASSERT_EQ(generators::sqlName(dialect, first), generators::sqlName(dialect, second));
    // The third index is named exactly as the shortened form of the other two, so three names
    // compete for one.
    const std::string taken = generators::sqlName(dialect, first);
    ASSERT_EQ(taken.size(), 63u);
    const auto build = [&](Model& model) {
        buildLinked(model, DB_POSTGRESQL, {"T"}, {});
        const std::int16_t table = model.entityAt(0)->id;
        // The long names come first, so the generator meets them before the index whose real name
        // is `taken`. That index must keep its name all the same, which leaves both long names in
        // need of another ending.
        for (const std::string& n : {first, second, taken}) {
            Index* index = model.createIndex(model.next_index_id, n, table, 0);
            Model::addIndexColumn(index, 1, 0);
        }
    };
    Model model;
    build(model);
    const std::string text = script(model);
    // A set drops repeats, so a size of three proves that the three names differ.
    std::set<std::string> written;
    for (std::size_t at = text.find("CREATE INDEX "); at != std::string::npos;
         at = text.find("CREATE INDEX ", at + 1)) {
        // 13 is the length of "CREATE INDEX " with its blank; the name runs to the next blank, as
        // none of these names holds one.
        const std::size_t begin = at + 13;
        written.insert(text.substr(begin, text.find(' ', begin) - begin));
    }
    ASSERT_EQ(written.size(), 3u) << text;
    for (const std::string& n : written) {
        EXPECT_LE(n.size(), 63u) << n;
        EXPECT_EQ(n.rfind(head.substr(0, 52), 0), 0u) << n;
    }
    // The name the model has as it is keeps it; the first long name shortened cannot take it.
    EXPECT_TRUE(written.count(taken));
    // A second model is built from nothing, so equal scripts show that the endings chosen do not
    // vary from one run to the next.
    Model again;
    build(again);
    EXPECT_EQ(script(again), text);
}

// PostgreSQL folds unquoted names: names that only letter case tells apart are quoted there,
// each keeping its own; elsewhere they are written as they are.
TEST(SqlScript, NamesThatDifferOnlyInCaseStayApartOnPostgreSql) {
    for (const std::int32_t server : {DB_POSTGRESQL, DB_SQLITE}) {
        Model model;
        buildLinked(model, server, {"ORDERS", "orders", "A"}, {});
        const std::string text = script(model);
        const bool pg = server == DB_POSTGRESQL;
        // On its own, ORDERS would need no quotes on PostgreSQL, but without them both names would
        // fold to orders and mean one table.
        EXPECT_NE(text.find(pg ? "CREATE TABLE \"ORDERS\" (" : "CREATE TABLE ORDERS ("),
                  std::string::npos)
            << server;
        EXPECT_NE(text.find(pg ? "CREATE TABLE \"orders\" (" : "CREATE TABLE orders ("),
                  std::string::npos)
            << server;
        // A has no counterpart in another letter case, so it stays unquoted on both servers.
        EXPECT_NE(text.find("CREATE TABLE A ("), std::string::npos) << server;
    }
}

} // namespace
} // namespace zdm::test
