// The forms of today's scripts, one construct and dialect a case: what the extended grammar
// reads, and what the strict grammar makes of the same script.
#include "tree_dump.h"
#include "zdm/reverse_log.h"
#include "zdm/reverse_script.h"
#include "zdm/script_parser.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zdm;
namespace fs = std::filesystem;
using zdm::test::readWholeFile;

namespace {

// A table in one line: name[column TYPE QUALIFIER, ...] then its keys and indexes.
std::string summary(const SchemaNode* root) {
    // Lines follow the order of root->children, and children that are neither tables nor user
    // types are left out. Each column needs a DATA_TYPE and a QUALIFIER text, and each foreign key
    // a REFERENCED_TABLE and a DELETE_RULE, because the results of textOfKind are dereferenced
    // directly.
    std::string out;
    for (const auto& t : root->children) {
        if (t->kind == USER_TYPE) {
            out += "type " + t->name + "=" + *textOfKind(t.get(), DATA_TYPE) + "\n";
            continue;
        }
        if (t->kind != TABLE) continue;
        out += t->name + "[";
        bool first = true;
        // Keys are gathered apart from the columns, so they land behind the closing bracket
        // wherever they stand among the table's children.
        std::string keys;
        for (const auto& c : t->children) {
            if (c->kind == COLUMN) {
                out += (first ? "" : ", ") + c->name + " " + *textOfKind(c.get(), DATA_TYPE) + " " +
                       *textOfKind(c.get(), QUALIFIER);
                first = false;
                continue;
            }
            // The column children of a key or index become its list, as in "IX ix_b(b)". The name
            // is printed only when a primary or foreign key has one, hence "PK(id)" for an unnamed
            // key.
            std::string columns;
            for (const auto& r : c->children)
                if (r->kind == COLUMN) columns += (columns.empty() ? "" : ",") + r->name;
            if (c->kind == PRIMARY_KEY) keys += " PK" + (c->hasName() ? " " + c->name : "");
            if (c->kind == INDEX) keys += " IX " + c->name;
            if (c->kind == FOREIGN_KEY) keys += " FK" + (c->hasName() ? " " + c->name : "");
            keys += "(" + columns + ")";
            if (c->kind == FOREIGN_KEY)
                keys += "->" + *textOfKind(c.get(), REFERENCED_TABLE) + " " +
                        *textOfKind(c.get(), DELETE_RULE);
        }
        out += "]" + keys + "\n";
    }
    return out;
}

// What one run leaves behind: the summary() of its tree and the text of its log, without carriage
// returns.
struct Parsed {
    std::string tables;
    std::string log;
};

// Writes the script to disk, parses it into a new tree and returns the summary with the log. The
// calls in these tests all leave server at 2, whatever dialect a case names.
Parsed parse(const std::string& script, ScriptGrammar grammar, std::uint32_t server = 2) {
    fs::path dir = zdm::test::testTempDir("today");
    fs::create_directories(dir);
    fs::path path = dir / "script.sql";
    std::ofstream(path, std::ios::binary) << script;
    auto root = newSchemaRoot();
    ReverseLog run_log;
    parseScript(root.get(), path.string(), server, run_log, grammar);
    // The log has to be closed before it is read back below, so that everything written to it is
    // in the file.
    run_log.close();
    // Sorting comes before the summary, so expected strings follow the order of the sorted tree
    // and not always that of the script: an index created before the primary key is still listed
    // after it.
    sortSchemaTree(root.get());
    // The log file lies in the same directory as the script.
    std::string raw = readWholeFile((dir / "zdmreeng.err").string()), log;
    // Dropping carriage returns lets the expected log texts use a plain \n whichever line ends the
    // log was written with.
    for (char c : raw)
        if (c != '\r') log.push_back(c);
    return {summary(root.get()), log};
}

// The dialect only labels a failure; it is not passed to the parser, so every construct has to be
// read without a hint about where the script came from.
struct Case {
    const char* what;
    const char* dialect;
    std::string script;
    std::string extended; // the tables the extended grammar reads
    std::string strict;   // and the strict grammar ("" when it loses them all)
};

// Runs each script under both grammars. A form that the strict grammar starts or stops reading
// fails here just like a change in the extended one.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialect) + ": " + c.what);
        Parsed extended = parse(c.script, ScriptGrammar::Extended);
        EXPECT_EQ(extended.tables, c.extended);
        // Only syntax errors are ruled out, not every entry, because the extended grammar may log
        // a statement it deliberately reads past.
        EXPECT_EQ(extended.log.find("SYNTAX"), std::string::npos) << extended.log;
        Parsed strict = parse(c.script, ScriptGrammar::Strict);
        EXPECT_EQ(strict.tables, c.strict);
        // Whatever the strict grammar loses is in its log.
        if (c.strict.empty()) {
            // Applies only to cases where strict reads no table at all. Where it reads some of the
            // tables, the comparison above is the whole check.
            EXPECT_FALSE(strict.log.empty());
        }
    }
}

} // namespace

// The identity takes the place of NOT NULL in the qualifier and its seed is set off by a blank:
// both "NOT NULL IDENTITY(1,1)" and "identity(1,1) not null" give "IDENTITY (1,1)". A column that
// says nothing about nulls comes out as NULL.
TEST(TodaysScripts, IdentityColumns) {
    runCases({
        {"IDENTITY without seed", "SQL Anywhere",
         "create table t (id bigint IDENTITY NOT NULL, primary key (id));\n",
         "t[id BIGINT IDENTITY] PK(id)\n", ""},
        {"IDENTITY without seed", "Sybase", "create table t (id numeric(10,0) identity, a int);\n",
         "t[id NUMERIC(10,0) IDENTITY, a INT NULL]\n", ""},
        {"NOT NULL IDENTITY(1,1)", "SQL Server",
         "CREATE TABLE [t] ([id] [int] NOT NULL IDENTITY(1,1), [a] int)\nGO\n",
         "t[id INT IDENTITY (1,1), a INT NULL]\n", ""},
        {"IDENTITY(1,1) NOT NULL stays the grammar's form", "SQL Server",
         "create table t (id int identity(1,1) not null);\n", "t[id INT IDENTITY (1,1)]\n",
         "t[id INT IDENTITY (1,1)]\n"},
    });
}

// Here only GO ends a batch, so the extended grammar must find the start of each statement inside
// it. The brackets, the dbo prefix, ASC and DESC, the WITH options and the filegroups leave no
// trace in the summary, and a UNIQUE constraint appears as an index, as in "IX AK_b(b)".
TEST(TodaysScripts, GeneratedSqlServerScripts) {
    runCases({
        {"several statements in one batch", "SQL Server",
         "SET ANSI_NULLS ON\nSET QUOTED_IDENTIFIER ON\n"
         "IF (OBJECT_ID('dbo.t') IS NOT NULL) DROP TABLE dbo.t\n"
         "CREATE TABLE dbo.t (a int)\nCREATE TABLE dbo.u (b int)\nGO\n",
         "t[a INT NULL]\nu[b INT NULL]\n", ""},
        {"key with ASC, options and filegroup", "SQL Server",
         "CREATE TABLE [dbo].[t]( [id] [int] NOT NULL, [b] [int] NULL, CONSTRAINT [PK_t] "
         "PRIMARY KEY CLUSTERED ( [id] ASC )WITH (PAD_INDEX = OFF, STATISTICS_NORECOMPUTE = "
         "OFF, IGNORE_DUP_KEY = OFF) ON [PRIMARY], CONSTRAINT [AK_b] UNIQUE NONCLUSTERED ([b] "
         "DESC) WITH (FILLFACTOR = 90) ON [PRIMARY] ) ON [PRIMARY]\nGO\n",
         "t[id INT NOT NULL, b INT NULL] PK PK_t(id) IX AK_b(b)\n", ""},
        {"statements after a table in its batch", "SQL Server",
         "CREATE TABLE t (a int) ON [PRIMARY]\nALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a)\n"
         "CREATE INDEX i ON t (a)\nGO\n",
         "t[a INT NULL] PK pk(a) IX i(a)\n", "t[a INT NULL]\n"},
        {"ALTER TABLE key with ASC", "SQL Server",
         "CREATE TABLE t (id int NOT NULL)\nGO\nALTER TABLE [dbo].[t] ADD CONSTRAINT [PK_t] "
         "PRIMARY KEY CLUSTERED ([id] DESC) WITH (ONLINE = OFF) ON [PRIMARY]\nGO\n",
         "t[id INT NOT NULL] PK PK_t(id)\n", "t[id INT NOT NULL]\n"},
    });
}

// A key written on a column becomes a table key listing that one column, and named only when
// CONSTRAINT gives it a name. It does not change the column's qualifier: "id int primary key"
// stays "INT NULL". A key clause may stand before the column it names, so its columns can't be
// required to exist yet when the clause is read.
TEST(TodaysScripts, KeysOnColumns) {
    runCases({
        {"key after the type", "SQLite", "create table t (id int primary key, b int);\n",
         "t[id INT NULL, b INT NULL] PK(id)\n", ""},
        {"key after NOT NULL", "SQL Server", "create table t (id int not null primary key);\n",
         "t[id INT NOT NULL] PK(id)\n", ""},
        {"key after AUTO_INCREMENT", "MySQL",
         "create table t (id int auto_increment primary key, b int);\n",
         "t[id INT NULL, b INT NULL] PK(id)\n", ""},
        {"SERIAL key", "PostgreSQL", "create table t (id serial primary key, b text);\n",
         "t[id SERIAL NULL, b TEXT NULL] PK(id)\n", ""},
        {"key with AUTOINCREMENT after it", "SQLite",
         "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, b TEXT);\n",
         "t[id INTEGER NOT NULL, b TEXT NULL] PK(id)\n", ""},
        {"named key on a column", "Oracle",
         "create table t (id number(10) constraint t_pk primary key, b varchar2(5));\n",
         "t[id NUMBER(10) NULL, b VARCHAR2(5) NULL] PK t_pk(id)\n", ""},
        {"a column after a key clause", "MySQL",
         "create table t (a int, primary key (a), b int);\n", "t[a INT NULL, b INT NULL] PK(a)\n",
         ""},
        {"a key before the columns", "SQLite", "create table t (primary key (a), a int);\n",
         "t[a INT NULL] PK(a)\n", ""},
        {"a key clause without the comma before it", "SQL Server",
         "create table t (id bigint not null, b int default null null primary key clustered "
         "( [id] asc ) with (pad_index = off) on [primary]);\n",
         "t[id BIGINT NOT NULL, b INT NULL DEFAULT NULL] PK(id)\n", ""},
        {"a named key clause without the comma before it", "SQL Anywhere",
         "create table t (id bigint not null, b int null constraint t_pk primary key clustered "
         "(id))\ngo\n",
         "t[id BIGINT NOT NULL, b INT NULL] PK t_pk(id)\n", ""},
    });
}

// The name after CONSTRAINT wins over the index name after FOREIGN KEY: "CONSTRAINT x FOREIGN KEY
// fk_a" gives x, and fk_a is used only when it stands alone. Without an ON DELETE clause the rule
// is RESTRICT. The last case refers to a table p that its script never creates, and the key is
// kept all the same.
TEST(TodaysScripts, ForeignKeys) {
    runCases({
        {"index name between KEY and the columns", "MySQL",
         "create table p (id int, primary key (id));\n"
         "create table t (a int, FOREIGN KEY fk_a (a) REFERENCES p (id));\n",
         "p[id INT NULL] PK(id)\nt[a INT NULL] FK fk_a(a)->p RESTRICT\n",
         "p[id INT NULL] PK(id)\n"},
        {"constraint name and index name", "MySQL",
         "create table p (id int, primary key (id));\n"
         "create table t (a int, CONSTRAINT x FOREIGN KEY fk_a (a) REFERENCES p (id) ON DELETE "
         "CASCADE);\n",
         "p[id INT NULL] PK(id)\nt[a INT NULL] FK x(a)->p CASCADE\n", "p[id INT NULL] PK(id)\n"},
        {"ENABLE after a table constraint", "Oracle",
         "create table p (id number, constraint p_pk primary key (id) enable);\n"
         "create table t (a number, constraint fk foreign key (a) references p (id) enable);\n",
         "p[id NUMBER NULL] PK p_pk(id)\nt[a NUMBER NULL] FK fk(a)->p RESTRICT\n", ""},
        {"ALTER TABLE with the index name", "MySQL",
         "create table t (a int);\nalter table t add constraint c foreign key i (a) "
         "references p (id);\n",
         "t[a INT NULL] FK c(a)->p RESTRICT\n", "t[a INT NULL]\n"},
    });
}

// A * for the precision is read as 38, so NUMBER(*,0) becomes NUMBER(38,0). The SQL*Plus lines
// have no terminator: the strict grammar takes them as the first words of the statement that ends
// at the ";" of CREATE TABLE and loses the table with them.
TEST(TodaysScripts, OracleScripts) {
    runCases({
        {"NUMBER(*,s)", "Oracle", "create table t (a NUMBER(*,0), b number(*));\n",
         "t[a NUMBER(38,0) NULL, b NUMBER(38) NULL]\n", ""},
        {"SQL*Plus lines without terminator", "Oracle",
         "SET DEFINE OFF\nSPOOL x.log\n@@other.sql\nREM a remark\nPROMPT creating t\n"
         "WHENEVER SQLERROR EXIT\ncreate table t (a int);\nexit\n",
         "t[a INT NULL]\n", ""},
        {"a slash on its own line", "Oracle",
         "create table t (a int)\n/\ncreate table u (b int)\n/\n", "t[a INT NULL]\nu[b INT NULL]\n",
         "t[a INT NULL]\nu[b INT NULL]\n"},
    });
}

// The length of a SET is that of all its values joined by commas, here 60 + 1 + 60 = 121. The type
// has no blank in it, so it is a single word of more than 100 characters, which is what makes the
// strict grammar drop the table. The last case also has a comma before the closing parenthesis,
// which adds no column.
TEST(TodaysScripts, MySqlScripts) {
    runCases({
        {"# comments", "MySQL", "# Table t\ncreate table t ( # its columns\n a int);\n#\n",
         "t[a INT NULL]\n", ""},
        {"COMMENT'text' without a blank", "MySQL",
         "create table t (a int COMMENT'the key', b int);\n", "t[a INT NULL, b INT NULL]\n", ""},
        {"a value list longer than 100 characters", "MySQL",
         "create table t (a set('" + std::string(60, 'a') + "','" + std::string(60, 'b') +
             "'), b int);\n",
         "t[a SET(121) NULL, b INT NULL]\n", ""},
        {"block comments", "MySQL",
         "/*!40101 SET NAMES utf8 */;\n/* Table t */\ncreate table t (a int /* key */);\n",
         "t[a INT NULL]\n", ""},
        {"DEFAULT(value) without a blank", "SQL Server",
         "create table t (a char(3) NOT NULL DEFAULT('USA'), b int,)\nGO\n",
         "t[a CHAR(3) NOT NULL DEFAULT ('USA'), b INT NULL]\n", ""},
    });
}

// An ENUM is as long as its longest value, so 'G', 'PG' and 'NC-17' give ENUM(5). User types lose
// their schema prefix and come out in upper case, while tables keep the spelling of their CREATE
// TABLE. When ALTER TABLE writes X_USER, the extended grammar adds the key to x_user, whereas the
// strict one makes a second, empty table for it.
TEST(TodaysScripts, PostgreSqlScripts) {
    runCases({
        {"casts in defaults", "PostgreSQL",
         "create table t (a character varying(10) DEFAULT NULL::character varying, b text "
         "DEFAULT 'x'::text);\n",
         "t[a CHARACTER VARYING(10) NULL DEFAULT NULL::CHARACTER VARYING, b TEXT NULL DEFAULT "
         "'X'::TEXT]\n",
         ""},
        {"enumeration and domain types", "PostgreSQL",
         "CREATE TYPE public.mpaa_rating AS ENUM ('G', 'PG', 'NC-17');\n"
         "CREATE DOMAIN public.year AS integer CONSTRAINT year_check CHECK (VALUE >= 1901);\n",
         "type MPAA_RATING=ENUM(5)\ntype YEAR=INTEGER\n", ""},
        {"partitions have their parent's columns", "PostgreSQL",
         "create table p (a int, b int);\ncreate table p1 (CHECK (a > 0)) INHERITS (p);\n",
         "p[a INT NULL, b INT NULL]\np1[a INT NULL, b INT NULL]\n", "p[a INT NULL, b INT NULL]\n"},
        {"ALTER TABLE names a table in another letter case", "PostgreSQL",
         "create table x_user (id int);\nalter table X_USER add primary key (id);\n",
         "x_user[id INT NULL] PK(id)\n", "x_user[id INT NULL]\nX_USER[] PK(id)\n"},
    });
}

TEST(TodaysScripts, SqliteScripts) {
    // In the strict grammar the slash ends the statement even inside the parentheses, so the
    // CREATE TABLE is cut at "(10 /".
    runCases({
        {"a division inside a default", "SQLite",
         "create table t (a int default (10 / 2), b int);\n",
         "t[a INT NULL DEFAULT (10 / 2), b INT NULL]\n", ""},
    });
    // A virtual table is read past, and the log says why.
    Parsed p = parse("CREATE VIRTUAL TABLE f USING fts4(a, b);\ncreate table t (a int);\n",
                     ScriptGrammar::Extended);
    EXPECT_EQ(p.tables, "t[a INT NULL]\n");
    // The whole log is compared, including the two line feeds before the entry, so this also shows
    // that the table after it logs nothing.
    EXPECT_EQ(p.log, "\n\nSTATEMENT LEFT OUT (a virtual table, no table of its own): CREATE "
                     "VIRTUAL TABLE f USING fts4(a, b);\n");
}

TEST(TodaysScripts, CreateTableFillsTheTableEarlierStatementsNamed) {
    // An index and keys written before their table's CREATE TABLE (a schema built in steps).
    const std::string script = "create index ix_b on t (b);\n"
                               "alter table t add constraint pk_t primary key (a);\n"
                               "create table p (id int, primary key (id));\n"
                               "alter table t add constraint fk_t foreign key (b) references p;\n"
                               "create table t (a int not null, b int);\n";
    Parsed extended = parse(script, ScriptGrammar::Extended);
    // The index statement is the first to name t, so t stands before p although its CREATE TABLE
    // comes last. The reference to p has no column list and is still kept.
    EXPECT_EQ(extended.tables, "t[a INT NOT NULL, b INT NULL] PK pk_t(a) IX ix_b(b) FK fk_t(b)->p "
                               "RESTRICT\np[id INT NULL] PK(id)\n");
    // Naming a table ahead of its definition is no error as long as the definition follows.
    EXPECT_EQ(extended.log, "");
    // The strict grammar makes a second table and keeps the first one empty.
    EXPECT_EQ(parse(script, ScriptGrammar::Strict).tables,
              "t[] PK pk_t(a) IX ix_b(b) FK fk_t(b)->p RESTRICT\np[id INT NULL] PK(id)\n"
              "t[a INT NOT NULL, b INT NULL]\n");
    // A CREATE TABLE that fails leaves the table as the earlier statements made it.
    Parsed failed = parse("create index ix_b on t (b);\ncreate table t (a int foo);\n"
                          "create table t (b int);\n",
                          ScriptGrammar::Extended);
    // The index made by the first statement outlives the failed CREATE TABLE, and the second
    // CREATE TABLE fills the same table instead of adding another.
    EXPECT_EQ(failed.tables, "t[b INT NULL] IX ix_b(b)\n");
    // The ## in a logged statement stands just before the word at which reading failed, here foo.
    EXPECT_NE(failed.log.find("CREATE TABLE t (a int ##  foo);"), std::string::npos) << failed.log;
}

TEST(TodaysScripts, LogNamesWhatIsLeftOut) {
    // A second primary key, on a column or not, stays an error.
    Parsed second =
        parse("create table t (a int primary key, b int primary key);\n", ScriptGrammar::Extended);
    // The error costs the whole table, not only its second key.
    EXPECT_EQ(second.tables, "");
    EXPECT_NE(second.log.find("CREATE TABLE t (a int primary key, b int ##  primary key);"),
              std::string::npos)
        << second.log;
    // The heading of a failed ALTER TABLE ... ADD FOREIGN KEY keeps the key's name.
    Parsed fk = parse("alter table t add foreign key fk1 (a) references;\n", ScriptGrammar::Strict);
    // The statement breaks off after REFERENCES, where a table name has to follow, so the mark
    // stands right before the ";".
    EXPECT_NE(fk.log.find("ALTER TABLE t (ADD) FOREIGN KEY fk1 (a) references ## ;"),
              std::string::npos)
        << fk.log;
    // A table whose CREATE TABLE failed is named when a later statement adds to it.
    for (ScriptGrammar grammar : {ScriptGrammar::Extended, ScriptGrammar::Strict}) {
        Parsed lost = parse("create table t (a int foo);\ncreate index i on t (a);\n"
                            "alter table t add primary key (a);\n",
                            grammar);
        // The failed CREATE TABLE adds nothing; t exists only because the index and the key name
        // it, so it has both of them but no columns.
        EXPECT_EQ(lost.tables, "t[] PK(a) IX i(a)\n");
        // The message quotes the first statement that names the table, here the CREATE INDEX.
        EXPECT_NE(lost.log.find("TABLE t HAS NO DEFINITION: its CREATE TABLE failed (see above), "
                                "so the table stays empty; this statement names it: create "
                                "index i on t (a);"),
                  std::string::npos)
            << lost.log;
        // The inner find gives the first hit and the outer one searches from the next character
        // on, so npos means that the ALTER TABLE, which names t too, added no second message. Were
        // there no hit at all, npos + 1 would wrap to 0 and this check would pass as well, so it
        // relies on the one above.
        EXPECT_EQ(lost.log.find("HAS NO DEFINITION", lost.log.find("HAS NO DEFINITION") + 1),
                  std::string::npos); // once per table
    }
    // The strict grammar names a statement an over-long word spoilt.
    Parsed spoilt =
        parse("create table t (a " + std::string(120, 'x') + ");\n", ScriptGrammar::Strict);
    EXPECT_EQ(spoilt.tables, "");
    // Only the start of the statement is matched, enough to tell which statement was lost. The
    // word that spoils it is 122 characters long, the 120 letters and ");".
    EXPECT_NE(spoilt.log.find("STATEMENT LEFT OUT, A WORD IS LONGER THAN 100 CHARACTERS: create "
                              "table t (a xxxx"),
              std::string::npos)
        << spoilt.log;
}

TEST(TodaysScripts, NamesMatchWithoutLetterCase) {
    // PostgreSQL folds unquoted names: REFERENCES X_USER finds x_user, PRIMARY KEY (ID) its id.
    fs::path dir = zdm::test::testTempDir("fold");
    fs::create_directories(dir);
    fs::path path = dir / "fold.sql";
    // As a temporary, the stream is closed at the end of this statement, before the script is read
    // below.
    std::ofstream(path, std::ios::binary)
        << "create table x_user (id int, primary key (ID));\n"
           "create table t (a int, user_id int, primary key (A), foreign key (USER_ID) "
           "references X_USER (ID));\n";
    // Pairs each grammar with the number of relationships it should find.
    for (auto [grammar, relationships] :
         {std::pair{ScriptGrammar::Extended, 1}, std::pair{ScriptGrammar::Strict, 0}}) {
        // Each grammar gets a cleared model of its own, so nothing found in the first pass can
        // count in the second.
        Model model;
        model.clearModel();
        // Unlike parse(), which stops at the schema tree, this goes on to fill a Model, and the
        // counts come from the summary of that run.
        ScriptRunSummary summary = reverseEngineerScript(model, path.string(), 2, grammar);
        EXPECT_EQ(summary.relationships, relationships);
        EXPECT_EQ(summary.log_entries, relationships == 1 ? 0 : 2); // the FK and x_user's key
    }
}

// Types are reduced to a smaller set: a DATETIME from hour to second becomes TIME, one from year
// to day DATE, and an interval from hour to minute INTERVAL DAY TO SECOND. A column without a type
// gets UNKNOWN. In quoted names a doubled closing mark stands for one, so [y]]z] is y]z, while an
// opening bracket inside is an ordinary character, so [[w] is [w.
TEST(TodaysScripts, MoreDialects) {
    runCases({
        {"defaults of two words, binary texts", "DB2",
         "create table t (a timestamp not null with default current timestamp, b timestamp "
         "default current timestamp, c varchar(10) for bit data);\n",
         "t[a TIMESTAMP NOT NULL WITH DEFAULT, b TIMESTAMP NULL DEFAULT CURRENT TIMESTAMP, c "
         "VARCHAR(10) NULL]\n",
         ""},
        {"generated column without GENERATED ALWAYS", "MySQL",
         "create table t (a int, b int AS (a * 2) STORED, c int);\n",
         "t[a INT NULL, b INT NULL, c INT NULL]\n", ""},
        {"columns without a type", "SQLite", "CREATE TABLE t (a PRIMARY KEY, b, c NOT NULL);\n",
         "t[a UNKNOWN NULL, b UNKNOWN NULL, c UNKNOWN NOT NULL] PK(a)\n", ""},
        {"partitions of a table", "PostgreSQL",
         "create table p (a int, b int) partition by range (a);\n"
         "create table p1 partition of p for values from (1) to (10);\n",
         "p[a INT NULL, b INT NULL]\np1[a INT NULL, b INT NULL]\n", "p[a INT NULL, b INT NULL]\n"},
        {"a table created in a BEGIN ... END block", "SQL Server",
         "IF NOT EXISTS (SELECT * FROM sys.objects WHERE name = 't') BEGIN CREATE TABLE "
         "[dbo].[t] ([a] [int] NULL) END\nGO\n",
         "t[a INT NULL]\n", ""},
        {"date and time ranges and long texts", "Informix",
         "create table t (a datetime year to fraction(3), b datetime hour to second, c datetime "
         "year to day, d interval day to second, e interval hour(2) to minute, f interval year(4) "
         "to month, g lvarchar(300) not null, h serial8, i int8, j boolean, k text, l byte);\n",
         "t[a DATETIME NULL, b TIME NULL, c DATE NULL, d INTERVAL DAY TO SECOND NULL, e INTERVAL "
         "DAY TO SECOND NULL, f INTERVAL YEAR(4) TO MONTH NULL, g VARCHAR(300) NOT NULL, h SERIAL8 "
         "NULL, i INT8 NULL, j BOOLEAN NULL, k TEXT NULL, l BYTE NULL]\n",
         ""},
        {"quoted names holding a semicolon or doubled quotes", "PostgreSQL",
         "create table \"a;b\" (\"say \"\"hi\"\"\" int, \"x;\" int);\n"
         "create table [y]]z] ([[w] int, `q``r` int);\n",
         "a;b[say \"hi\" INT NULL, x; INT NULL]\ny]z[[w INT NULL, q`r INT NULL]\n", ""},
        {"temporary tables are no part of the schema", "SQL Server",
         "create table #tmp (a int);\ncreate table t (a int);\n", "t[a INT NULL]\n",
         "#tmp[a INT NULL]\nt[a INT NULL]\n"},
    });
}

// Storage clauses, ENABLE and the owner before a table name are read and dropped: "S"."T" is
// listed as T. A foreign key written on a column takes that column as its list and has no name,
// hence "FK(a)->p". In the last two cases p is not created by the script, and the key is still
// recorded.
TEST(TodaysScripts, ExportsOfDatabaseTools) {
    runCases({
        {"index options of an export", "Oracle",
         "CREATE TABLE \"S\".\"T\" (\"ID\" NUMBER(*,0) NOT NULL ENABLE, CONSTRAINT \"PK\" "
         "PRIMARY KEY (\"ID\") USING INDEX PCTFREE 10 INITRANS 2 MAXTRANS 255 COMPUTE "
         "STATISTICS STORAGE(INITIAL 65536 NEXT 1048576) TABLESPACE \"USERS\" ENABLE) SEGMENT "
         "CREATION IMMEDIATE NOCOMPRESS LOGGING;\n",
         "T[ID NUMBER(38,0) NOT NULL] PK PK(ID)\n", ""},
        {"NOT NULL FOREIGN KEY with ordered columns", "SQL Anywhere",
         "CREATE TABLE \"DBA\".\"t\" (\"a\" integer NOT NULL, PRIMARY KEY (\"a\" ASC));\n"
         "ALTER TABLE \"DBA\".\"t\" ADD NOT NULL FOREIGN KEY \"fk\" (\"a\" ASC) REFERENCES "
         "\"DBA\".\"p\" (\"id\");\n",
         "t[a INTEGER NOT NULL] PK(a) FK fk(a)->p RESTRICT\n", ""},
        {"FOREIGN KEY REFERENCES on a column", "SQL Server",
         "CREATE TABLE [t] ([a] [int] NOT NULL FOREIGN KEY REFERENCES [p] ([id]), [b] int)\nGO\n",
         "t[a INT NOT NULL, b INT NULL] FK(a)->p RESTRICT\n", ""},
    });
}
