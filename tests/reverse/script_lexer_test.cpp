/*
 * Checks the cursor that reads names, words, characters and numbers from a statement, and the two
 * parsers built on it for column types and column constraints. The larger tests are tables: each
 * case puts a cursor on a text, makes one call, and compares the result and what is left after the
 * cursor. The remainder matters as much as the result, because the next parser goes on from there,
 * and a failed call must leave the cursor where it was so that another reading can be tried.
 * Scanned names keep their letter case, while type and constraint texts come back in upper case.
 */
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <string>

using namespace zdm;

// Qualifiers are read and dropped, so "db.dbo.orders(" gives "orders". Each part may be quoted in
// its own way, and inside quotes a doubled closing quote stands for one: "[y]]z]" gives "y]z".
// Blanks, commas, minus signs and slashes end a plain name but are ordinary characters in a quoted
// one. The limit of 48 characters applies to the last part alone: 49 fail, while an owner longer
// than that is accepted.
TEST(ScriptLexer, ScanIdentifier) {
    struct Case {
        const char* what;
        const char* text;
        bool ok;
        // Compared only if the scan succeeds; failing cases leave it empty.
        const char* name;
        const char* rest; // what follows the cursor afterwards
        // The strict grammar differs in two ways here. A name that runs to the end of the text
        // fails, and a semicolon ends a quoted name, so "\"a;b\" x" gives "a" and leaves ";b\" x".
        bool strict = false;
    } cases[] = {
        {"plain name stops at a space", "orders (a", true, "orders", " (a"},
        {"leading spaces skipped", "   orders,", true, "orders", ","},
        {"owner dropped", "dbo.orders (", true, "orders", " ("},
        {"database and owner dropped", "db.dbo.orders(", true, "orders", "("},
        {"brackets with a space", "[dbo].[Order Details] (", true, "Order Details", " ("},
        {"double quotes", "\"My Table\" x", true, "My Table", " x"},
        {"quoted owner, plain name", "\"HR\".employees (", true, "employees", " ("},
        {"backticks", "`db`.`Order Items` (", true, "Order Items", " ("},
        {"a backtick inside a plain name stays", "a`b x", true, "a`b", " x"},
        {"stops at a minus", "a-b x", true, "a", "-b x"},
        {"stops at a comma", "a,b", true, "a", ",b"},
        {"stops at a slash", "a/ x", true, "a", "/ x"},
        {"runs to the end: the strict grammar fails", "orders", false, "", "orders", true},
        {"runs to the end: the extended grammar takes it", "orders", true, "orders", ""},
        {"a quoted name open to the end fails", "\"orders", false, "", "\"orders"},
        {"a semicolon in quotes", "\"a;b\" x", true, "a;b", " x"},
        {"the strict grammar ends a quoted name at a semicolon", "\"a;b\" x", true, "a", ";b\" x",
         true},
        {"doubled quotes stand for one", "\"say \"\"hi\"\"\" x", true, "say \"hi\"", " x"},
        {"a doubled closing bracket", "[y]]z] x", true, "y]z", " x"},
        {"an opening bracket in brackets", "[[x$uk] UNIQUE", true, "[x$uk", " UNIQUE"},
        {"doubled backticks", "`q``r` x", true, "q`r", " x"},
        {"a dot, a minus and a comma in quotes", "\"s\".\"a.b-c,d\" x", true, "a.b-c,d", " x"},
        {"only a doubled quote", "\"\"\"\" x", true, "\"", " x"},
        {"starts with a parenthesis", "(a)", false, "", "(a)"},
        {"starts with a comma", " ,a", false, "", " ,a"},
        {"empty quotes fail", "\"\" x", false, "", "\"\" x"},
        {"48 characters", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefgh x", true,
         "abcdefghijabcdefghijabcdefghijabcdefghijabcdefgh", " x"},
        {"49 characters fail", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghi x", false, "",
         "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghi x"},
        {"a long owner is no limit", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabc.t x",
         true, "t", " x"},
        {"nothing left", "   ", false, "", "   "},
    };
    for (const Case& c : cases) {
        Cursor cur(c.text);
        // Has to be set before the scan, as it changes where a name ends.
        cur.setStrictNames(c.strict);
        std::string name;
        EXPECT_EQ(cur.scanIdentifier(name), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(name, c.name) << c.what;
        }
        // Compared for failing cases too: there the rest must be the whole text, leading blanks
        // included.
        EXPECT_EQ(std::string(cur.rest()), c.rest) << c.what;
    }
}

TEST(ScriptLexer, MatchWordTakesTheNameThatStandsThere) {
    // A word matches the name scanIdentifier reads there, in any letter case; a failed try
    // leaves the cursor where it was.
    struct Case {
        const char* what;
        // Qualifiers are dropped before the comparison, so "x.null)" matches NULL by its last
        // part, while "null.x)" is the name x and does not.
        const char* text;
        const char* word;
        bool ok;
        const char* rest;
        // In the strict grammar backticks do not quote a name, and a name that ends with the text
        // is not read, so both of those cases fail although the word is there.
        bool strict = false;
    } cases[] = {
        {"the word", " null,", "NULL", true, ","},
        {"another word", " not null", "NULL", false, " not null"},
        {"a longer name", "nullable x", "NULL", false, "nullable x"},
        {"a shorter name", "nul x", "NULL", false, "nul x"},
        {"a qualifier before it", "x.null)", "NULL", true, ")"},
        {"a qualifier that starts like it", "null.x)", "NULL", false, "null.x)"},
        {"in double quotes", "\"NULL\" x", "NULL", true, " x"},
        {"in brackets", "[Null] x", "NULL", true, " x"},
        {"in backticks", "`null` x", "NULL", true, " x"},
        {"in backticks, strict grammar", "`null` x", "NULL", false, "`null` x", true},
        {"at the end of the text", " null", "NULL", true, ""},
        {"at the end of the text, strict grammar", " null", "NULL", false, " null", true},
        {"another name at the end", " other", "NULL", false, " other"},
        {"a parenthesis", " (null)", "NULL", false, " (null)"},
        {"nothing left", "  ", "NULL", false, "  "},
    };
    for (const Case& c : cases) {
        Cursor cur(c.text);
        cur.setStrictNames(c.strict);
        EXPECT_EQ(cur.matchWord(c.word), c.ok) << c.what;
        EXPECT_EQ(std::string(cur.rest()), c.rest) << c.what;
    }
}

TEST(ScriptLexer, KeywordsCharsNumbers) {
    Cursor cur("  CREATE table x");
    // The next word is CREATE, so this fails, and the cursor does not even move past the leading
    // blanks.
    EXPECT_FALSE(cur.matchKeyword("table "));
    EXPECT_EQ(cur.pos(), 0u);
    // The blank at the end is part of what must match. It keeps a keyword from matching the start
    // of a longer word, and it is consumed along with the word.
    EXPECT_TRUE(cur.matchKeyword("create "));
    EXPECT_TRUE(cur.matchKeyword("TABLE "));
    EXPECT_FALSE(cur.matchKeyword("x ")); // needs the space after it
    // Without that blank, the same word matches at the very end of the text.
    EXPECT_TRUE(cur.matchKeyword("x"));

    Cursor chars(" ( 12 ,3)");
    std::string d;
    // A character that does not match leaves the parenthesis in place for the next call.
    EXPECT_FALSE(chars.matchChar(','));
    EXPECT_TRUE(chars.matchChar('('));
    // Blanks before the number are skipped, and the digits come back as text, not as a value.
    EXPECT_TRUE(chars.scanNumber(d));
    EXPECT_EQ(d, "12");
    // The blank between "12" and the comma is skipped by matchChar, not by scanNumber.
    EXPECT_TRUE(chars.matchChar(','));
    EXPECT_TRUE(chars.scanNumber(d));
    EXPECT_EQ(d, "3");
    EXPECT_TRUE(chars.matchChar(')'));

    Cursor end("42");
    EXPECT_FALSE(end.scanNumber(d)); // digits at the very end fail
    EXPECT_EQ(end.pos(), 0u);
    Cursor none("x1");
    EXPECT_FALSE(none.scanNumber(d));
}

// The length in parentheses is normalised: blanks go, and so does a unit, so "(20 char)" becomes
// "(20)". An enum gets the length of its longest value, 5 for 'G', 'PG-13' and 'NC 17'. A set gets
// the length of all its values joined by commas, 3 for 'a' and 'b'. A doubled quote counts once,
// so 'it''s' is 4 long. "number(*,2)" becomes "NUMBER(38,2)".
TEST(ScriptLexer, ColumnTypes) {
    struct Case {
        const char* what;
        // The type word, which the caller has already read; the cursor starts behind it, at the
        // text in the next field.
        const char* word;
        const char* after;
        // The type text may have at most 71 characters. With 40 and 21 digits, "NUMERIC(" adds 8,
        // the comma 1 and the closing parenthesis 1, which makes 71 and passes; one more digit
        // makes 72 and fails.
        const char* type; // nullptr: the statement is in error
        const char* rest;
    } cases[] = {
        {"bare word", "int", ", b", "INT", ", b"},
        {"sized", "varchar", "(10) not", "VARCHAR(10)", " not"},
        {"spaces dropped", "varchar", " ( 20 ) ,", "VARCHAR(20)", " ,"},
        {"sized without length", "char", " not null", "CHAR", " not null"},
        {"decimal with scale", "decimal", "(10,2))", "DECIMAL(10,2)", ")"},
        {"number with scale", "NUMBER", "(8, 2) ,", "NUMBER(8,2)", " ,"},
        {"dec with scale", "dec", "(5 , 1),", "DEC(5,1)", ","},
        {"varchar2", "varchar2", "(30),", "VARCHAR2(30)", ","},
        {"raw", "raw", "(16),", "RAW(16)", ","},
        {"varchar takes no scale", "varchar", "(10,2),", nullptr, "(10,2),"},
        {"length not a number", "varchar", "(abc),", nullptr, "(abc),"},
        {"length max", "varchar", "(max),", "VARCHAR(MAX)", ","},
        {"bracketed max", "nvarchar", " ( MAX ) not", "NVARCHAR(MAX)", " not"},
        {"max takes no scale", "decimal", "(max, 2),", nullptr, "(max, 2),"},
        {"length in characters", "varchar2", "(20 char),", "VARCHAR2(20)", ","},
        {"length in bytes", "VARCHAR2", "(255 BYTE) not", "VARCHAR2(255)", " not"},
        {"display width kept", "int", "(11),", "INT(11)", ","},
        {"precision of a plain type", "datetime2", "(7) not", "DATETIME2(7)", " not"},
        {"two numbers on a plain type", "double", "(10,2),", "DOUBLE(10,2)", ","},
        {"other type with a word in parentheses", "int", "(x),", nullptr, "(x),"},
        {"unclosed parenthesis", "int", "(11 ,", nullptr, "(11 ,"},
        {"enum as its longest value", "enum", "('G','PG-13','NC 17') default", "ENUM(5)",
         " default"},
        {"set as all its values", "SET", "('a','b'),", "SET(3)", ","},
        {"enum value with a doubled quote", "enum", "('it''s', 'x'),", "ENUM(4)", ","},
        {"enum of no texts skipped", "enum", "(1, 2),", "ENUM", ","},
        {"number of any precision", "number", "(*,2),", "NUMBER(38,2)", ","},
        {"number of any precision alone", "NUMBER", "(*) not", "NUMBER(38)", " not"},
        {"unclosed enum", "enum", "('a','b',", nullptr, "('a','b',"},
        {"character varying", "character", " varying(15) not", "CHARACTER VARYING(15)", " not"},
        {"char varying alone", "char", " varying,", "CHAR VARYING", ","},
        {"timestamp with time zone", "timestamp", " with time zone default",
         "TIMESTAMP WITH TIME ZONE", " default"},
        {"timestamp without time zone is the plain type", "timestamp", " without time zone not",
         "TIMESTAMP", " not"},
        {"precision and local time zone", "TIMESTAMP", "(6) WITH LOCAL TIME ZONE,",
         "TIMESTAMP(6) WITH LOCAL TIME ZONE", ","},
        {"with other than time zone is left", "timestamp", " with default,", "TIMESTAMP",
         " with default,"},
        {"interval year to month", "interval", " year to month,", "INTERVAL YEAR TO MONTH", ","},
        {"interval day to second", "INTERVAL", " DAY(3) TO SECOND(2) ,",
         "INTERVAL DAY(3) TO SECOND(2)", " ,"},
        {"interval alone", "interval", ",", "INTERVAL", ","},
        {"blob sub type", "blob", " sub_type text default", "BLOB SUB_TYPE TEXT", " default"},
        {"array", "text", "[],", "TEXT[]", ","},
        {"longtext leaves not null", "longtext", " not null,", "LONGTEXT", " not null,"},
        {"longtext leaves an option", "LONGTEXT", " collate utf8_bin,", "LONGTEXT",
         " collate utf8_bin,"},
        {"long varchar", "long", " varchar,", "LONG VARCHAR", ","},
        {"long raw", "LONG", " RAW not null", "LONG RAW", " not null"},
        {"long swallows not", "long", " not null)", "LONG NOT", " null)"},
        {"long alone", "long", ",", "LONG", ","},
        {"double precision", "double", " precision,", "DOUBLE PRECISION", ","},
        {"double alone", "double", ",", "DOUBLE", ","},
        {"type text of 71", "numeric",
         "(1234567890123456789012345678901234567890,123456789012345678901),",
         "NUMERIC(1234567890123456789012345678901234567890,123456789012345678901)", ","},
        {"type text of 72 is an error", "numeric",
         "(1234567890123456789012345678901234567890,1234567890123456789012),", nullptr,
         "(1234567890123456789012345678901234567890,1234567890123456789012),"},
    };
    for (const Case& c : cases) {
        Cursor cur(c.after);
        // Some types go on after the first word, such as "character varying" or "timestamp with
        // time zone". The parser takes further words only if they complete the type: "timestamp
        // with default," gives "TIMESTAMP" and leaves " with default,".
        auto type = parseColumnType(cur, c.word);
        if (c.type) {
            // Must end the test here, since the next line reads the value and an empty optional
            // has none.
            ASSERT_TRUE(type.has_value()) << c.what;
            EXPECT_EQ(*type, c.type) << c.what;
        } else {
            EXPECT_FALSE(type.has_value()) << c.what;
        }
        // An error leaves the parentheses unread. After a success, the options of the column, such
        // as " not null,", must still be there for the constraint parser.
        EXPECT_EQ(std::string(cur.rest()), c.rest) << c.what;
    }
}

// The result is put into a fixed form whatever the order in the script: "default 0 not null" gives
// "NOT NULL DEFAULT 0", and a default alone gives "NULL DEFAULT ...". An identity replaces all
// that was read before it, so "not null default 0 identity(1,1)" gives just "IDENTITY (1,1)".
// After "not null" without a default, however, the identity is left for the next call.
TEST(ScriptLexer, ColumnConstraints) {
    struct Case {
        const char* what;
        const char* text;
        // The text is cut to 51 characters. "NOT NULL DEFAULT " takes 17, so 34 of the 48 letters
        // in the long default are kept, yet the cursor still moves past the whole value.
        const char* result; // nullptr: error
        // False where NOT NULL is followed by a default, in either form, and true for the other
        // accepted texts. "default 0 not null" gives true although its text is the same as for
        // "not null default 0", so the flag cannot be worked out from the result.
        bool enable_allowed;
        // After "not null default 0" a comma, a closing parenthesis or a known option such as
        // "primary key" or "auto_increment" may follow, and the option stays unread. An unknown
        // word there makes the whole text an error. "NOT FOR REPLICATION" after an identity is
        // read but does not appear in the result.
        const char* rest;
    } cases[] = {
        {"null", " null,", "NULL", true, ","},
        {"not null", " not null)", "NOT NULL", true, ")"},
        {"not null with default", " NOT NULL WITH DEFAULT,", "NOT NULL WITH DEFAULT", false, ","},
        {"not null default number", " not null default 0,", "NOT NULL DEFAULT 0", false, ","},
        {"not null default word", " not null default 'x',", "NOT NULL DEFAULT 'X'", false, ","},
        {"default alone", " default 5,", "NULL DEFAULT 5", true, ","},
        {"default with decimals", " default 4.99 not null,", "NOT NULL DEFAULT 4.99", true, ","},
        {"default number then a dot", " default 4. not null,", "NULL DEFAULT 4", true,
         ". not null,"},
        {"default then null", " default 5 null,", "NULL DEFAULT 5", true, ","},
        {"default then not null", " default 0 not null,", "NOT NULL DEFAULT 0", true, ","},
        {"identity", " identity(1,1),", "IDENTITY (1,1)", true, ","},
        {"identity spaced", " IDENTITY ( 10 , 5 ) ,", "IDENTITY (10,5)", true, " ,"},
        {"identity not null", " identity(1,1) not null,", "IDENTITY (1,1)", true, ","},
        {"identity after default", " not null default 0 identity(1,1),", "IDENTITY (1,1)", false,
         ","},
        {"identity after with default", " not null with default identity (2,3))", "IDENTITY (2,3)",
         false, ")"},
        {"key after default", " not null default 0 primary key,", "NOT NULL DEFAULT 0", false,
         " primary key,"},
        {"other word after default", " not null default 0 xyz,", nullptr, false,
         " not null default 0 xyz,"},
        {"not without null", " not x,", nullptr, true, " not x,"},
        {"with without default", " not null with x,", nullptr, true, " not null with x,"},
        {"default without value", " default ,", nullptr, true, " default ,"},
        {"identity without pair", " identity,", "IDENTITY", true, ","},
        {"identity without pair not null", " identity not null,", "IDENTITY", true, ","},
        {"identity without pair after default", " not null default 0 identity,", "IDENTITY", false,
         ","},
        {"identity not without null", " identity(1,1) not x,", nullptr, true,
         " identity(1,1) not x,"},
        {"another word", " primary key,", nullptr, true, " primary key,"},
        {"not null leaves identity", " not null identity(1,1),", "NOT NULL", true,
         " identity(1,1),"},
        {"cut to 51", " not null default abcdefghijabcdefghijabcdefghijabcdefghijabcdefgh,",
         "NOT NULL DEFAULT ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCD", false, ","},
        {"negative default", " default -1 not null,", "NOT NULL DEFAULT -1", true, ","},
        {"negative decimal default", " not null default -0.5,", "NOT NULL DEFAULT -0.5", false,
         ","},
        {"a lone minus is no value", " default - 1,", nullptr, true, " default - 1,"},
        {"parenthesised default", " default ((0)) not null,", "NOT NULL DEFAULT ((0))", true, ","},
        {"function call default", " default getdate(),", "NULL DEFAULT GETDATE()", true, ","},
        {"sequence default with a cast", " default nextval('s_id_seq'::regclass) not null,",
         "NOT NULL DEFAULT NEXTVAL('S_ID_SEQ'::REGCLASS)", true, ","},
        {"quoted default with spaces and commas", " default 'a b, c' null,",
         "NULL DEFAULT 'A B, C'", true, ","},
        {"quoted default with a doubled quote", " default 'it''s',", "NULL DEFAULT 'IT''S'", true,
         ","},
        {"national text", " not null default N'x y',", "NOT NULL DEFAULT N'X Y'", false, ","},
        {"cast after a text", " default 'G'::public.mpaa_rating,", "NULL DEFAULT 'G'::MPAA_RATING",
         true, ","},
        {"unclosed parenthesis is no value", " default (1,", nullptr, true, " default (1,"},
        {"unclosed quote reads as a name", " default 'x,", "NULL DEFAULT 'X", true, ","},
        {"option after not null default", " not null default 0 auto_increment,",
         "NOT NULL DEFAULT 0", false, " auto_increment,"},
        {"on update after not null default",
         " NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,",
         "NOT NULL DEFAULT CURRENT_TIMESTAMP", false, " ON UPDATE CURRENT_TIMESTAMP,"},
        {"identity not for replication", " IDENTITY (1, 1) NOT FOR REPLICATION NOT NULL,",
         "IDENTITY (1,1)", true, ","},
        {"identity not for replication alone", " identity(1,1) not for replication,",
         "IDENTITY (1,1)", true, ","},
    };
    for (const Case& c : cases) {
        Cursor cur(c.text);
        // Starts as false, so a true afterwards was set by the parser.
        bool enable = false;
        auto text = parseColumnConstraint(cur, enable);
        if (c.result) {
            ASSERT_TRUE(text.has_value()) << c.what;
            EXPECT_EQ(*text, c.result) << c.what;
            // Compared only on success; the value given in the error cases has no effect.
            EXPECT_EQ(enable, c.enable_allowed) << c.what;
        } else {
            EXPECT_FALSE(text.has_value()) << c.what;
        }
        // In the error cases nothing may be consumed, even if a valid part such as "identity(1,1)"
        // came before the word that failed.
        EXPECT_EQ(std::string(cur.rest()), c.rest) << c.what;
    }
}
