// Column types of scripts in the model: mapped to the nearest type of the model's server,
// user types kept as their base types, each mapping logged once.
#include "tree_dump.h"
#include "zdm/reverse_script.h"
#include "zdm/type_conversion.h"
#include "zdm/type_mapping.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace zdm;
namespace fs = std::filesystem;

namespace {

// What one call of reverse() leaves behind, copied out of the model before that model is
// destroyed, so that a test can compare plain strings and numbers.
struct Reversed {
    std::map<std::string, std::string> types; // column -> the model's type as TYPE(l,d)
    std::string log;
    std::string file; // the saved model
    int narrowed = 0; // columns the mapping narrowed
};

// The type an attribute shows: the catalogue name with the attribute's length and scale.
std::string typeOf(const Model& model, const Attribute& a) {
    const DataType* t = model.catalogue.findDataType(a.data_type_id);
    // An id without a catalogue entry shows as a question mark and the number, so that a failing
    // comparison names the id and the null pointer is not followed.
    if (!t) return "?" + std::to_string(a.data_type_id);
    std::string text = t->name;
    // The form says how many of the attribute's numbers belong to the type: one for VARCHAR(20),
    // two for NUMBER(10,2). With other forms the bare name is returned, whatever length the
    // attribute holds.
    if (t->form == 1) text += "(" + std::to_string(a.length) + ")";
    if (t->form == 2)
        text += "(" + std::to_string(a.length) + "," + std::to_string(a.decimals) + ")";
    return text;
}

// The key is the column name without its table, so where two tables have a column of the same name
// the later attribute replaces the earlier one. Tests that check types by table must give their
// columns different names.
std::map<std::string, std::string> typesOf(const Model& model) {
    std::map<std::string, std::string> types;
    for (int i = 0; i < model.attributeCount(); ++i) {
        const Attribute* a = model.attributeAt(i);
        types[a->physical_name] = typeOf(model, *a);
    }
    return types;
}

// Runs a script through the real path from file to model: the text is written to a temporary
// folder, read into an emptied model for the given server, and the results are collected from the
// model, the run's summary and the log file beside the script.
Reversed reverse(const std::string& script, std::uint32_t server,
                 ScriptGrammar grammar = ScriptGrammar::Extended) {
    fs::path dir = zdm::test::testTempDir("types");
    fs::create_directories(dir);
    fs::path path = dir / "types.sql";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the run below opens it by name. Binary mode keeps the line ends as the test
    // wrote them.
    std::ofstream(path, std::ios::binary) << script;
    Model model;
    model.clearModel();
    // The model is stamped with the same server number that the run is given, so the two agree on
    // whose types are wanted.
    model.stamp.db_server = static_cast<std::int32_t>(server);
    const ScriptRunSummary summary = reverseEngineerScript(model, path.string(), server, grammar);
    // The values follow the order of the members in Reversed. The log starts empty and is filled
    // from the file by the loop below.
    Reversed run{typesOf(model), "", modelFileBytes(model), summary.narrowed_columns};
    // Carriage returns are dropped, so the expected log texts can be written with plain newlines.
    for (char c : zdm::test::readWholeFile((dir / "zdmreeng.err").string()))
        if (c != '\r') run.log.push_back(c);
    return run;
}

// Each number is a single bit, 524288 being 2 to the power 19. The MariaDB, PostgreSQL and SQLite
// tests take their numbers from the DB_ constants instead.
constexpr std::uint32_t kSqlBase = 1, kSqlServer = 2, kOracle = 4, kSybase = 8, kMySql = 256,
                        kAll = 524288;

} // namespace

// One script with 21 column types is read for six servers, since the same source type has a
// different nearest type on each: BOOLEAN becomes BIT, NUMBER(1,0), TINYINT(1) or SMALLINT.
TEST(TypeMapping, TypesTheCatalogueLacksBecomeTheServersNearest) {
    // The enumeration takes its length from its longest value: 'x' has one character and 'yyy'
    // three, so g is expected as VARCHAR(3), or VARCHAR2(3) on Oracle.
    const std::string script =
        "create table t (a nvarchar2(20), b clob, c nclob, d boolean, e bool, f bytea, "
        "g enum('x','yyy'), h serial, i bigserial, j datetime2(7), k datetimeoffset, "
        "l timestamptz, m time(6), n tsvector, o integer[], p jsonb, q json, r uuid, s text, "
        "u varchar(max), v timestamp with time zone);\n";
    // The expected types for one server. A table may leave columns out, as the last three do; such
    // a column is then checked just for not being UNKNOWN.
    struct Want {
        std::uint32_t server;
        std::map<std::string, std::string> types;
    } wants[] = {
        {kSqlServer, {{"a", "NVARCHAR(20)"}, {"b", "TEXT"},     {"c", "NTEXT"},
                      {"d", "BIT"},          {"e", "BIT"},      {"f", "IMAGE"},
                      {"g", "VARCHAR(3)"},   {"h", "INTEGER"},  {"i", "BIGINT"},
                      {"j", "DATETIME"},     {"k", "DATETIME"}, {"l", "DATETIME"},
                      {"m", "DATETIME"},     {"n", "TEXT"},     {"o", "TEXT"},
                      {"p", "TEXT"},         {"q", "TEXT"},     {"r", "UNIQUEIDENTIFIER"},
                      {"s", "TEXT"},         {"u", "TEXT"},     {"v", "DATETIME"}}},
        {kOracle, {{"a", "VARCHAR2(20)"},   {"b", "VARCHAR2(4000)"}, {"c", "VARCHAR2(4000)"},
                   {"d", "NUMBER(1,0)"},    {"e", "NUMBER(1,0)"},    {"f", "LONG RAW"},
                   {"g", "VARCHAR2(3)"},    {"h", "INTEGER"},        {"i", "BIGINT"},
                   {"j", "DATE"},           {"k", "DATE"},           {"l", "DATE"},
                   {"m", "DATE"},           {"n", "VARCHAR2(4000)"}, {"o", "VARCHAR2(4000)"},
                   {"p", "VARCHAR2(4000)"}, {"q", "VARCHAR2(4000)"}, {"r", "RAW(16)"},
                   {"s", "VARCHAR2(4000)"}, {"u", "VARCHAR2(4000)"}, {"v", "DATE"}}},
        {kMySql, {{"a", "VARCHAR(20)"}, {"b", "LONGTEXT"}, {"c", "LONGTEXT"},   {"d", "TINYINT(1)"},
                  {"e", "TINYINT(1)"},  {"f", "LONGBLOB"}, {"g", "VARCHAR(3)"}, {"h", "INT"},
                  {"i", "BIGINT"},      {"j", "DATETIME"}, {"k", "DATETIME"},   {"l", "TIMESTAMP"},
                  {"m", "TIME"},        {"n", "LONGTEXT"}, {"o", "LONGTEXT"},   {"p", "LONGTEXT"},
                  {"q", "LONGTEXT"},    {"r", "CHAR(36)"}, {"s", "TEXT"},       {"u", "LONGTEXT"},
                  {"v", "TIMESTAMP"}}},
        {kSybase,
         {{"a", "VARCHAR(20)"},
          {"b", "LONG VAR"},
          {"d", "SMALLINT"},
          {"f", "LONG BINARY"},
          {"h", "INTEGER"},
          {"j", "DATETIME"},
          {"m", "TIME"},
          {"r", "CHAR(36)"},
          {"s", "LONG VAR"}}},
        {kSqlBase, {{"b", "LONG VARCHAR"}, {"d", "SMALLINT"}, {"s", "LONG VARCHAR"}}},
        {kAll, {{"a", "NVARCHAR(20)"}, {"d", "BIT"}, {"r", "UNIQUEIDENTIFIER"}, {"s", "TEXT"}}},
    };
    for (const Want& want : wants) {
        // The same column names are checked for every server, so a failure message needs the
        // server number to be of use.
        SCOPED_TRACE("server " + std::to_string(want.server));
        Reversed run = reverse(script, want.server);
        for (const auto& [column, type] : want.types)
            EXPECT_EQ(run.types[column], type) << column;
        // No column is left UNKNOWN, and each mapping is logged once.
        for (const auto& [column, type] : run.types)
            EXPECT_NE(type, "UNKNOWN") << column;
        EXPECT_EQ(run.log.find("IS NOT KNOWN"), std::string::npos) << run.log;
    }
    // The second table uses NVARCHAR2 with length 5 where the first has 20. The log writes the
    // length as (n), so both columns belong to one mapping and must share one line.
    Reversed oracle = reverse(script + "create table u (a nvarchar2(5));\n", kOracle);
    std::size_t first = oracle.log.find("DATA TYPE NVARCHAR2(n) READ AS VARCHAR2(n)");
    EXPECT_NE(first, std::string::npos) << oracle.log;
    // The source name takes up positions 10 to 18 of the line found, so a search from position 20
    // starts behind it. The target VARCHAR2 does not match, as a blank stands before it; a hit
    // would mean that the mapping was logged again.
    EXPECT_EQ(oracle.log.find("NVARCHAR2", first + 20), std::string::npos);
}

TEST(TypeMapping, TypesTheServerHasStayAndTheStrictGrammarMapsNothing) {
    // All four types exist on the server, so lengths and scale must come through unchanged and the
    // log must be empty, without even a heading.
    Reversed kept = reverse("create table t (a varchar(10), b decimal(10,2), c int, d datetime);\n",
                            kSqlServer);
    EXPECT_EQ(kept.types["a"], "VARCHAR(10)");
    EXPECT_EQ(kept.types["b"], "DECIMAL(10,2)");
    EXPECT_EQ(kept.types["c"], "INT");
    EXPECT_EQ(kept.types["d"], "DATETIME");
    EXPECT_EQ(kept.log, "");
    // With the extended grammar Oracle gets NUMBER(1,0) and VARCHAR2(4000) for these two types, as
    // the test above shows; here the grammar alone makes the difference.
    Reversed strict =
        reverse("create table t (a boolean, b clob);\n", kOracle, ScriptGrammar::Strict);
    EXPECT_EQ(strict.types["a"], "UNKNOWN");
    EXPECT_EQ(strict.types["b"], "UNKNOWN");
    // A type no server knows stays UNKNOWN, and the log says so once, then names the columns.
    Reversed odd = reverse("create table t (a frobnicator, b frobnicator);\n", kSqlServer);
    EXPECT_EQ(odd.types["a"], "UNKNOWN");
    // The whole log is compared, so the two newlines before each message count too. Two columns of
    // the unknown type give one message about the type and one closing line with both columns.
    EXPECT_EQ(odd.log, "\n\nDATA TYPE FROBNICATOR IS NOT KNOWN: its columns get UNKNOWN\n"
                       "\n\n2 columns have no type: t.a, t.b\n");
}

// MariaDB gives back every integer declared without a width with the width of its kind: a
// script's INT(11) is the server's INT, any other width stays the script's.
TEST(TypeMapping, MariaDbIntegersOfTheServersOwnWidthAreTheBareIntegers) {
    // Columns a to e carry the default widths 11, 4, 6, 9 and 20, which are dropped. The widths of
    // f and g differ from the default of their kind and must stay, and h has none to drop.
    Reversed run = reverse("create table t (a int(11), b tinyint(4), c smallint(6), "
                           "d mediumint(9), e bigint(20), f int(5), g tinyint(1), h int);\n",
                           DB_MARIADB);
    const std::map<std::string, std::string> want = {
        {"a", "INT"},    {"b", "TINYINT"}, {"c", "SMALLINT"},   {"d", "MEDIUMINT"},
        {"e", "BIGINT"}, {"f", "INT(5)"},  {"g", "TINYINT(1)"}, {"h", "INT"}};
    // Comparing the whole map also catches a column that is missing or one too many.
    EXPECT_EQ(run.types, want);
    // The newline in the text sought shows that the line ends after the target type, with no note
    // of a loss: dropping a display width costs no data.
    EXPECT_NE(run.log.find("DATA TYPE INT(n) READ AS INT\n"), std::string::npos) << run.log;
    // The old MySQL server keeps what the script says.
    EXPECT_EQ(reverse("create table t (a int(11));\n", kMySql).types["a"], "INT(11)");
    // With the last argument true the default width of INT is 10, as MariaDB has it for INT
    // UNSIGNED, and 11 no longer counts. The lower-case name shows that case does not matter, and
    // DECIMAL has no default integer width at all.
    EXPECT_TRUE(isDefaultIntegerWidth("int", "10", true));
    EXPECT_FALSE(isDefaultIntegerWidth("INT", "11", true));
    EXPECT_FALSE(isDefaultIntegerWidth("DECIMAL", "11", false));
}

// Types beyond what MariaDB keeps as declared become what it keeps, so that their script runs
// and reads back as the model has them; within the limits they stay.
TEST(TypeMapping, MariaDbTypesBeyondTheServersLimits) {
    // Most limits are tried from both sides: CHAR(300) against CHAR(255), DATETIME(9) against
    // DATETIME(6). CHAR(20000) is too long for VARCHAR as well, so it goes straight to MEDIUMTEXT.
    // A FLOAT precision up to 24 means single precision and becomes plain FLOAT; 32 needs DOUBLE
    // PRECISION.
    Reversed run = reverse("create table t (a varchar(20000), b char(300), c char(20000),"
                           " d float(32), e float(10), f datetime(9), g timestamp(7),"
                           " h varchar(16383), i char(255), j datetime(6), k float(24));\n",
                           DB_MARIADB);
    const std::map<std::string, std::string> want = {
        {"a", "MEDIUMTEXT"},       {"b", "VARCHAR(300)"},   {"c", "MEDIUMTEXT"},
        {"d", "DOUBLE PRECISION"}, {"e", "FLOAT"},          {"f", "DATETIME(6)"},
        {"g", "TIMESTAMP(6)"},     {"h", "VARCHAR(16383)"}, {"i", "CHAR(255)"},
        {"j", "DATETIME(6)"},      {"k", "FLOAT"}};
    EXPECT_EQ(run.types, want);
    // PostgreSQL has no such limits here.
    EXPECT_EQ(reverse("create table t (a varchar(20000));\n", DB_POSTGRESQL).types["a"],
              "VARCHAR(20000)");
}

// narrowingLoss compares two type texts and returns words for what the second cannot hold, or an
// empty string. Several losses are joined by commas, as for TIMESTAMPTZ read as DATE.
TEST(TypeMapping, WhatANarrowedTypeLoses) {
    // A time stamp without a precision counts as having fractions, while TIMESTAMP(0) has none to
    // lose. The limit named is that of the target: VARCHAR(8000) in VARCHAR2(4000) loses text
    // beyond 4000 characters, and VARCHAR(20) loses nothing there.
    struct Case {
        const char* from;
        const char* to;
        // The words as the log puts them after "loses"; empty when the target holds everything.
        const char* loss;
    } cases[] = {
        {"TIMESTAMP", "DATE", "fractions of a second"},
        {"TIMESTAMP(0)", "DATE", ""},
        {"DATETIME(6)", "DATETIME", "fractions of a second"},
        {"DATETIME2(7)", "DATETIME2(3)", "fractions of a second"},
        {"TIMESTAMP WITH TIME ZONE", "TIMESTAMP", "the time zone"},
        {"TIMESTAMPTZ", "DATE", "the time zone, fractions of a second"},
        {"DATETIMEOFFSET", "DATETIMEOFFSET", ""},
        {"CLOB", "VARCHAR2(4000)", "text beyond 4000 characters"},
        {"NVARCHAR(MAX)", "NVARCHAR(4000)", "text beyond 4000 characters"},
        {"VARCHAR(8000)", "VARCHAR2(4000)", "text beyond 4000 characters"},
        {"VARCHAR(20)", "VARCHAR2(4000)", ""},
        {"CLOB", "TEXT", ""},
        {"BLOB", "LONG RAW", "data beyond 2 GB"},
        {"BYTEA", "VARBINARY(8000)", "data beyond 8000 bytes"},
        {"TEXT[]", "TEXT", "the array"},
        {"ENUM(5)", "VARCHAR(5)", "the list of values"},
        {"BOOLEAN", "BIT", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrowingLoss(c.from, c.to), c.loss) << c.from << " as " << c.to;
    // SQLite keeps the text of a time stamp whole, whatever its declared type.
    EXPECT_EQ(narrowingLoss("TIMESTAMP", "DATETIME", DB_MARIADB), "fractions of a second");
    EXPECT_EQ(narrowingLoss("TIMESTAMP", "DATETIME", DB_SQLITE), "");
    // The exception for SQLite covers time stamps alone; an array read as text is still a loss
    // there.
    EXPECT_EQ(narrowingLoss("TEXT[]", "TEXT", DB_SQLITE), "the array");
}

TEST(TypeMapping, NarrowedColumnsAreCountedAndTheLogSaysWhatTheyLose) {
    const std::string script = "create table t (a clob, b timestamp, c timestamp, d int, "
                               "e blob);\ncreate table u (x timestamp);\n";
    Reversed oracle = reverse(script, kOracle);
    // Columns are counted, not types: a, b, c and e in the first table and x in the second make
    // five, although three of them share the TIMESTAMP mapping. The INT column d loses nothing and
    // is left out.
    EXPECT_EQ(oracle.narrowed, 5);
    EXPECT_NE(oracle.log.find("DATA TYPE TIMESTAMP READ AS DATE (loses fractions of a second)\n"),
              std::string::npos)
        << oracle.log;
    EXPECT_NE(
        oracle.log.find("DATA TYPE CLOB READ AS VARCHAR2(n) (loses text beyond 4000 characters)"),
        std::string::npos);
    // The strict grammar maps nothing, so it narrows nothing.
    EXPECT_EQ(reverse(script, kOracle, ScriptGrammar::Strict).narrowed, 0);
}

TEST(TypeMapping, UserTypesReopenWithTheirBaseTypes) {
    // sp_addtype, CREATE TYPE ... FROM and a PostgreSQL enumeration, in both grammars: the
    // saved model names only types every reader of the file knows.
    const std::string script = "exec sp_addtype 'money2', 'decimal (10,2)', 'null'\nGO\n"
                               "CREATE TYPE [dbo].[Name] FROM [nvarchar](50) NULL\nGO\n"
                               "create table t (a money2, b [dbo].[Name], c int)\nGO\n";
    // The strict run gets a shorter script without CREATE TYPE and without column b, which is why
    // b is checked for the extended grammar alone.
    for (ScriptGrammar grammar : {ScriptGrammar::Extended, ScriptGrammar::Strict}) {
        Reversed run = reverse(grammar == ScriptGrammar::Strict
                                   ? "exec sp_addtype 'money2', 'decimal (10,2)', 'null'\nGO\n"
                                     "create table t (a money2, c int)\nGO\n"
                                   : script,
                               kSqlServer, grammar);
        // The base type was given as 'decimal (10,2)' with a blank before the bracket; the blank
        // must not keep the length and scale from being read.
        EXPECT_EQ(run.types["a"], "DECIMAL(10,2)");
        // A second model is filled from the saved bytes, which shows that the base type is in the
        // file itself and not just in the memory of the model that read the script.
        Model loaded;
        std::string message;
        ASSERT_TRUE(readModelBytes(loaded, run.file, LoadMode::Full, &message)) << message;
        std::map<std::string, std::string> reopened = typesOf(loaded);
        EXPECT_EQ(reopened["a"], "DECIMAL(10,2)");
        if (grammar == ScriptGrammar::Extended) {
            EXPECT_EQ(reopened["b"], "NVARCHAR(50)");
        }
    }
    // The enumeration becomes text as long as its longest value, 'PG-13' with five characters. The
    // default carries a cast to the user type, which must not disturb the column's own type.
    Reversed pg = reverse("CREATE TYPE mpaa_rating AS ENUM ('G', 'PG-13');\n"
                          "create table film (rating mpaa_rating DEFAULT 'G'::mpaa_rating);\n",
                          kMySql);
    EXPECT_EQ(pg.types["rating"], "VARCHAR(5)");
}

TEST(TypeMapping, SplitTypeText) {
    // The form equals the number of values in the brackets: two here, one for NVARCHAR(MAX) and
    // none for LONG RAW.
    TypeTextParts p = splitTypeText("NUMBER(10,2)");
    EXPECT_EQ(p.name, "NUMBER");
    EXPECT_EQ(p.length, 10);
    EXPECT_EQ(p.decimals, 2);
    EXPECT_EQ(p.form, 2);
    p = splitTypeText("NVARCHAR(MAX)");
    // MAX is no number, so it is kept as text, yet it still counts as one value for the form.
    EXPECT_EQ(p.length_text, "MAX");
    EXPECT_EQ(p.form, 1);
    p = splitTypeText("LONG RAW");
    // A blank inside the name does not end it; without brackets the whole text is the name.
    EXPECT_EQ(p.name, "LONG RAW");
    EXPECT_EQ(p.form, 0);
}
