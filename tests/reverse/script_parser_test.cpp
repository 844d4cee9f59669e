// Whole runs over script files: the log file, line mode, and scripts that are empty,
// missing, huge or not text at all.
#include "tree_dump.h"
#include "zdm/reverse_log.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace zdm;
namespace fs = std::filesystem;
using zdm::test::dumpTree;
using zdm::test::readWholeFile;

namespace {

// Deletes what an earlier run left before making the folder again, so an old zdmreeng.err can
// neither pass nor fail a check. A test that needs two folders at once must ask for two names.
fs::path freshDir(const std::string& name) {
    fs::path dir = zdm::test::testTempDir("parser") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps "\n", "\r\n" and NUL bytes as the test wrote them. The stream is a temporary,
// so the file is flushed and closed when the statement ends, before the parser opens it.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Parses, sorts, resolves and closes the log, as a run from a script does.
std::unique_ptr<SchemaNode> run(const fs::path& script, std::uint32_t server = 2,
                                ScriptGrammar grammar = ScriptGrammar::Extended) {
    auto root = newSchemaRoot();
    ReverseLog log;
    parseScript(root.get(), script.string(), server, log, grammar);
    sortSchemaTree(root.get());
    // This step still writes to the log, for example when a foreign key names a table that is not
    // in the tree, so it has to come before the close.
    resolveSchema(root.get(), log);
    // A test may read the log only after this: until the close, the path still holds whatever
    // stood there earlier.
    log.close();
    return root;
}

} // namespace

TEST(ScriptParser, LogMatchesTheGoldenFile) {
    fs::path dir = freshDir("golden");
    // The log is written beside the script, so the test parses a copy; parsed in place, the script
    // would leave its log in the test data folder.
    fs::copy_file(fs::path(ZDM_TEST_DATA) / "reverse" / "mixed.sql", dir / "mixed.sql");
    auto root = run(dir / "mixed.sql");
    EXPECT_EQ(readWholeFile((dir / "zdmreeng.err").string()),
              readWholeFile((fs::path(ZDM_TEST_DATA) / "reverse" / "mixed.err").string()));
    EXPECT_NE(findTable(root.get(), "p"), nullptr);
    EXPECT_EQ(findTable(root.get(), "c")->count(), 5); // 2 columns, fk_c, fk_x and ix_c
}

// A script that cannot be opened gives an empty tree, not a null one, and no log. The Oracle run
// is tried as well because it looks at the head of the script to choose line mode, and here there
// is no head.
TEST(ScriptParser, MissingScriptCreatesNoLog) {
    fs::path dir = freshDir("missing");
    auto root = run(dir / "none.sql");
    EXPECT_EQ(root->count(), 0);
    EXPECT_FALSE(fs::exists(dir / "zdmreeng.err"));
    auto oracle = run(dir / "none.sql", kOracleServer);
    EXPECT_EQ(oracle->count(), 0);
}

TEST(ScriptParser, EmptyScriptGivesAnEmptyLog) {
    fs::path dir = freshDir("empty");
    writeFile(dir / "empty.sql", "");
    auto root = run(dir / "empty.sql", kOracleServer);
    EXPECT_EQ(root->count(), 0);
    // ASSERT, because fs::file_size throws when the file is missing. An empty log tells a script
    // that was read from one that was not found.
    ASSERT_TRUE(fs::exists(dir / "zdmreeng.err"));
    EXPECT_EQ(fs::file_size(dir / "zdmreeng.err"), 0u);
}

TEST(ScriptParser, LogPathIsBesideTheScript) {
    EXPECT_EQ(reverseLogPath("/a/b/c.sql"), "/a/b/zdmreeng.err");
    EXPECT_EQ(reverseLogPath("c.sql"), "zdmreeng.err");
    EXPECT_EQ(reverseLogPath("/c.sql"), "/zdmreeng.err");
}

// The path of the log and the path of the script are the same here. The table must still be read,
// and the script must keep its bytes.
TEST(ScriptParser, ScriptNamedLikeTheLogIsNotOverwritten) {
    fs::path dir = freshDir("selflog");
    std::string text = "create table t (a int);\n";
    writeFile(dir / "zdmreeng.err", text);
    auto root = run(dir / "zdmreeng.err");
    EXPECT_NE(findTable(root.get(), "t"), nullptr);
    EXPECT_EQ(readWholeFile((dir / "zdmreeng.err").string()), text);
}

TEST(ScriptParser, LogThatCannotBeCreated) {
    fs::path dir = freshDir("nolog");
    fs::create_directory(dir / "zdmreeng.err"); // a folder stands where the log would go
    // The first statement would give a log entry, so the parser meets an error with no log to
    // write to and must still go on to the table.
    writeFile(dir / "s.sql", "junk here;\ncreate table t (a int);\n");
    auto root = run(dir / "s.sql");
    EXPECT_NE(findTable(root.get(), "t"), nullptr);
    EXPECT_TRUE(fs::is_directory(dir / "zdmreeng.err"));
}

// parseScript leaves the log open for its caller because resolveSchema has entries of its own to
// add. Table p is not in the script, so the one entry expected here comes from the resolve step.
TEST(ScriptParser, LogStaysOpenUntilTheRunClosesIt) {
    fs::path dir = freshDir("open");
    writeFile(dir / "s.sql", "create table c (a int, foreign key f (a) references p);\n");
    auto root = newSchemaRoot();
    ReverseLog log;
    parseScript(root.get(), (dir / "s.sql").string(), 2, log);
    ASSERT_TRUE(log.isOpen());
    sortSchemaTree(root.get());
    resolveSchema(root.get(), log);
    log.close();
    EXPECT_EQ(readWholeFile((dir / "zdmreeng.err").string()),
              "\r\n\r\nSEMANTIC ERROR !!\r\nFK: f cannot reference source table p\r\n");
    // A later resolve with the log closed writes nothing anywhere.
    resolveSchema(root.get(), log);
    EXPECT_FALSE(log.isOpen());
}

TEST(ScriptParser, OracleLineMode) {
    fs::path dir = freshDir("linemode");
    std::string spread = "create table t (\n\ta int,\n\tb varchar(10) not null,\n"
                         "\tprimary key (a))\n";
    writeFile(dir / "spread.sql", spread + ";\n");
    std::string expected = "TABLE t\n  COLUMN a\n    DATA_TYPE INT\n    QUALIFIER NULL\n"
                           "  COLUMN b\n    DATA_TYPE VARCHAR(10)\n    QUALIFIER NOT NULL\n"
                           "  PRIMARY_KEY\n    COLUMN a\n";
    // A terminator in the head: the statement is read across its lines.
    EXPECT_EQ(dumpTree(run(dir / "spread.sql", kOracleServer).get()), expected);
    // No terminator: each line is a statement, so the table is cut at its first line.
    writeFile(dir / "lines.sql", spread);
    // The first line, "create table t (", ends inside the column list and its table is dropped.
    // The lines after it are no statements by themselves, so the tree stays empty.
    EXPECT_EQ(dumpTree(run(dir / "lines.sql", kOracleServer).get()), "");
    // Reads the log of the run just above; the next run replaces it, so each check has to follow
    // its own run. "##" marks where the parser stopped, here after the opening bracket.
    EXPECT_NE(readWholeFile((dir / "zdmreeng.err").string()).find("CREATE TABLE t ( ## \r\n"),
              std::string::npos);
    // Other servers never use line mode: the strict grammar loses the statement without
    // terminator silently; the extended one reads it.
    EXPECT_EQ(dumpTree(run(dir / "lines.sql", 2, ScriptGrammar::Strict).get()), "");
    EXPECT_EQ(fs::file_size(dir / "zdmreeng.err"), 0u);
    EXPECT_EQ(dumpTree(run(dir / "lines.sql", 2).get()), expected);
    // One statement per line in line mode.
    writeFile(dir / "each.sql", "create table a (x int)\ncreate table b (y int)");
    auto each = run(dir / "each.sql", kOracleServer);
    EXPECT_NE(findTable(each.get(), "a"), nullptr);
    EXPECT_NE(findTable(each.get(), "b"), nullptr);
}

TEST(ScriptParser, LastWordOfALineEndsItsName) {
    // Statements that the end of their line ends: in line mode, and in a script without
    // terminators. The parent's name and the delete rule are the last words.
    const std::string script = "create table a (id int, primary key (id))\n"
                               "create table b (id int, a_id int, primary key (id))\n"
                               "alter table b add constraint b_fk foreign key (a_id) references a\n"
                               "alter table b add constraint b_fk2 foreign key (id) references a "
                               "on delete cascade\n";
    fs::path dir = freshDir("lastword");
    writeFile(dir / "lines.sql", script);
    // The Oracle server reads this script line by line, server 2 as a script without terminators;
    // both must give the same keys and an empty log.
    for (std::uint32_t server : {kOracleServer, 2u}) {
        SCOPED_TRACE(server);
        auto root = run(dir / "lines.sql", server);
        EXPECT_EQ(readWholeFile((dir / "zdmreeng.err").string()), "");
        // Gets one string for each foreign key and passes over the columns and the primary key.
        // b_fk has no delete clause and gives "b_fk>a RESTRICT"; b_fk2 ends with its clause and
        // gives "b_fk2>a CASCADE".
        std::vector<std::string> keys;
        for (const auto& f : findTable(root.get(), "b")->children)
            if (f->kind == FOREIGN_KEY)
                keys.push_back(f->name + ">" + *textOfKind(f.get(), REFERENCED_TABLE) + " " +
                               *textOfKind(f.get(), DELETE_RULE));
        EXPECT_EQ(keys, (std::vector<std::string>{"b_fk>a RESTRICT", "b_fk2>a CASCADE"}));
    }
    // The strict grammar keeps its rule: a name that ends the text is no name.
    run(dir / "lines.sql", kOracleServer, ScriptGrammar::Strict);
    EXPECT_NE(readWholeFile((dir / "zdmreeng.err").string()).find("references ##  a\r\n"),
              std::string::npos);
}

TEST(ScriptParser, StatementsReadPastAreCountedByKind) {
    // A dump's data and the objects the model has no place for give one entry per kind.
    std::string script = "SET NAMES utf8;\nSET FOREIGN_KEY_CHECKS = 0;\n"
                         "create table t (a int);\n"
                         "CREATE SEQUENCE s START WITH 1;\ncreate or replace sequence s2;\n"
                         "comment on index ix is 'x';\n"
                         "EXEC sys.sp_addextendedproperty @name = N'MS_Description', @value = "
                         "N'x';\n"
                         "EXECUTE [sys].[sp_addextendedproperty] N'MS_Description', N'y';\n"
                         "alter sequence s restart;\nBULK INSERT t FROM 'file.csv';\n"
                         "ALTER TABLE public.t OWNER TO postgres;\n"
                         "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.a = 1;\n"
                         "CREATE OR REPLACE FUNCTION f() RETURNS int AS $$ select 1 $$;\n"
                         "drop table x;\n";
    // Together with the BULK INSERT above, these 142 rows make the 143 INSERT statements that the
    // log must report.
    for (int i = 0; i < 142; ++i)
        script += "INSERT INTO t VALUES (" + std::to_string(i) + ");\n";
    fs::path dir = freshDir("readpast");
    writeFile(dir / "dump.sql", script);
    auto root = run(dir / "dump.sql");
    EXPECT_NE(findTable(root.get(), "t"), nullptr);
    std::string log;
    for (char c : readWholeFile((dir / "zdmreeng.err").string()))
        if (c != '\r') log.push_back(c);
    // The dropped table is logged when it is met and the counts follow after the last statement,
    // so it comes first although it ends the list above. The counts stand in the order in which
    // each kind first appeared: INSERT comes before ALTER TABLE because of the BULK INSERT.
    EXPECT_EQ(log, "\n\nUNRECOGNIZED KEYWORD: drop table x;\n"
                   "\n\n2 SET statements read past\n"
                   "\n\n2 CREATE SEQUENCE statements read past\n"
                   "\n\n1 COMMENT ON statement read past\n"
                   "\n\n2 sp_addextendedproperty statements read past\n"
                   "\n\n1 ALTER SEQUENCE statement read past\n"
                   "\n\n143 INSERT statements read past\n"
                   "\n\n1 ALTER TABLE (owner, checks, triggers) statement read past\n"
                   "\n\n1 CREATE TRIGGER statement read past\n"
                   "\n\n1 CREATE FUNCTION statement read past\n");
    // The strict grammar logs each of them.
    run(dir / "dump.sql", 2, ScriptGrammar::Strict);
    std::string strict = readWholeFile((dir / "zdmreeng.err").string());
    EXPECT_NE(strict.find("UNRECOGNIZED KEYWORD: INSERT INTO t VALUES (141);"), std::string::npos);
    EXPECT_EQ(strict.find("read past"), std::string::npos);
}

TEST(ScriptParser, HostileInputs) {
    fs::path dir = freshDir("hostile");
    // A fixed seed gives the same garbage in every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    struct Input {
        const char* name;
        std::string bytes;
        bool refused = false; // not a script at all: nothing read, no log
    };
    std::vector<Input> inputs;
    std::string garbage(3 << 20, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    inputs.push_back({"binary garbage", garbage, true});
    std::string no_terminator;
    for (int i = 0; no_terminator.size() < (4u << 20); ++i)
        no_terminator += "word" + std::to_string(i) + " ";
    inputs.push_back({"one huge line without terminator", no_terminator});
    inputs.push_back(
        {"one huge statement then a table", no_terminator + ";\ncreate table t (a int);\n"});
    inputs.push_back({"one run of 5 MB", std::string(5 << 20, 'x') + ";create table t (a int);"});
    // The length is given because the NUL would otherwise end the text after 17 characters; 26
    // counts the NUL and the line end.
    inputs.push_back({"NUL bytes", std::string("create table t (a\0b int);\n", 26), true});
    inputs.push_back({"unbalanced brackets", "create table [t (a int;\nalter table \"x add;\n"
                                             "create index [ on [ ([;\nexec sp_addtype ';\n"});
    // Zero bytes are accepted here because the text opens with a UTF-16 mark. The literal is split
    // after the mark, since "\xFE" followed directly by "c" would be read as one longer hex
    // escape.
    inputs.push_back({"UTF-16 text", std::string("\xFF\xFE"
                                                 "c\0r\0e\0a\0t\0e\0;\0",
                                                 16)});
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        writeFile(dir / "in.sql", in.bytes);
        for (std::uint32_t server : {2u, kOracleServer}) {
            // A log left by the run before would hide that a refused input created none. Removing
            // a file that is not there is no error.
            fs::remove(dir / "zdmreeng.err");
            auto root = run(dir / "in.sql", server);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(fs::exists(dir / "zdmreeng.err"), !in.refused);
        }
    }
    // The statement after a huge one is still read; the huge one is logged, cut.
    writeFile(dir / "in.sql", no_terminator + ";\ncreate table t (a int);\n");
    auto root = run(dir / "in.sql");
    EXPECT_NE(findTable(root.get(), "t"), nullptr);
    std::string log = readWholeFile((dir / "zdmreeng.err").string());
    EXPECT_EQ(log.rfind("\r\n\r\nUNRECOGNIZED KEYWORD: word0 word1 ", 0), 0u);
    // The heading with its line ends takes 26 bytes and the closing line end 2, so 64 leaves room
    // round a statement text of at most kMaxStatement bytes.
    EXPECT_LE(log.size(), kMaxStatement + 64);
}

TEST(ScriptParser, AScriptOfManyBlocksParsesAsItsStatementsOneAfterAnother) {
    // The run reads the statements ahead while it parses them: a script of many blocks
    // (more than the reading keeps ahead) gives the tree and the log that parsing its
    // statements one after another gives.
    std::string script;
    // Each table refers to the one before it, and t0 to itself, so the parents are all in the
    // script. The ";" inside the default value must not end the statement.
    for (int i = 0; i < 7000; ++i) {
        const std::string n = std::to_string(i);
        script += "create table t" + n + " (id int not null, name varchar(" + n +
                  ") default 'x;y', parent int, primary key (id), foreign key fk" + n +
                  " (parent) references t" + std::to_string(i > 0 ? i - 1 : 0) + ");\n";
        if (i % 97 == 0) script += "grant select on t" + n + " to someone;\n";
        if (i % 50 == 0) script += "insert into t" + n + " values (1, 'a', null);\n";
        if (i % 333 == 0) script += "create table broken" + n + " (;\n";
    }
    // Twelve blocks of 64 KiB are 786,432 bytes. A shorter script might be read ahead as a whole,
    // and the test would then show nothing about reading and parsing side by side.
    ASSERT_GT(script.size(), std::size_t{12} << 16);
    const fs::path dir = freshDir("blocks");
    writeFile(dir / "s.sql", script);
    const fs::path one_by_one = freshDir("blocks-one-by-one");
    writeFile(one_by_one / "s.sql", script);

    auto expected = newSchemaRoot();
    {
        ReverseLog log;
        ASSERT_TRUE(log.open((one_by_one / "zdmreeng.err").string()));
        // One state serves all the statements, since it gathers the counts that
        // logStatementsReadPast writes after the last of them.
        ParseState state(log);
        std::FILE* file = std::fopen((one_by_one / "s.sql").string().c_str(), "rb");
        ASSERT_TRUE(file);
        StatementReader reader(file, false);
        std::string text;
        bool truncated = false;
        while (reader.next(text, truncated))
            parseStatement(expected.get(), text, log, state);
        std::fclose(file);
        // The counts have to be written before resolveSchema adds its entries, as in the run;
        // otherwise the two logs would differ in order.
        logStatementsReadPast(log, state);
        sortSchemaTree(expected.get());
        resolveSchema(expected.get(), log);
        log.close();
    }
    const auto root = run(dir / "s.sql");
    EXPECT_EQ(dumpTree(root.get()), dumpTree(expected.get()));
    const std::string log = readWholeFile((dir / "zdmreeng.err").string());
    // Makes sure that the log holds errors at all, because two empty logs would be equal too. 333
    // is a multiple of 333, so that broken table is in the script.
    EXPECT_NE(log.find("broken333"), std::string::npos);
    EXPECT_EQ(log, readWholeFile((one_by_one / "zdmreeng.err").string()));
}
