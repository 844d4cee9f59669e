/*
 * Checks how a SQL script is cut into statements, either at terminators or, in line mode, at line
 * ends, under the strict and the extended grammar. A script string is written to a temporary file
 * or opened as a ScriptSource, then drained through a StatementReader until next() returns false,
 * and the collected texts are compared with a list. Further tests cover the guess of line mode
 * from the head of a file, and scripts padded so that a 64 KiB block boundary falls at many
 * different places. The file-based tests reuse fixed file names, so each script replaces the one
 * before it.
 */
#include "tree_dump.h"
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zdm;

namespace {

// Makes the directory before handing out the path; create_directories accepts one that already
// exists, so repeated calls are fine.
std::string tempPath(const std::string& name) {
    auto dir = zdm::test::testTempDir("reader");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so whoever opens the path next finds all the bytes. Binary mode keeps \r\n and control
    // bytes exactly as the case spells them.
    std::ofstream(path, std::ios::binary) << bytes;
}

constexpr ScriptGrammar kStrict = ScriptGrammar::Strict;

// Without a grammar argument this reads with the extended grammar, so a case about the strict one
// has to name it.
std::vector<std::string> statementsOf(const std::string& script, bool line_mode,
                                      ScriptGrammar grammar = ScriptGrammar::Extended) {
    std::string path = tempPath("reader.sql");
    writeFile(path, script);
    // Binary mode again, since a text-mode read on Windows would fold \r\n before the reader sees
    // it.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    StatementReader reader(f, line_mode, grammar);
    std::vector<std::string> out;
    std::string text;
    bool truncated = false;
    // Each call overwrites text and truncated. A cut statement is recorded as a mark plus its
    // first 20 characters, which keeps the expected value short enough to write out.
    while (reader.next(text, truncated))
        out.push_back(truncated ? "<truncated>" + text.substr(0, 20) : text);
    // This function owns the FILE. The reader is still in scope here and is destroyed after the
    // close, so its destructor must not touch the file.
    std::fclose(f);
    return out;
}

using Texts = std::vector<std::string>;

// The statements of a script read through a source, block by block as it decodes them.
Texts statementsOfSource(const std::string& script, bool line_mode) {
    ScriptSource source;
    EXPECT_TRUE(source.openBytes(script));
    // No grammar is passed, so the reader's own default applies. Comparing the result with
    // statementsOf() only makes sense while that default reads scripts as the extended grammar
    // does.
    StatementReader reader(source, line_mode);
    Texts out;
    std::string text;
    bool truncated = false;
    while (reader.next(text, truncated))
        out.push_back(truncated ? "<truncated>" + text.substr(0, 20) : text);
    return out;
}

} // namespace

// The terminator stays in the text: "a b /" keeps its slash and "create table t (a int) GO" its
// GO. A GO with no words before it yields nothing, whereas a lone ";" left over after a block
// comment is still returned as a statement.
TEST(StatementReader, SplitsStatements) {
    // The strict limit is 100 characters a word: word99 with its ";" is exactly 100 and is kept,
    // while word101 spoils its statement. The skip then runs through the next word that contains
    // ";" or ends in "go", so in "b c;d e; f;" it swallows "c;d" and reading resumes at "e;".
    std::string word101(101, 'x'), word99(99, 'y');
    // In the extended grammar a ";" in the middle of a word ends nothing, so "b c;d e;" stays one
    // statement, and a "/" counts only outside parentheses. Parentheses inside quotes are not
    // counted, otherwise the ')' in "a ')' (x / 2);" would upset the depth.
    struct Case {
        const char* what;
        std::string script;
        bool line_mode;
        Texts expected;
        ScriptGrammar grammar = ScriptGrammar::Extended;
    } cases[] = {
        {"white space becomes single spaces",
         "create\ttable  t\r\n(\n a int\n);\n",
         false,
         {"create table t ( a int );"}},
        {"slash ends a statement", "a b /\nc d;", false, {"a b /", "c d;"}},
        {"GO on its own line",
         "create table t (a int)\nGO\nx y;",
         false,
         {"create table t (a int) GO", "x y;"}},
        {"go in any case", "a b\ngO\n", false, {"a b gO"}},
        {"GO after a terminated statement is an empty batch",
         "a;\nGO\nb c;\ngo\nGO\n",
         false,
         {"a;", "b c;"}},
        {"GO first in the script", "GO\nb c;", false, {"b c;"}},
        {"a word ending in go is no separator", "a ergo b;", false, {"a ergo b;"}},
        {"last statement without terminator is lost", "a;\nb c", false, {"a;"}, kStrict},
        {"extended grammar reads a last statement without terminator",
         "a;\nb c\n",
         false,
         {"a;", "b c"}},
        {"empty script", "", false, {}},
        {"only white space", " \r\n\t\f\v ", false, {}},
        {"UTF-8 byte-order mark is skipped",
         "\xEF\xBB\xBF"
         "create table t (a int);",
         false,
         {"create table t (a int);"}},
        {"a lone EF byte is kept",
         "\xEF"
         "a;",
         false,
         {"\xEF"
          "a;"}},
        {"word of 100 kept", "a " + word99 + ";", false, {"a " + word99 + ";"}, kStrict},
        {"word of 101 drops its statement up to a ; word",
         "a " + word101 + " b c;d e; f;",
         false,
         {"e;", "f;"},
         kStrict},
        {"word of 101 skipped up to a go word",
         "a " + word101 + " b ergo next;",
         false,
         {"next;"},
         kStrict},
        {"over-long word ending the statement skips no more",
         "a " + word101 + ";\nb;",
         false,
         {"b;"},
         kStrict},
        {"extended grammar keeps long words",
         "a " + word101 + " b c;d e;",
         false,
         {"a " + word101 + " b c;d e;"}},
        {"strict grammar: comments and remarks are words",
         "-- x\nrem y;\n",
         false,
         {"-- x rem y;"},
         kStrict},
        {"strict grammar: a byte-order mark is part of the first word",
         "\xEF\xBB\xBF"
         "a;",
         false,
         {"\xEF\xBB\xBF"
          "a;"},
         kStrict},
        {"strict grammar: a slash ends a statement anywhere",
         "a (1 / 2);",
         false,
         {"a (1 /", "2);"},
         kStrict},
        {"a slash inside parentheses ends nothing",
         "a (1 / 2) b;\nc /\n",
         false,
         {"a (1 / 2) b;", "c /"}},
        {"a slash inside a quoted text counts its parentheses out",
         "a ')' (x / 2);",
         false,
         {"a ')' (x / 2);"}},
        {"hash comments",
         "# Table t\ncreate table #tmp (a int, # the key\n b int);\n#\n",
         false,
         {"create table #tmp (a int, b int);"}},
        {"block comments",
         "/* Table: t */\ncreate table t (a int /* the key */, b int);\n/*!40101 SET x */;\n",
         false,
         {"create table t (a int , b int);", ";"}},
        {"comment marks inside quoted texts stay",
         "create table t (a int comment 'no # here -- nor /* here */', b int);\n# x\n",
         false,
         {"create table t (a int comment 'no # here -- nor /* here */', b int);"}},
        {"a doubled quote keeps the text open",
         "a 'it'' # not a comment' b;\n",
         false,
         {"a 'it'' # not a comment' b;"}},
        {"SQL*Plus lines",
         "spool x.log\n@other.sql\nWHENEVER SQLERROR EXIT\ncreate table t (a int);\nexit\n",
         false,
         {"create table t (a int);"}},
        {"line comments are skipped",
         "-- Table t\ncreate table t ( -- the key\n a int);\n--\n",
         false,
         {"create table t ( a int);"}},
        {"remark and prompt lines are skipped",
         "REM a remark; with words\nPrompt ****** Creating t\nrem\ncreate table t (rem int);\n",
         false,
         {"create table t (rem int);"}},
        {"rem inside a statement stays",
         "create table t (\nrem int);",
         false,
         {"create table t ( rem int);"}},
        {"a single minus is a word", "a -1 - b;", false, {"a -1 - b;"}},
        {"line mode: a comment ends its line", "a b -- c d\ne\n-- x\n", true, {"a b", "e"}},
        {"line mode: each line a statement",
         "create table t (a int,\nb int);\n",
         true,
         {"create table t (a int,", "b int);"}},
        {"line mode: blank lines end nothing", "a b\n\n\nc\n", true, {"a b", "c"}},
        {"line mode: trailing blanks before the line end",
         "a b  \t\r\nc d\r\n",
         true,
         {"a b", "c d"}},
        {"line mode: last line without line feed", "a b\nc d", true, {"a b", "c d"}},
        {"line mode: over-long word skips to its line end",
         "a " + word101 + " b\nc\n",
         true,
         {"c"},
         kStrict},
        {"line mode: over-long word at the line end skips no more",
         "a " + word101 + "\nc\n",
         true,
         {"c"},
         kStrict},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and c.what tells
    // which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(statementsOf(c.script, c.line_mode, c.grammar), c.expected) << c.what;
}

TEST(StatementReader, LongRunsAreSplitIntoWordsOf200) {
    // A run of 450 characters is words of 200, 200 and 50: the first spoils the statement and
    // the skip ends at the remainder's ";".
    std::string run = std::string(449, 'z') + ";";
    EXPECT_EQ(statementsOf("a " + run + " b;", false, kStrict), (Texts{"b;"}));
    // The extended grammar reads the run as one word.
    EXPECT_EQ(statementsOf("a " + run + " b;", false), (Texts{"a " + run, "b;"}));
}

TEST(StatementReader, HugeStatementIsCutAndFlagged) {
    std::string script;
    // The words with their blanks come to about 1.2 million characters, all in one statement
    // because no terminator appears before "end;".
    for (int i = 0; i < 120000; ++i)
        script += "word" + std::to_string(i) + " ";
    script += "end;\nnext;\n";
    auto texts = statementsOf(script, false);
    // Must stop the test on a mismatch, because the next lines index both entries. Exactly two
    // entries also shows that the rest of the cut statement is skipped, not returned as a
    // statement of its own.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "<truncated>word0 word1 word2 wo");
    EXPECT_EQ(texts[1], "next;");
}

TEST(StatementReader, DetectLineMode) {
    // Line mode is the answer when the head holds no terminator outside quotes and parentheses. A
    // GO counts when it is a whole word on a line after the first, indented or not, and even
    // without a line feed behind it.
    struct Case {
        const char* what;
        std::string head;
        bool line_mode;
    } cases[] = {
        {"semicolon", "create table t (a int);\n", false},
        {"slash", "create table t (a int)\n/\n", false},
        {"GO line", "create table t (a int)\nGO\n", false},
        {"go at the end of the bytes", "create table t (a int)\ngo", false},
        {"no terminator", "create table t (a int)\ncreate table u (b int)\n", true},
        {"semicolon inside quotes", "insert 'a;b'\nx\n", true},
        {"go inside parentheses", "create table t (\ngo int)\n", true},
        {"go indented", "a\n   go\n", false},
        {"gone is no separator", "a\ngone\n", true},
        {"go on the first line does not count", "go\n", true},
        {"empty file", "", true},
    };
    std::string path = tempPath("detect.sql");
    for (const Case& c : cases) {
        writeFile(path, c.head);
        auto mode = detectLineMode(path);
        // Ends the test when there is no value, since the next line dereferences mode.
        ASSERT_TRUE(mode.has_value()) << c.what;
        EXPECT_EQ(*mode, c.line_mode) << c.what;
    }
    // Only the first 2000 bytes count.
    writeFile(path, std::string(2000, 'a') + ";");
    // Here the ";" is byte 2001 and goes unseen, so the script looks unterminated; with 1999
    // letters below it is byte 2000, the last one that counts.
    EXPECT_EQ(detectLineMode(path), std::optional<bool>(true));
    writeFile(path, std::string(1999, 'a') + ";");
    EXPECT_EQ(detectLineMode(path), std::optional<bool>(false));
    // A file that can't be opened gives no value, which differs from the true that an empty file
    // gives.
    EXPECT_FALSE(detectLineMode(tempPath("missing.sql") + ".none").has_value());
}

TEST(StatementReader, WordsAcrossTheReadBufferReadAsAnywhereElse) {
    // The reader takes the file in blocks of 64 KiB: words, comments and line commands that
    // a block boundary cuts read the same as those within a block.
    const std::string body = "create table t (a int); -- note\nrem a remark\nalter table t\n"
                             "add x;\n" +
                             std::string(250, 'w') + " y;\nprompt hello\nlast go\nb c\n";
    for (bool line_mode : {false, true}) {
        const Texts expected = statementsOf(body, line_mode);
        // Two empty lists would compare equal and prove nothing, so the reference must hold
        // something.
        ASSERT_FALSE(expected.empty());
        for (std::size_t back = 0; back <= 120; ++back) {
            // The boundary at byte 65536 falls back bytes into "\n" + body. With back = 21 there
            // are 65515 blanks and a line feed, so the second block starts 20 bytes into body. The
            // sweep passes through the first four lines and into the run of 250 letters. Leading
            // blanks and the blank line add no statement in either mode, so expected can come from
            // the unpadded body.
            std::string padded = std::string((1u << 16) - back, ' ') + "\n" + body;
            EXPECT_EQ(statementsOf(padded, line_mode), expected)
                << "boundary " << back << " bytes into the script, line mode " << line_mode;
        }
    }
}

TEST(StatementReader, ReadsASourceAsItReadsTheFile) {
    // The source hands its text over in the blocks it decodes (64 KiB of the script each):
    // a word, a comment or a line command that a block boundary cuts reads as in the file.
    const std::string body = "create table t (a int); -- note\nrem a remark\nalter table t\n"
                             "add x;\n/* a\nblock */ drop table t;\n" +
                             std::string(250, 'w') + " y;\nprompt hello\nlast go\nb c\n";
    for (bool line_mode : {false, true}) {
        // Steps of 3 still put the boundary inside the line comment, the remark, the block comment
        // and the long word.
        for (std::size_t back = 0; back <= 120; back += 3) {
            const std::string padded = std::string((1u << 16) - back, ' ') + "\n" + body;
            // The reference comes from the same padded bytes read as a file, so a difference can
            // only stem from the way the text reaches the reader.
            const Texts expected = statementsOf(padded, line_mode);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(statementsOfSource(padded, line_mode), expected)
                << "boundary " << back << " bytes into the script, line mode " << line_mode;
        }
    }
}
