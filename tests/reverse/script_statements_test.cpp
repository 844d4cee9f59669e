/*
 * Hands statement texts straight to parseStatement and compares the resulting schema tree and log
 * with what each table row expects. The rows go through runCases into parseTexts, which gives each
 * row a new tree, a new log and one ParseState shared by its statements, so a later statement can
 * build on an earlier one while rows stay apart. Neither the sort nor the resolve step runs: nodes
 * stand in the order in which they were added, and a foreign key may name a table that does not
 * exist.
 */
#include "tree_dump.h"
#include "zdm/reverse_log.h"
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zdm;
using zdm::test::dumpTree;
using zdm::test::readWholeFile;

namespace {

// The folder is made when it is missing but not emptied; parseTexts puts a new log over the old
// one each time.
std::string tempDir() {
    auto dir = zdm::test::testTempDir("statements");
    std::filesystem::create_directories(dir);
    return dir.string();
}

struct Result {
    std::string tree;
    std::string log;
};

// Parses statement texts (already joined as the reader joins them) and returns the tree
// and the log with "\n" line ends.
Result parseTexts(const std::vector<std::string>& statements,
                  ScriptGrammar grammar = ScriptGrammar::Extended) {
    std::string path = tempDir() + "/statements.err";
    ReverseLog log;
    EXPECT_TRUE(log.open(path));
    auto root = newSchemaRoot();
    // Holds the grammar, which has to be set before the first statement, and the counts of
    // statements read past. Those counts reach the log through logStatementsReadPast, which is not
    // called here, so a statement that is only counted leaves the log empty.
    ParseState state(log);
    state.grammar = grammar;
    for (const std::string& s : statements)
        parseStatement(root.get(), s, log, state);
    // Until the close, the path may still hold the log of the row before, so the file is read only
    // after it.
    log.close();
    std::string raw = readWholeFile(path), text;
    // Drops a "\r" only when "\n" follows, so a lone "\r" stays and shows up in the comparison.
    // The test of i + 1 covers a "\r" that is the last byte.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        text.push_back(raw[i]);
    }
    return {dumpTree(root.get()), text};
}

// Builds the log text of one syntax error. The argument repeats the statement with "##" where the
// parser stopped; its head is written by the parser in capitals, the rest stands as in the script.
// Two errors in one row are two calls joined with "+".
std::string syntax(const std::string& heading_and_text) {
    return "\n\nSYNTAX CHECK ERROR AT COMMAND:\n" + heading_and_text + "\n";
}

// Each text in statements is one call of parseStatement. An empty tree means that no table or type
// is left, an empty log that nothing was written. The grammar comes last and has a default, so
// rows for the extended grammar can leave it out.
struct Case {
    const char* what;
    std::vector<std::string> statements;
    std::string tree;
    std::string log;
    ScriptGrammar grammar = ScriptGrammar::Extended;
};

constexpr ScriptGrammar kStrict = ScriptGrammar::Strict;

// EXPECT lets the remaining rows run after a failure, and what names the failing row. Tree and log
// are compared whole, so an extra node or an unexpected entry fails the row too.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Result r = parseTexts(c.statements, c.grammar);
        EXPECT_EQ(r.tree, c.tree) << c.what;
        EXPECT_EQ(r.log, c.log) << c.what;
    }
}

} // namespace

// The owner is dropped and brackets are taken off, so [dbo].[Order Details] becomes Order Details.
// Types are written in capitals, a column that says nothing about nulls gets QUALIFIER NULL, and
// text after the closing bracket of the table is ignored. Two CREATE TABLE statements with one
// name give two tables, not a merged one. The word constraint opens a clause only when one
// follows: in "(constraint int)" it is the name of a column.
TEST(ScriptStatements, CreateTable) {
    // A foreign key without a delete clause gets DELETE_RULE RESTRICT. The update clause is read
    // but leaves no node, whether it comes before or after the delete clause: "on delete no action
    // on update cascade" gives only DELETE_RULE NO. Referenced columns are children of
    // REFERENCED_TABLE, one level deeper than the key's own: for fk_c, b stands under the key and
    // x under p.
    runCases({
        {"columns and a primary key",
         {"create table t (a int, b varchar(10) not null, primary key (a));"},
         "TABLE t\n"
         "  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  COLUMN b\n    DATA_TYPE VARCHAR(10)\n    QUALIFIER NOT NULL\n"
         "  PRIMARY_KEY\n    COLUMN a\n",
         ""},
        {"owner and brackets",
         {"CREATE TABLE [dbo].[Order Details] ( [OrderID] int NOT NULL ) GO"},
         "TABLE Order Details\n  COLUMN OrderID\n    DATA_TYPE INT\n    QUALIFIER NOT NULL\n",
         ""},
        {"empty table", {"create table e ();"}, "TABLE e\n", ""},
        {"if not exists",
         {"CREATE TABLE IF NOT EXISTS e ();", "create index if not exists i on e (a);"},
         "TABLE e\n  INDEX i\n    QUALIFIER NON UNIQUE\n    INDEX_STRUCTURE BTREE\n"
         "    COLUMN a\n      QUALIFIER ASC\n",
         ""},
        {"trailing text ignored",
         {"create table t (a int) tablespace users;"},
         "TABLE t\n  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n",
         ""},
        {"enable skipped",
         {"create table t (a number(5) not null enable, b date);"},
         "TABLE t\n  COLUMN a\n    DATA_TYPE NUMBER(5)\n    QUALIFIER NOT NULL\n"
         "  COLUMN b\n    DATA_TYPE DATE\n    QUALIFIER NULL\n",
         ""},
        {"named foreign key clause with rules",
         {"create table c (a int, b int, foreign key f1 (a) references p, "
          "foreign key f2 (b) references q on delete set null, "
          "foreign key f3 (a, b) references r on delete cascade);"},
         "TABLE c\n"
         "  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  COLUMN b\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  FOREIGN_KEY f1\n    COLUMN a\n    REFERENCED_TABLE p\n    DELETE_RULE RESTRICT\n"
         "  FOREIGN_KEY f2\n    COLUMN b\n    REFERENCED_TABLE q\n    DELETE_RULE SET NULL\n"
         "  FOREIGN_KEY f3\n    COLUMN a\n    COLUMN b\n    REFERENCED_TABLE r\n"
         "    DELETE_RULE CASCADE\n",
         ""},
        {"named key clauses and referenced columns",
         {"CREATE TABLE c (a INT NOT NULL, b INT, CONSTRAINT pk_c PRIMARY KEY CLUSTERED (a), "
          "CONSTRAINT fk_c FOREIGN KEY (b) REFERENCES p (x) ON DELETE CASCADE, "
          "FOREIGN KEY (a) REFERENCES q);"},
         "TABLE c\n"
         "  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NOT NULL\n"
         "  COLUMN b\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  PRIMARY_KEY pk_c\n    COLUMN a\n"
         "  FOREIGN_KEY fk_c\n    COLUMN b\n    REFERENCED_TABLE p\n      COLUMN x\n"
         "    DELETE_RULE CASCADE\n"
         "  FOREIGN_KEY\n    COLUMN a\n    REFERENCED_TABLE q\n    DELETE_RULE RESTRICT\n",
         ""},
        {"no action and update rules",
         {"create table t (a int, b int, "
          "foreign key (a) references p (a) on delete no action on update cascade, "
          "foreign key (b) references q on update no action on delete set default);"},
         "TABLE t\n"
         "  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  COLUMN b\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  FOREIGN_KEY\n    COLUMN a\n    REFERENCED_TABLE p\n      COLUMN a\n"
         "    DELETE_RULE NO\n"
         "  FOREIGN_KEY\n    COLUMN b\n    REFERENCED_TABLE q\n    DELETE_RULE SET NULL\n",
         ""},
        {"a column named constraint stays a column",
         {"create table t (constraint int);"},
         "TABLE t\n  COLUMN constraint\n    DATA_TYPE INT\n    QUALIFIER NULL\n",
         ""},
        {"same name twice gives two tables",
         {"create table t (a int);", "create table t (b int);"},
         "TABLE t\n  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "TABLE t\n  COLUMN b\n    DATA_TYPE INT\n    QUALIFIER NULL\n",
         ""},
        {"identity keeps no not null",
         {"create table t (a int identity(1,1) not null);"},
         "TABLE t\n  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER IDENTITY (1,1)\n",
         ""},
        {"long not null",
         {"create table t (a long not null);"},
         "TABLE t\n  COLUMN a\n    DATA_TYPE LONG NOT\n    QUALIFIER NULL\n",
         ""},
    });
}

// One error takes the whole table out of the tree, with the columns read before it, but leaves the
// tables of earlier statements. "##" shows how far the reading came: in "a int primary key" the
// strict grammar takes "a int" and stops at the key. In the unfinished table the text ends where
// the next column should begin, so the mark is the last thing in the entry.
TEST(ScriptStatements, CreateTableErrors) {
    // The rows with kStrict hold forms that the strict grammar refuses, such as a key before the
    // first column or a column after a key clause. The rows without it run under the extended
    // grammar and show what is an error there too: a second primary key, a missing table name, or
    // a word as the size of an int.
    runCases({
        {"key before the first column",
         {"create table t (primary key (a), a int);"},
         "",
         syntax("CREATE TABLE t ( ## primary key (a), a int);"),
         kStrict},
        {"column after a key clause",
         {"create table t (a int, primary key (a), b int);"},
         "",
         syntax("CREATE TABLE t (a int, primary key (a), ##  b int);"),
         kStrict},
        {"second primary key",
         {"create table t (a int, primary key (a), primary key (a));"},
         "",
         syntax("CREATE TABLE t (a int, primary key (a), ##  primary key (a));")},
        {"key written on the column",
         {"create table t (a int primary key);"},
         "",
         syntax("CREATE TABLE t (a int ##  primary key);"),
         kStrict},
        {"identity after not null",
         {"create table t (a int not null identity(1,1));"},
         "",
         syntax("CREATE TABLE t (a int not null ##  identity(1,1));"),
         kStrict},
        {"no table name", {"create table (a int);"}, "", syntax("CREATE TABLE  ## (a int);")},
        {"word in parentheses after a plain type",
         {"create table t (a int(x));"},
         "",
         syntax("CREATE TABLE t (a int ## (x));")},
        {"other constraint clauses",
         {"create table t (a int, constraint fk foreign (a));"},
         "",
         syntax("CREATE TABLE t (a int, constraint fk ##  foreign (a));")},
        {"update rule without a word",
         {"create table t (a int, foreign key (a) references p on update);"},
         "",
         syntax("CREATE TABLE t (a int, foreign key (a) references p on  ## update);")},
        {"unfinished", {"create table t (a int,"}, "", syntax("CREATE TABLE t (a int, ## ")},
        {"failed table leaves the earlier ones",
         {"create table ok (a int);", "create table bad (a int foo);"},
         "TABLE ok\n  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n",
         syntax("CREATE TABLE bad (a int ##  foo);")},
    });
}

namespace {

// Gives the dump of one column: its own line two blanks deep, its children four. The last argument
// carries nullability and default together, as in "NOT NULL DEFAULT 0".
std::string column(const std::string& name, const std::string& type, const std::string& text) {
    return "  COLUMN " + name + "\n    DATA_TYPE " + type + "\n    QUALIFIER " + text + "\n";
}

// An entry of columns is a name, or a name and its order with a blank between. "title DESC" is
// split at the blank into COLUMN title and QUALIFIER DESC; "title" alone gets ASC, which the
// parser fills in when no order is written. The helper therefore serves only column names without
// blanks.
std::string index(const std::string& name, const std::string& qualifier,
                  const std::string& structure, const std::vector<std::string>& columns) {
    std::string out = "  INDEX " + name + "\n    QUALIFIER " + qualifier +
                      "\n    INDEX_STRUCTURE " + structure + "\n";
    for (const std::string& c : columns)
        out += "    COLUMN " + c.substr(0, c.find(' ')) + "\n      QUALIFIER " +
               (c.find(' ') == std::string::npos ? "ASC" : c.substr(c.find(' ') + 1)) + "\n";
    return out;
}

// An empty name or parent_column stands for a part that the statement leaves out: the first gives
// a bare FOREIGN_KEY without a trailing blank, the second drops the line of the parent's column.
// That line is six blanks deep because it is a child of REFERENCED_TABLE. Inside this function the
// parameter column hides the helper of the same name.
std::string foreignKey(const std::string& name, const std::string& column,
                       const std::string& parent, const std::string& parent_column,
                       const std::string& rule) {
    return "  FOREIGN_KEY" + (name.empty() ? "" : " " + name) + "\n    COLUMN " + column +
           "\n    REFERENCED_TABLE " + parent + "\n" +
           (parent_column.empty() ? "" : "      COLUMN " + parent_column + "\n") +
           "    DELETE_RULE " + rule + "\n";
}

} // namespace

// A size stays with its type, but not every word does: varchar2(20 char) becomes VARCHAR2(20) and
// "timestamp without time zone" becomes TIMESTAMP, while "with local time zone" is kept. An enum
// or a set is stored with a length instead of its values. ENUM('G','PG','NC-17') gives 5, its
// longest value; SET('Trailers','Deleted Scenes') gives 23, both values and the comma between them
// (8 + 1 + 14).
TEST(ScriptStatements, TypesOutsideTheSizedList) {
    // A computed column has no written type, so one is worked out from its expression. CONVERT and
    // CAST give their target type. Joined strings add up their lengths: N'SO', nvarchar(23) and
    // nvarchar(10) give 2 + 23 + 10 = 35. Later uses the column after, which is defined behind it,
    // so a type can be settled only once the columns that follow are known. Where no type can be
    // found, as for a char(3) times 2 or a call such as GetLevel(), it is UNKNOWN. The qualifier
    // of a computed column is NULL even after PERSISTED NOT NULL.
    runCases({
        {"display widths and precisions",
         {"create table t (a int(11), b datetime2(7) not null, c float(10,2), "
          "d varchar(max), e varchar2(20 char));"},
         "TABLE t\n" + column("a", "INT(11)", "NULL") + column("b", "DATETIME2(7)", "NOT NULL") +
             column("c", "FLOAT(10,2)", "NULL") + column("d", "VARCHAR(MAX)", "NULL") +
             column("e", "VARCHAR2(20)", "NULL"),
         ""},
        {"types of several words",
         {"CREATE TABLE t (a character varying(5) NOT NULL, b timestamp without time zone, "
          "c TIMESTAMP(6) WITH LOCAL TIME ZONE, d interval year to month, "
          "e blob sub_type text, f text[]);"},
         "TABLE t\n" + column("a", "CHARACTER VARYING(5)", "NOT NULL") +
             column("b", "TIMESTAMP", "NULL") +
             column("c", "TIMESTAMP(6) WITH LOCAL TIME ZONE", "NULL") +
             column("d", "INTERVAL YEAR TO MONTH", "NULL") +
             column("e", "BLOB SUB_TYPE TEXT", "NULL") + column("f", "TEXT[]", "NULL"),
         ""},
        {"computed columns take the type they convert to, xml keeps no schema",
         {"CREATE TABLE [Sales].[Customer]( [CustomerID] [int] NOT NULL, [AccountNumber] AS "
          "ISNULL('AW' + [dbo].[ufnLeadingZeros](CustomerID), ''), [Total] AS ([a] + [b]) "
          "PERSISTED NOT NULL, [Info] [XML]([Person].[InfoSchemaCollection]) NULL, "
          "[Level] AS OrganizationNode.GetLevel(), [c] AS (CONVERT([nvarchar](23), a)), "
          "[d] AS CAST(a * 2 AS decimal (10, 2))) ON [PRIMARY];"},
         "TABLE Customer\n" + column("CustomerID", "INT", "NOT NULL") +
             column("AccountNumber", "UNKNOWN", "NULL") + column("Total", "UNKNOWN", "NULL") +
             column("Info", "XML", "NULL") + column("Level", "UNKNOWN", "NULL") +
             column("c", "NVARCHAR(23)", "NULL") + column("d", "DECIMAL(10,2)", "NULL"),
         ""},
        {"computed columns take the type of a plain expression",
         {"CREATE TABLE o ([q] [smallint] NOT NULL, [price] [money] NOT NULL, [rate] "
          "decimal(5,2), [code] nvarchar(10), [tag] char(3), "
          "[Total] AS ISNULL([q] * [price] * (1.0 - [rate]), 0.00) PERSISTED NOT NULL, "
          "[Label] AS (N'SO' + CONVERT(nvarchar(23), [q]) + [code]), [Joined] AS tag || code, "
          "[Copy] AS ([tag]), [Later] AS ([after] - [q]), [after] bigint, [Odd] AS ([tag] * 2), "
          "[Bits] AS (q & 1));"},
         "TABLE o\n" + column("q", "SMALLINT", "NOT NULL") + column("price", "MONEY", "NOT NULL") +
             column("rate", "DECIMAL(5,2)", "NULL") + column("code", "NVARCHAR(10)", "NULL") +
             column("tag", "CHAR(3)", "NULL") + column("Total", "DECIMAL(5,2)", "NULL") +
             column("Label", "NVARCHAR(35)", "NULL") + column("Joined", "NVARCHAR(13)", "NULL") +
             column("Copy", "CHAR(3)", "NULL") + column("Later", "BIGINT", "NULL") +
             column("after", "BIGINT", "NULL") + column("Odd", "UNKNOWN", "NULL") +
             column("Bits", "UNKNOWN", "NULL"),
         ""},
        {"a computed column without its end",
         {"create table t (a int, b as (a + 1;"},
         "",
         syntax("CREATE TABLE t (a int, b as ##  (a + 1;")},
        {"enum with its values",
         {"CREATE TABLE film (rating ENUM('G','PG','NC-17') DEFAULT 'G', "
          "features SET('Trailers','Deleted Scenes') DEFAULT NULL);"},
         "TABLE film\n" + column("rating", "ENUM(5)", "NULL DEFAULT 'G'") +
             column("features", "SET(23)", "NULL DEFAULT NULL"),
         ""},
    });
}

// QUALIFIER holds nullability first and then the default, whichever is written first: "DEFAULT
// now() NOT NULL" gives "NOT NULL DEFAULT NOW()". An IDENTITY (1, 1) is kept instead, and the NOT
// NULL after it is not. Options such as UNSIGNED, COLLATE, COMMENT and CHECK leave no node. Quoted
// text has to be read as one piece: the comma in 'the, name' must not end the column, nor may the
// brackets in '%(@)%' be counted with those round the check.
TEST(ScriptStatements, ColumnOptionsAreReadPast) {
    // A constraint written on a column becomes a node of the table, right after that column.
    // REFERENCES gives a foreign key on the column it follows. "code char(4) UNIQUE" gives a
    // unique index called code, while CONSTRAINT emp_email_uk UNIQUE gives the index the name of
    // the constraint. Among the generated identities, ON NULL makes the difference: b, which has
    // it, is NOT NULL, and c, which does not, is NULL.
    runCases({
        {"auto increment and unsigned",
         {"CREATE TABLE actor ( actor_id SMALLINT UNSIGNED NOT NULL AUTO_INCREMENT, "
          "n INT(10) UNSIGNED ZEROFILL DEFAULT 0, PRIMARY KEY (actor_id) ) "
          "ENGINE=InnoDB DEFAULT CHARSET=utf8;"},
         "TABLE actor\n" + column("actor_id", "SMALLINT", "NOT NULL") +
             column("n", "INT(10)", "NULL DEFAULT 0") + "  PRIMARY_KEY\n    COLUMN actor_id\n",
         ""},
        {"mysql defaults, update rule, collation and comment",
         {"create table t (a varchar(16) binary character set utf8 collate utf8_bin null "
          "default null comment 'the, name', "
          "b timestamp not null default current_timestamp on update current_timestamp);"},
         "TABLE t\n" + column("a", "VARCHAR(16)", "NULL DEFAULT NULL") +
             column("b", "TIMESTAMP", "NOT NULL DEFAULT CURRENT_TIMESTAMP"),
         ""},
        {"identity not for replication, rowguidcol and named defaults",
         {"CREATE TABLE [Person].[Address]( [AddressID] [int] IDENTITY (1, 1) NOT FOR "
          "REPLICATION NOT NULL, [rowguid] uniqueidentifier ROWGUIDCOL NOT NULL CONSTRAINT "
          "[DF_Address_rowguid] DEFAULT (NEWID()), [Freight] money NULL CONSTRAINT [DF_F] "
          "DEFAULT (0), [Stamp] [datetime] NOT NULL CONSTRAINT [DF_S] DEFAULT (GETDATE()) ) "
          "ON [PRIMARY];"},
         "TABLE Address\n" + column("AddressID", "INT", "IDENTITY (1,1)") +
             column("rowguid", "UNIQUEIDENTIFIER", "NOT NULL DEFAULT (NEWID())") +
             column("Freight", "MONEY", "NULL DEFAULT (0)") +
             column("Stamp", "DATETIME", "NOT NULL DEFAULT (GETDATE())"),
         ""},
        {"generated identities",
         {"CREATE TABLE t (a INT NOT NULL GENERATED ALWAYS AS IDENTITY, "
          "b INTEGER GENERATED BY DEFAULT ON NULL AS IDENTITY, "
          "c INT GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 1), "
          "d INT GENERATED ALWAYS AS (a + b) STORED);"},
         "TABLE t\n" + column("a", "INT", "NOT NULL") + column("b", "INTEGER", "NOT NULL") +
             column("c", "INT", "NULL") + column("d", "INT", "NULL"),
         ""},
        {"sequence defaults",
         {"CREATE TABLE public.actor ( actor_id integer DEFAULT "
          "nextval('public.actor_actor_id_seq'::regclass) NOT NULL, "
          "rating public.mpaa_rating DEFAULT 'G'::public.mpaa_rating, "
          "last_update timestamp with time zone DEFAULT now() NOT NULL );"},
         "TABLE actor\n" +
             column("actor_id", "INTEGER", "NOT NULL DEFAULT NEXTVAL('PUBLIC.ACTOR_ACTOR_ID_SEQ") +
             column("rating", "MPAA_RATING", "NULL DEFAULT 'G'::MPAA_RATING") +
             column("last_update", "TIMESTAMP WITH TIME ZONE", "NOT NULL DEFAULT NOW()"),
         ""},
        {"named not null, check and enable on a column",
         {"CREATE TABLE countries ( country_id CHAR(2) CONSTRAINT country_id_nn NOT NULL , "
          "region_id NUMBER CONSTRAINT r_ck CHECK (region_id > 0) ENABLE , "
          "email VARCHAR2(25) CONSTRAINT e_nn NOT NULL ENABLE CHECK (email like '%(@)%') );"},
         "TABLE countries\n" + column("country_id", "CHAR(2)", "NOT NULL") +
             column("region_id", "NUMBER", "NULL") + column("email", "VARCHAR2(25)", "NOT NULL"),
         ""},
        {"references and unique on a column",
         {"CREATE TABLE titleauthor ( au_id id REFERENCES authors(au_id), "
          "title_id tid NOT NULL REFERENCES titles(title_id) ON DELETE CASCADE, "
          "code char(4) UNIQUE, email varchar(25) CONSTRAINT emp_email_uk UNIQUE, "
          "boss int CONSTRAINT fk_boss REFERENCES emp );"},
         "TABLE titleauthor\n" + column("au_id", "ID", "NULL") +
             foreignKey("", "au_id", "authors", "au_id", "RESTRICT") +
             column("title_id", "TID", "NOT NULL") +
             foreignKey("", "title_id", "titles", "title_id", "CASCADE") +
             column("code", "CHAR(4)", "NULL") + index("code", "UNIQUE", "BTREE", {"code"}) +
             column("email", "VARCHAR(25)", "NULL") +
             index("emp_email_uk", "UNIQUE", "BTREE", {"email"}) + column("boss", "INT", "NULL") +
             foreignKey("fk_boss", "boss", "emp", "", "RESTRICT"),
         ""},
    });
}

// An option is read past only when it is complete. A collate without a name, a check without
// brackets and a references without a table make the table fail, with "##" after the column's
// type. For a check of the table itself the mark comes later: after the word check when its
// bracket is not closed, and after the whole check when only the table is left open.
TEST(ScriptStatements, ColumnFormsThatStayErrors) {
    // The statements of a row share one log, so the expected text joins one entry for each failing
    // statement in their order. Under the extended grammar a check or an exclusion constraint of
    // the table leaves no node and columns may follow it, whereas an unknown word such as foo
    // after a constraint's name fails the table. [Discount]REAL shows that the closing bracket
    // ends a name without a blank.
    runCases({
        {"identity after not null, with or without its pair",
         {"create table t (a int not null identity);",
          "CREATE TABLE u (a INT NOT NULL IDENTITY(1,1));"},
         "",
         syntax("CREATE TABLE t (a int not null ##  identity);") +
             syntax("CREATE TABLE u (a INT NOT NULL ##  IDENTITY(1,1));"),
         kStrict},
        {"a key on the column, also named or after options",
         {"create table t (a integer primary key autoincrement);",
          "create table u (a int not null auto_increment primary key);",
          "create table v (a char(4) not null constraint pk primary key clustered);"},
         "",
         syntax("CREATE TABLE t (a integer ##  primary key autoincrement);") +
             syntax("CREATE TABLE u (a int not null ##  auto_increment primary key);") +
             syntax("CREATE TABLE v (a char(4) not null ##  constraint pk primary key clustered);"),
         kStrict},
        {"an option without what it needs",
         {"create table t (a int collate);", "create table u (a int check a > 0);",
          "create table v (a int references);"},
         "",
         syntax("CREATE TABLE t (a int ##  collate);") +
             syntax("CREATE TABLE u (a int ##  check a > 0);") +
             syntax("CREATE TABLE v (a int ##  references);")},
        {"a check of the table, named or not, is read past",
         {"CREATE TABLE [Order Details]( [Discount]REAL NOT NULL DEFAULT 0, "
          "CHECK ([Discount]>=(0) AND [Discount]<=(1)), [Quantity]INTEGER, "
          "CONSTRAINT [CK_Quantity] CHECK ([Quantity]>(0)))"
          ";"},
         "TABLE Order Details\n" + column("Discount", "REAL", "NOT NULL DEFAULT 0") +
             column("Quantity", "INTEGER", "NULL"),
         ""},
        {"an unclosed check, and a table left open after a check",
         {"create table t (a int, check (a > 0;", "create table u (a int, check (a > 0);"},
         "",
         syntax("CREATE TABLE t (a int, check ##  (a > 0;") +
             syntax("CREATE TABLE u (a int, check (a > 0) ## ;")},
        {"an exclusion constraint is read past like a check",
         {"create table t (a int, constraint ex exclude using gist (a with =), b int);"},
         "TABLE t\n" + column("a", "INT", "NULL") + column("b", "INT", "NULL"),
         ""},
        {"a table constraint that is not a key, a check or an exclusion stays an error",
         {"create table t (a int, constraint ex foo (a));"},
         "",
         syntax("CREATE TABLE t (a int, constraint ex ##  foo (a));")},
        {"enable after not null default stays an error",
         {"create table t (a int not null default 0 enable);"},
         "",
         syntax("CREATE TABLE t (a int ##  not null default 0 enable);")},
    });
}

// KEY, INDEX, FULLTEXT KEY and UNIQUE lines all become INDEX nodes. UNIQUE alone changes the
// qualifier and CLUSTERED alone the structure, so a fulltext or nonclustered line is stored as
// BTREE. A prefix length is dropped: `title`(10) ASC gives the column title. A unique line without
// a name is called after its first column, so "unique (a, b)" becomes index a.
TEST(ScriptStatements, IndexLinesInCreateTable) {
    // The words key and index can also be column names. "key varchar(10) not null" begins with the
    // same shape as "KEY idx_title (title)", a word, a name and a bracket, so the first word alone
    // cannot decide. An index line may stand before the first column or between two columns, and
    // the nodes keep the order of the text: in the last row k comes between a and b.
    runCases({
        {"key, unique key, fulltext and index lines",
         {"CREATE TABLE film ( film_id SMALLINT UNSIGNED NOT NULL AUTO_INCREMENT, "
          "title VARCHAR(255) NOT NULL, lang TINYINT UNSIGNED NOT NULL, "
          "PRIMARY KEY (film_id), KEY idx_title (title), UNIQUE KEY u_lang (lang, title DESC), "
          "FULLTEXT KEY idx_full (title), INDEX `i3` USING BTREE (`title`(10) ASC), "
          "CONSTRAINT fk_lang FOREIGN KEY (lang) REFERENCES language (lang) "
          "ON DELETE RESTRICT ON UPDATE CASCADE )ENGINE=InnoDB DEFAULT CHARSET=utf8;"},
         "TABLE film\n" + column("film_id", "SMALLINT", "NOT NULL") +
             column("title", "VARCHAR(255)", "NOT NULL") + column("lang", "TINYINT", "NOT NULL") +
             "  PRIMARY_KEY\n    COLUMN film_id\n" +
             index("idx_title", "NON UNIQUE", "BTREE", {"title"}) +
             index("u_lang", "UNIQUE", "BTREE", {"lang", "title DESC"}) +
             index("idx_full", "NON UNIQUE", "BTREE", {"title"}) +
             index("i3", "NON UNIQUE", "BTREE", {"title ASC"}) +
             foreignKey("fk_lang", "lang", "language", "lang", "RESTRICT"),
         ""},
        {"unnamed unique lines take their first column's name",
         {"create table t (a int, b int, unique (a, b), unique key (b));"},
         "TABLE t\n" + column("a", "INT", "NULL") + column("b", "INT", "NULL") +
             index("a", "UNIQUE", "BTREE", {"a", "b"}) + index("b", "UNIQUE", "BTREE", {"b"}),
         ""},
        {"named unique constraint, clustered or not",
         {"CREATE TABLE [t] ([a] int NOT NULL, CONSTRAINT [AK_a] UNIQUE NONCLUSTERED ([a]), "
          "CONSTRAINT [AK_b] UNIQUE CLUSTERED ([a] DESC)) ON [PRIMARY]"},
         "TABLE t\n" + column("a", "INT", "NOT NULL") + index("AK_a", "UNIQUE", "BTREE", {"a"}) +
             index("AK_b", "UNIQUE", "CLUSTERED", {"a DESC"}),
         ""},
        {"columns named key or index stay columns",
         {"create table t (\"key\" int, [index] varchar(5), key varchar(10) not null);"},
         "TABLE t\n" + column("key", "INT", "NULL") + column("index", "VARCHAR(5)", "NULL") +
             column("key", "VARCHAR(10)", "NOT NULL"),
         ""},
        {"an index line before the first column",
         {"create table t (key k (a), a int);"},
         "TABLE t\n" + index("k", "NON UNIQUE", "BTREE", {"a"}) + column("a", "INT", "NULL"),
         ""},
        {"a column after an index line",
         {"create table t (a int, key k (a), b int);"},
         "TABLE t\n" + column("a", "INT", "NULL") + index("k", "NON UNIQUE", "BTREE", {"a"}) +
             column("b", "INT", "NULL"),
         ""},
    });
}

// An index or unique constraint on a table that is not in the tree creates that table without
// columns; the second index on t then joins the same node. The order of words counts: UNIQUE
// NONCLUSTERED is read, "nonclustered unique" is not recognised and leaves neither index nor
// table. Columns after INCLUDE are not kept, so IX_d has d and e but not f. When the clause for v
// fails, index u stays.
TEST(ScriptStatements, NonclusteredIndexAndSeveralUserTypes) {
    // CREATE TYPE with FROM gives the same node as sp_addtype: the name goes to capitals, and NULL
    // or NOT NULL is not kept. A batch arrives as one text without terminators, so a single
    // parseStatement call has to add several types. When one of them fails, here b whose type is
    // not in quotes, the parser goes on at the next exec, and the entry holds only the text of the
    // failed one.
    runCases({
        {"nonclustered index",
         {"CREATE UNIQUE NONCLUSTERED INDEX [AK_c] ON [dbo].[t]([c]) ON [PRIMARY];",
          "CREATE NONCLUSTERED INDEX [IX_d] ON [dbo].[t]([d] ASC, [e] DESC) INCLUDE ([f]);"},
         "TABLE t\n" + index("AK_c", "UNIQUE", "BTREE", {"c"}) +
             index("IX_d", "NON UNIQUE", "BTREE", {"d ASC", "e DESC"}),
         ""},
        {"prefix lengths in an index",
         {"create index i on t (name(10), b);"},
         "TABLE t\n" + index("i", "NON UNIQUE", "BTREE", {"name", "b"}),
         ""},
        {"nonclustered then unique is unrecognised",
         {"create nonclustered unique index i on t (a)"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: create nonclustered unique index i on t (a)\n"},
        {"create type from a base type",
         {"CREATE TYPE [Name] FROM nvarchar(50) NULL;",
          "CREATE TYPE [dbo].[Flag] FROM bit NOT NULL;", "CREATE TYPE t AS OBJECT (a NUMBER);",
          "CREATE TYPE [Bad] FROM int(x);"},
         "USER_TYPE NAME\n  DATA_TYPE NVARCHAR(50)\nUSER_TYPE FLAG\n  DATA_TYPE BIT\n",
         "\n\nUNRECOGNIZED KEYWORD: CREATE TYPE t AS OBJECT (a NUMBER);\n" +
             syntax("define USER DATA TYPE: [Bad] FROM int ## (x);")},
        {"unique constraint added to a table",
         {"ALTER TABLE [dbo].[DimProduct] ADD CONSTRAINT [AK_DimProduct] UNIQUE NONCLUSTERED ( "
          "[ProductAlternateKey] ASC, [StartDate] ASC ) ON [PRIMARY];",
          "alter table t add constraint u unique clustered (a);",
          "alter table t add constraint v unique a;"},
         "TABLE DimProduct\n" +
             index("AK_DimProduct", "UNIQUE", "BTREE",
                   {"ProductAlternateKey ASC", "StartDate ASC"}) +
             "TABLE t\n" + index("u", "UNIQUE", "CLUSTERED", {"a"}),
         syntax("ALTER TABLE t (ADD) UNIQUE  ##  a;")},
        {"several types in one batch",
         {"execute sp_addtype id ,'varchar(11)' ,'NOT NULL' execute sp_addtype tid "
          ",'varchar(6)' ,'NOT NULL' EXEC sp_addtype 'empid', 'char (9)', 'NOT NULL' GO"},
         "USER_TYPE ID\n  DATA_TYPE VARCHAR(11)\n"
         "USER_TYPE TID\n  DATA_TYPE VARCHAR(6)\n"
         "USER_TYPE EMPID\n  DATA_TYPE CHAR(9)\n",
         ""},
        {"an error in one type of a batch leaves the others",
         {"exec sp_addtype 'a', 'int' exec sp_addtype 'b', int exec sp_addtype 'c', 'bit'"},
         "USER_TYPE A\n  DATA_TYPE INT\nUSER_TYPE C\n  DATA_TYPE BIT\n",
         syntax("define USER DATA TYPE: 'b' ## , int")},
    });
}

TEST(ScriptStatements, LongKeyNamesAreCut) {
    // Names of keys, indexes and constraints longer than 48 characters keep their first 48;
    // a table or column name that long still fails.
    const std::string name50 = "fk_inventory_transactions_inventory_transaction_t1";
    // Ends with the underscore before "t1", so the part that would tell two such names apart is
    // gone.
    const std::string cut = name50.substr(0, 48);
    // Cut names are not made unique: name50 and name50 with a "2" behind it differ only after
    // character 48, so both foreign keys of t carry one name. Whoever looks up a key by its name
    // must reckon with that. The names come bare, in brackets and in backquotes because the 48
    // characters are counted without the quotes. A column name is not cut; the table fails with
    // "##" before the name.
    runCases({
        {"foreign key and unique constraint in create table",
         {"CREATE TABLE t (a INT, b INT, CONSTRAINT `" + name50 +
          "` FOREIGN KEY (a) REFERENCES p (a), CONSTRAINT " + name50 + "x UNIQUE (b));"},
         "TABLE t\n" + column("a", "INT", "NULL") + column("b", "INT", "NULL") +
             foreignKey(cut, "a", "p", "a", "RESTRICT") + index(cut, "UNIQUE", "BTREE", {"b"}),
         ""},
        {"create index and alter table",
         {"CREATE UNIQUE INDEX [" + name50 + "] ON t (a);",
          "ALTER TABLE t ADD CONSTRAINT " + name50 +
              " FOREIGN KEY (a) REFERENCES p, "
              "CONSTRAINT [" +
              name50 + "2] FOREIGN KEY (b) REFERENCES q;"},
         "TABLE t\n" + index(cut, "UNIQUE", "BTREE", {"a"}) +
             foreignKey(cut, "a", "p", "", "RESTRICT") + foreignKey(cut, "b", "q", "", "RESTRICT"),
         ""},
        {"a long column name still fails",
         {"create table t (" + name50 + " int);"},
         "",
         syntax("CREATE TABLE t ( ## " + name50 + " int);")},
    });
}

// A table that is not in the tree yet is created, and it stays even when the clause after it
// fails: "add primary key a" leaves an empty table t beside its error. A statement that is not
// recognised, like the added check constraint, creates none. A primary key added here has an
// INDEX_STRUCTURE line, which one from CREATE TABLE lacks; it says BTREE unless CLUSTERED is
// written.
TEST(ScriptStatements, AlterTable) {
    // The keys of one ADD are taken one after another, and an error removes only the key being
    // read: with "referencez" in fk2, fk1 stays. The entry still repeats the text from the first
    // key on, with "##" at the word that failed. WITH CHECK, WITH NOCHECK, ONLY, the update clause
    // and the brackets round a whole ADD list are read and leave nothing in the tree.
    runCases({
        {"primary key on an existing table",
         {"create table t (a int);", "alter table t add constraint pk_t primary key (a);"},
         "TABLE t\n  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
         "  PRIMARY_KEY pk_t\n    INDEX_STRUCTURE BTREE\n    COLUMN a\n",
         ""},
        {"clustered and nonclustered",
         {"ALTER TABLE [dbo].[t] WITH NOCHECK ADD CONSTRAINT [PK] PRIMARY KEY CLUSTERED ([a], "
          "[b]) ON [PRIMARY] GO",
          "alter table u add primary key nonclustered (x)"},
         "TABLE t\n  PRIMARY_KEY PK\n    INDEX_STRUCTURE CLUSTERED\n    COLUMN a\n    COLUMN b\n"
         "TABLE u\n  PRIMARY_KEY\n    INDEX_STRUCTURE BTREE\n    COLUMN x\n",
         ""},
        {"missing table is created",
         {"alter table missing add primary key (a);"},
         "TABLE missing\n  PRIMARY_KEY\n    INDEX_STRUCTURE BTREE\n    COLUMN a\n",
         ""},
        {"two chained foreign keys",
         {"alter table t add constraint fk1 foreign key (a) references p (x) on delete cascade, "
          "constraint fk2 foreign key (b) references q;"},
         "TABLE t\n"
         "  FOREIGN_KEY fk1\n    COLUMN a\n    REFERENCED_TABLE p\n      COLUMN x\n"
         "    DELETE_RULE CASCADE\n"
         "  FOREIGN_KEY fk2\n    COLUMN b\n    REFERENCED_TABLE q\n    DELETE_RULE RESTRICT\n",
         ""},
        {"error in the second key removes it only",
         {"alter table t add constraint fk1 foreign key (a) references p, "
          "constraint fk2 foreign key (b) referencez q;"},
         "TABLE t\n  FOREIGN_KEY fk1\n    COLUMN a\n    REFERENCED_TABLE p\n"
         "    DELETE_RULE RESTRICT\n",
         syntax("ALTER TABLE t (ADD) FOREIGN KEY  (a) references p, constraint fk2 foreign key "
                "(b) ##  referencez q;")},
        {"comma without a next constraint keeps the finished key",
         {"alter table t add foreign key (a) references p, x;"},
         "TABLE t\n  FOREIGN_KEY\n    COLUMN a\n    REFERENCED_TABLE p\n"
         "    DELETE_RULE RESTRICT\n",
         syntax("ALTER TABLE t (ADD) FOREIGN KEY (a) references p, ##  x;")},
        {"foreign key named after the keyword",
         {"alter table t add foreign key fk (a) references p on delete no action;"},
         "TABLE t\n  FOREIGN_KEY fk\n    COLUMN a\n    REFERENCED_TABLE p\n    DELETE_RULE NO\n",
         ""},
        {"with check is read like with nocheck",
         {"ALTER TABLE [c] WITH CHECK ADD CONSTRAINT [FK] FOREIGN KEY([a]) REFERENCES [p] ([a]) "
          "GO"},
         "TABLE c\n  FOREIGN_KEY FK\n    COLUMN a\n    REFERENCED_TABLE p\n      COLUMN a\n"
         "    DELETE_RULE RESTRICT\n",
         ""},
        {"parenthesised add with a key and a foreign key",
         {"ALTER TABLE locations ADD ( CONSTRAINT loc_id_pk PRIMARY KEY (location_id) , "
          "CONSTRAINT loc_c_id_fk FOREIGN KEY (country_id) REFERENCES countries(country_id) ) ;"},
         "TABLE locations\n  PRIMARY_KEY loc_id_pk\n    INDEX_STRUCTURE BTREE\n"
         "    COLUMN location_id\n"
         "  FOREIGN_KEY loc_c_id_fk\n    COLUMN country_id\n    REFERENCED_TABLE countries\n"
         "      COLUMN country_id\n    DELETE_RULE RESTRICT\n",
         ""},
        {"alter table only",
         {"ALTER TABLE ONLY public.actor ADD CONSTRAINT actor_pkey PRIMARY KEY (actor_id);",
          "ALTER TABLE ONLY public.film ADD CONSTRAINT f FOREIGN KEY (language_id) "
          "REFERENCES public.language(language_id) ON UPDATE CASCADE ON DELETE RESTRICT;"},
         "TABLE actor\n  PRIMARY_KEY actor_pkey\n    INDEX_STRUCTURE BTREE\n    COLUMN actor_id\n"
         "TABLE film\n  FOREIGN_KEY f\n    COLUMN language_id\n    REFERENCED_TABLE language\n"
         "      COLUMN language_id\n    DELETE_RULE RESTRICT\n",
         ""},
        {"primary key error keeps the created table",
         {"alter table t add primary key a;"},
         "TABLE t\n",
         syntax("ALTER TABLE t (ADD) PRIMARY KEY  ##  a;")},
        {"the strict grammar knows no added columns",
         {"alter table t add c int;"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: alter table t add c int;\n",
         kStrict},
        {"check constraint is unrecognised",
         {"alter table t add constraint ck check (a > 0);"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: alter table t add constraint ck check (a > 0);\n"},
    });
}

// New columns go to the end of the table; AFTER a and FIRST are read but do not place them. An
// ALTER TABLE may come before the definition of its table: CREATE TABLE then fills the table
// already made, so c stands before a and b and there is one table, not two. A change keeps what it
// does not mention: MODIFY (a NULL, b NOT NULL) leaves both types as they were.
TEST(ScriptStatements, AlterTableColumns) {
    // Gives the statement under test a table with one column of each nullability.
    const std::string t = "create table t (a int not null, b varchar(10));";
    auto column = [](const char* name, const char* type, const char* qualifier) {
        return std::string("  COLUMN ") + name + "\n    DATA_TYPE " + type + "\n    QUALIFIER " +
               qualifier + "\n";
    };
    // The two columns as CREATE TABLE leaves them. A row that changes one of them writes it anew
    // and uses the other constant to show that its neighbour was not touched.
    const std::string a = column("a", "INT", "NOT NULL"), b = column("b", "VARCHAR(10)", "NULL");
    // Constraints are found without regard to case: DROP CONSTRAINT PK_T removes pk_t. Dropping
    // one that does not exist, even before its table does, gives neither an entry nor a table. A
    // change of an unknown column is logged with the text of that change alone, not of the whole
    // statement. Unnamed unique keys are not told apart: both that begin with b are called b.
    runCases({
        {"add a column",
         {t, "alter table t add c int;"},
         "TABLE t\n" + a + b + column("c", "INT", "NULL"),
         ""},
        {"add column with its options and a place",
         {t, "ALTER TABLE t ADD COLUMN c bigint NOT "
             "NULL DEFAULT 0 COMMENT 'x' AFTER a, ADD COLUMN d int FIRST;"},
         "TABLE t\n" + a + b + column("c", "BIGINT", "NOT NULL DEFAULT 0") +
             column("d", "INT", "NULL"),
         ""},
        {"add a column with a foreign key",
         {t, "alter table only t add column if not exists p_id "
             "int references p (id) on delete cascade"},
         "TABLE t\n" + a + b + column("p_id", "INT", "NULL") +
             "  FOREIGN_KEY\n    COLUMN p_id\n    REFERENCED_TABLE p\n      COLUMN id\n"
             "    DELETE_RULE CASCADE\n",
         ""},
        {"a column added before its table's definition",
         {"alter table t add c int;", "create table t (a int not null, b varchar(10))"},
         "TABLE t\n" + column("c", "INT", "NULL") + a + b,
         ""},
        {"SQL Server changes a type and nullability",
         {t, "ALTER TABLE t ALTER COLUMN b "
             "nvarchar(20) NOT NULL"},
         "TABLE t\n" + a + column("b", "NVARCHAR(20)", "NOT NULL"),
         ""},
        {"PostgreSQL changes one thing at a time",
         {t, "ALTER TABLE ONLY t ALTER COLUMN a DROP NOT NULL;",
          "alter table t alter b set not null, alter column b type text;",
          "alter table t alter column a set data type bigint, alter a set default 1;"},
         "TABLE t\n" + column("a", "BIGINT", "NULL") + column("b", "TEXT", "NOT NULL"),
         ""},
        {"MySQL redefines a column",
         {t, "alter table t modify column b varchar(40) not null default "
             "'' after a;"},
         "TABLE t\n" + a + column("b", "VARCHAR(40)", "NOT NULL DEFAULT ''"),
         ""},
        {"Oracle changes nullability in parentheses",
         {t, "ALTER TABLE t MODIFY (a NULL, b NOT "
             "NULL);"},
         "TABLE t\n" + column("a", "INT", "NULL") + column("b", "VARCHAR(10)", "NOT NULL"),
         ""},
        {"a change of a column the table does not have",
         {t, "alter table t modify x int;"},
         "TABLE t\n" + a + b,
         "\n\nSTATEMENT LEFT OUT (a change of a column its table does not have): modify x int\n"},
        {"a unique key without a name is named after its first column",
         {t, "alter table t add unique (b, a);", "ALTER TABLE t ADD UNIQUE KEY uk_a (a)",
          "alter table t add unique clustered (b)"},
         "TABLE t\n" + a + b +
             "  INDEX b\n    QUALIFIER UNIQUE\n    INDEX_STRUCTURE BTREE\n    COLUMN b\n"
             "      QUALIFIER ASC\n    COLUMN a\n      QUALIFIER ASC\n"
             "  INDEX uk_a\n    QUALIFIER UNIQUE\n    INDEX_STRUCTURE BTREE\n    COLUMN a\n"
             "      QUALIFIER ASC\n"
             "  INDEX b\n    QUALIFIER UNIQUE\n    INDEX_STRUCTURE CLUSTERED\n    COLUMN b\n"
             "      QUALIFIER ASC\n",
         ""},
        {"a dropped constraint goes; one that is not there yet is no error",
         {"alter table t drop constraint if exists fk_t;", t,
          "alter table t add constraint pk_t primary key (a);",
          "alter table t add constraint uk_b unique (b);", "ALTER TABLE t DROP CONSTRAINT PK_T;"},
         "TABLE t\n" + a + b +
             "  INDEX uk_b\n    QUALIFIER UNIQUE\n    INDEX_STRUCTURE BTREE\n    COLUMN b\n"
             "      QUALIFIER ASC\n",
         ""},
        {"what changes nothing the model keeps is counted, not logged",
         {t, "ALTER TABLE public.t OWNER TO postgres;", "ALTER TABLE [t] CHECK CONSTRAINT ALL",
          "alter table t with check check constraint fk", "alter table t disable trigger all;"},
         "TABLE t\n" + a + b,
         ""},
        {"an added column that is no column",
         {t, "alter table t add c int foo;"},
         "TABLE t\n" + a + b,
         "\n\nSYNTAX CHECK ERROR AT COMMAND:\nALTER TABLE (ADD) COLUMN  ## add c int foo\n"},
    });
}

// UNIQUE has to come before CLUSTERED; the other order is not recognised. A missing table name
// fails before a table is made, while an error in the column list comes when t is already in the
// tree, so the index goes and t stays. An expression such as upper(a) is a syntax error in the
// strict grammar; the extended one reads it and logs what it leaves out.
TEST(ScriptStatements, CreateIndex) {
    // An index that mixes columns and expressions keeps its columns: of a DESC, lower(...) and
    // c(10), a and c remain. The entry names them as written, with the length that the tree drops.
    // A bracket alone does not make an expression, since c(10) is a column with a prefix length. A
    // unique index is left out whole: reduced from (a, (b + 1)) to a, it would claim that a by
    // itself has no duplicates.
    runCases({
        {"unique clustered with orders",
         {"create unique clustered index i on t (a desc, b)"},
         "TABLE t\n  INDEX i\n    QUALIFIER UNIQUE\n    INDEX_STRUCTURE CLUSTERED\n"
         "    COLUMN a\n      QUALIFIER DESC\n    COLUMN b\n      QUALIFIER ASC\n",
         ""},
        {"index method",
         {"CREATE INDEX idx_fk ON public.address USING btree (city_id);"},
         "TABLE address\n  INDEX idx_fk\n    QUALIFIER NON UNIQUE\n    INDEX_STRUCTURE BTREE\n"
         "    COLUMN city_id\n      QUALIFIER ASC\n",
         ""},
        {"clustered only",
         {"create clustered index i on t (a)"},
         "TABLE t\n  INDEX i\n    QUALIFIER NON UNIQUE\n    INDEX_STRUCTURE CLUSTERED\n"
         "    COLUMN a\n      QUALIFIER ASC\n",
         ""},
        {"clustered unique is unrecognised",
         {"create clustered unique index i on t (a)"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: create clustered unique index i on t (a)\n"},
        {"missing table name",
         {"create index i on (a);"},
         "",
         syntax("CREATE ... INDEX i on  ## (a);")},
        {"bad column list removes the index only",
         {"create index i on t (upper(a));"},
         "TABLE t\n",
         syntax("CREATE ... INDEX i on t (upper ## (a));"),
         kStrict},
        {"an index on an expression alone is left out",
         {"create index i on t (lower(name));"},
         "TABLE t\n",
         "\n\nSTATEMENT LEFT OUT (an index on expressions alone, which the model cannot hold): "
         "create index i on t (lower(name));\n"},
        {"an index keeps the plain columns beside its expressions",
         {"CREATE INDEX i ON t USING btree (a DESC, lower((b)::text) varchar_pattern_ops, c(10));"},
         "TABLE t\n  INDEX i\n    QUALIFIER NON UNIQUE\n    INDEX_STRUCTURE BTREE\n"
         "    COLUMN a\n      QUALIFIER DESC\n    COLUMN c\n      QUALIFIER ASC\n",
         "\n\nSTATEMENT LEFT OUT (the expressions of an index, which keeps its columns a DESC, "
         "c(10)): CREATE INDEX i ON t USING btree (a DESC, lower((b)::text) varchar_pattern_ops, "
         "c(10));\n"},
        {"a unique index with an expression is left out whole",
         {"create unique index u on t (a, (b + 1));"},
         "TABLE t\n",
         "\n\nSTATEMENT LEFT OUT (a unique index on an expression, which the model cannot hold): "
         "create unique index u on t (a, (b + 1));\n"},
    });
}

// The name of a type may stand with or without quotes, but the type it is based on has to be
// quoted: after 'a' the parser stops before the comma when a bare varchar follows. Names go to
// capitals and the blank in 'decimal (10,2)' is dropped. The third argument, about nulls, leaves
// no node. A name whose quote is not closed fails at once, with "##" before it.
TEST(ScriptStatements, UserTypes) {
    runCases({
        {"quoted name",
         {"exec sp_addtype 'money2', 'decimal (10,2)', 'null'"},
         "USER_TYPE MONEY2\n  DATA_TYPE DECIMAL(10,2)\n",
         ""},
        {"execute and a plain name",
         {"execute sp_addtype id ,'varchar(11)' ,'NOT NULL'"},
         "USER_TYPE ID\n  DATA_TYPE VARCHAR(11)\n",
         ""},
        {"missing type quote",
         {"exec sp_addtype 'a', varchar"},
         "",
         syntax("define USER DATA TYPE: 'a' ## , varchar")},
        {"missing name quote", {"exec sp_addtype 'a"}, "", syntax("define USER DATA TYPE:  ## 'a")},
    });
}

// An entry of this kind repeats the statement as it was written, without "##", which tells it from
// a syntax error. An INSERT belongs here only in the strict grammar; the extended one recognises
// and counts it, so the same two statements give one entry instead of two. In the strict grammar a
// GO in front hides the CREATE TABLE behind it, and nothing of that table is read.
TEST(ScriptStatements, UnrecognisedStatements) {
    runCases({
        {"comment and insert",
         {"/* a comment */", "insert into t values (1);"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: /* a comment */\n"
         "\n\nUNRECOGNIZED KEYWORD: insert into t values (1);\n",
         kStrict},
        {"an insert is counted, not logged, in the extended grammar",
         {"/* a comment */", "insert into t values (1);"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: /* a comment */\n"},
        {"go before create",
         {"GO create table t (a int);"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: GO create table t (a int);\n",
         kStrict},
        {"create view",
         {"create view v as select 1;"},
         "",
         "\n\nUNRECOGNIZED KEYWORD: create view v as select 1;\n"},
    });
}
