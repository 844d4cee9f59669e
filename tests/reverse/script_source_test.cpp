// Reading a script: encodings into code page 1250, sequences cut by the read buffer, what is
// refused, the byte limit; the log's refusals of what stands in its place, and its limit.
#include "file_size_limit.h"
#include "tree_dump.h"
#include "zdm/reverse_log.h"
#include "zdm/reverse_script.h"
#include "zdm/script_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
    fs::path dir = test::testTempDir("source") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything an opened source delivers, block by block.
std::string decoded(ScriptSource& source) {
    // An empty block marks the end. append copies each block before the next one is asked for, so
    // the result does not depend on how long a view stays valid.
    std::string text;
    for (std::string_view block = source.nextBlock(); !block.empty(); block = source.nextBlock())
        text.append(block);
    return text;
}

// U+017D gives the bytes 7D 01 when little is true and 01 7D when it is not. A character beyond
// U+FFFF already arrives as two units and is written as two; mark = false leaves out the byte
// order mark.
std::string utf16(std::u16string_view text, bool little, bool mark = true) {
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        // The braces build a string from two single characters, so the zero high byte of an ASCII
        // letter is kept and does not end the text.
        out += little ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    ScriptEncoding encoding;
    std::string text; // code page 1250
    // How many "?" stand for something the code page cannot hold or the decoder cannot read. A
    // surrogate pair counts once, and so does an odd last byte.
    std::uint64_t replaced;
};
// GoogleTest finds this through the namespace of the type and prints the name of the row in a
// failure instead of its raw bytes.
void PrintTo(const EncodingCase& row, std::ostream* out) {
    *out << row.name;
}

class Encodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, AreReadIntoTheCodePage) {
    const EncodingCase& c = GetParam();
    ScriptSource source;
    ASSERT_TRUE(source.openBytes(c.bytes)) << source.refusal();
    // The source is read to its end first, so the count of replaced characters checked below
    // covers the whole text.
    EXPECT_EQ(decoded(source), c.text);
    EXPECT_EQ(source.encoding(), c.encoding);
    EXPECT_EQ(source.replaced(), c.replaced);
    EXPECT_FALSE(source.cut());
}

// Ž 0x8E, ť 0x9D, € 0x80 are in code page 1250; 日 and 😀 are not.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Encodings,
    ::testing::Values(EncodingCase{"plain ASCII", "create table t (a int);", ScriptEncoding::Cp1250,
                                   "create table t (a int);", 0},
                      EncodingCase{"code page 1250 as it is", "-- \x8Elu\x9D \x80\n",
                                   ScriptEncoding::Cp1250, "-- \x8Elu\x9D \x80\n", 0},
                      EncodingCase{"UTF-8 without a mark",
                                   "-- \xC5\xBDlu\xC5\xA5 \xE2\x82\xAC \xE6\x97\xA5\n",
                                   ScriptEncoding::Utf8, "-- \x8Elu\x9D \x80 ?\n", 1},
                      EncodingCase{"UTF-8 with a mark",
                                   "\xEF\xBB\xBF"
                                   "a\xC5\xBD",
                                   ScriptEncoding::Utf8, "a\x8E", 0},
                      EncodingCase{"UTF-8 that breaks later", "\xC5\xBD \xFF \xC5",
                                   ScriptEncoding::Utf8, "\x8E ? ?", 2},
                      EncodingCase{"UTF-16 little-endian",
                                   utf16(u"a \u017D\u65E5\U0001F600;", true),
                                   ScriptEncoding::Utf16Le, "a \x8E??;", 2},
                      EncodingCase{"UTF-16 big-endian", utf16(u"a \u017D\u0165", false),
                                   ScriptEncoding::Utf16Be, "a \x8E\x9D", 0},
                      EncodingCase{"UTF-16 with a lone surrogate and an odd byte",
                                   utf16(u"a\xD800"
                                         "b",
                                         true) +
                                       "x",
                                   ScriptEncoding::Utf16Le, "a?b?", 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ScriptSource, SequencesCutByTheReadBufferAreDecodedWhole) {
    // Ž (2 bytes in UTF-8, 2 in UTF-16) at every offset around the 64 KiB read size.
    for (std::size_t pad = 65530; pad < 65540; ++pad) {
        // The second two-byte letter starts at offset pad + 2. With pad 65533 its first byte is at
        // 65535, the last of the first 64 KiB, and its second begins the next read. With pad 65530
        // or 65531 the cut falls inside the three-byte character after it.
        const std::string ascii(pad, 'x');
        const std::string narrow = "\xC5\xBD" + ascii + "\xC5\xBD\xE6\x97\xA5";
        ScriptSource utf8;
        ASSERT_TRUE(utf8.openBytes(narrow));
        EXPECT_EQ(decoded(utf8), "\x8E" + ascii + "\x8E?") << pad;
        std::u16string wide(pad, u'x');
        ScriptSource utf16le;
        // The padding takes two bytes a letter, so the boundary met here is the one at 131072.
        // With pad 65533 the first half of the surrogate pair lies at 131070 and the second at
        // 131072, in the next read.
        const std::string bytes = utf16(wide + u"\u017D\U0001F600", true);
        ASSERT_TRUE(utf16le.openBytes(bytes));
        EXPECT_EQ(decoded(utf16le), std::string(pad, 'x') + "\x8E?") << pad;
        EXPECT_EQ(utf16le.replaced(), 1u);
    }
}

TEST(ScriptSource, WhatCannotBeAScriptIsRefused) {
    const fs::path dir = freshDir("refused");
    // The length is given so that the text goes on past its NUL: 6 + 1 + 5 bytes.
    writeFile(dir / "nul.sql", std::string("create\0table", 12));
    writeFile(dir / "utf16-no-mark.sql", utf16(u"create table t (a int);", true, false));
    // Begins with the two bytes of a little-endian UTF-16 mark, so the mark alone would let it
    // pass; the zero bytes after it have to give it away.
    writeFile(dir / "utf32.sql", std::string("\xFF\xFE\0\0c\0\0\0", 8));
    ::mkfifo((dir / "pipe.sql").c_str(), 0600);
    // /dev/zero has no end, and a plain open of a pipe waits for a writer, so both have to be
    // refused by their kind and not by what they deliver.
    const struct {
        std::string path;
        std::string refusal;
    } cases[] = {
        {dir.string(), kScriptIsFolder},
        {"/dev/zero", kScriptNotRegular},
        {(dir / "pipe.sql").string(), kScriptNotRegular}, // opened without waiting for a writer
        {(dir / "nul.sql").string(), kScriptIsBinary},
        {(dir / "utf16-no-mark.sql").string(), kScriptIsBinary},
        {(dir / "utf32.sql").string(), kScriptIsBinary},
        {(dir / "none.sql").string(), std::string(kScriptCannotOpen) + "No such file or directory"},
    };
    for (const auto& c : cases) {
        ScriptSource source;
        EXPECT_FALSE(source.open(c.path)) << c.path;
        EXPECT_EQ(source.refusal(), c.refusal) << c.path;
        // A refused source gives an empty block at once, so a loop such as the one in decoded()
        // ends without reading.
        EXPECT_TRUE(source.nextBlock().empty()) << c.path;
    }
}

TEST(ScriptSource, ReadingStopsAtTheLimit) {
    const std::string script = "create table a (x int);\ncreate table b (y int);\n";
    // The first row is the edge: a limit equal to the length cuts nothing, one byte less does. The
    // third keeps the first statement, 24 bytes with its line end, and the word "create" of the
    // second.
    for (const auto& [limit, text, cut] :
         {std::tuple{script.size(), script, false},
          std::tuple{script.size() - 1, script.substr(0, script.size() - 1), true},
          std::tuple{std::size_t{30}, script.substr(0, 30), true}}) {
        ScriptSource source(limit);
        ASSERT_TRUE(source.openBytes(script));
        EXPECT_EQ(decoded(source), text) << limit;
        EXPECT_EQ(source.cut(), cut) << limit;
    }
}

TEST(ScriptRun, LongScriptIsCutAndTheLogSaysSo) {
    const fs::path dir = freshDir("cut");
    std::string script;
    for (int i = 0; script.size() < 5000; ++i)
        script += "create table t" + std::to_string(i) + " (a int);\n";
    writeFile(dir / "s.sql", script);
    Model model;
    model.stamp.db_server = 2;
    // 1000 bytes hold 38 whole statements: ten of 25 bytes, t0 to t9, and 28 of 26. The bounds on
    // the number of tables leave room round that. The limit of the log is far larger, so it plays
    // no part.
    const ScriptRunSummary summary = reverseEngineerScript(
        model, (dir / "s.sql").string(), 2, ScriptGrammar::Extended, ScriptLimits{1000, 1 << 20});
    EXPECT_TRUE(summary.script_cut);
    EXPECT_GT(summary.tables, 30);
    EXPECT_LT(summary.tables, 50);
    const std::string log = test::readWholeFile((dir / "zdmreeng.err").string());
    EXPECT_NE(log.find("SCRIPT CUT: the script is longer than 1000 bytes; the rest of it was not "
                       "read.\r\n"),
              std::string::npos)
        << log;
}

TEST(ScriptRun, LogStopsAtItsLimitWithALastEntry) {
    const fs::path dir = freshDir("log-limit");
    std::string script;
    for (int i = 0; i < 2000; ++i)
        script += "drop table t" + std::to_string(i) + ";\n";
    writeFile(dir / "s.sql", script);
    Model model;
    const ScriptRunSummary summary = reverseEngineerScript(
        model, (dir / "s.sql").string(), 2, ScriptGrammar::Extended, ScriptLimits{1 << 20, 4096});
    const std::string log = test::readWholeFile((dir / "zdmreeng.err").string());
    EXPECT_LE(log.size(), 4096u);
    const std::string last = "\r\n\r\nLOG CUT: the log has reached its limit of 4096 bytes; the "
                             "entries after this one are left out.\r\n";
    // Guards the subtraction below: with a shorter log the unsigned difference would wrap round
    // and substr would throw.
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    // The LOG CUT entry itself is in neither count.
    EXPECT_EQ(summary.log_entries + summary.log_entries_cut, 2000); // each written or left out
    // The entry for t10 takes 43 bytes: 4 of line ends, 22 of heading, 15 of statement and 2 at
    // its end. Some 90 of that size fit under the limit.
    EXPECT_GT(summary.log_entries, 50);
}

TEST(ReverseLog, RefusesWhatStandsInItsPlace) {
    const fs::path dir = freshDir("log");
    writeFile(dir / "victim", "precious");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* problem;
    } cases[] = {
        {"link", [&](const fs::path& p) { fs::create_symlink(dir / "victim", p); },
         "it is a symbolic link"},
        {"link to nothing", [&](const fs::path& p) { fs::create_symlink(dir / "new", p); },
         "it is a symbolic link"},
        {"hard link", [&](const fs::path& p) { fs::create_hard_link(dir / "victim", p); },
         "it is a further name (hard link) of another file"},
        {"pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "it is not a regular file"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        const fs::path log_path = dir / (std::string(c.name) + ".err");
        c.plant(log_path);
        ReverseLog log;
        EXPECT_FALSE(log.open(log_path.string())) << c.name;
        EXPECT_EQ(log.problem(), c.problem) << c.name;
        // After a refused open an append must do nothing. The two checks after the loop show that
        // no text went through a link.
        log.append("entry\n");
    }
    EXPECT_EQ(test::readWholeFile((dir / "victim").string()), "precious");
    // Opening a link to nothing for writing would create the file it points to, so the missing
    // file shows that the link was not followed.
    EXPECT_FALSE(fs::exists(dir / "new"));
    // A regular log of an earlier run is emptied and written.
    writeFile(dir / "old.err", "an earlier run's entries");
    ReverseLog log;
    ASSERT_TRUE(log.open((dir / "old.err").string())) << log.problem();
    log.append("entry\n");
    log.close();
    EXPECT_EQ(test::readWholeFile((dir / "old.err").string()), "entry\r\n");
}

TEST(ReverseLog, PreviousLogStaysWholeUntilTheNewOneIsComplete) {
    const fs::path dir = freshDir("previous");
    const std::string path = (dir / "zdmreeng.err").string();
    writeFile(path, "an earlier run's entries");
    {
        ReverseLog log;
        ASSERT_TRUE(log.open(path)) << log.problem();
        log.append("entry\n");
        // Entries stay out of the file at this path until the close puts the new log in place.
        EXPECT_EQ(test::readWholeFile(path), "an earlier run's entries");
        EXPECT_TRUE(log.close());
    }
    EXPECT_EQ(test::readWholeFile(path), "entry\r\n");
    // A disk that fills while the log is written leaves the previous one.
    {
        ReverseLog log;
        ASSERT_TRUE(log.open(path)) << log.problem();
        // Made after the open and alive to the end of the block, so it covers both the appends and
        // the close. The 100 entries of 50 bytes each go far beyond it.
        const test::FileSizeLimit limit(1000);
        for (int i = 0; i < 100; ++i)
            log.append("UNRECOGNIZED KEYWORD: a statement of some length\n");
        // The failed write is reported here: a false result means that the earlier log still
        // stands at the path.
        EXPECT_FALSE(log.close());
        EXPECT_EQ(log.problem(), "File too large");
        // Counts the entries handed to the log, although the file that was to hold them is given
        // up.
        EXPECT_EQ(log.entries(), 100);
    }
    EXPECT_EQ(test::readWholeFile(path), "entry\r\n");
}

TEST(ScriptRun, Utf16ScriptGivesItsTables) {
    const fs::path dir = freshDir("utf16");
    // A GO line stands between the two tables, so the parser has to get past it to reach the
    // second.
    writeFile(dir / "s.sql", utf16(u"CREATE TABLE A (X INT, PRIMARY KEY (X));\r\nGO\r\n"
                                   u"CREATE TABLE B (Y INT);\r\nGO\r\n",
                                   true));
    Model model;
    model.stamp.db_server = 2;
    const ScriptRunSummary summary = reverseEngineerScript(model, (dir / "s.sql").string(), 2);
    EXPECT_EQ(summary.refusal, "");
    EXPECT_EQ(summary.tables, 2);
    EXPECT_EQ(summary.replaced, 0u);
}

} // namespace
} // namespace zdm::test
