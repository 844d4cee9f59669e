// The real zdm program against hostile folders and inputs and unlucky moments: what is not a
// script, a log replaced by a link, scripts in other encodings, a file size limit, a read-only
// folder, killed runs, and the password in the environment.
#include "zdm/model.h"
#include "zdm/script_source.h"
#include "zdm/zer_file.h"

#include "unprivileged.h"
#include "zdm_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <thread>

using namespace zdm;
using namespace zdm::test;
namespace fs = std::filesystem;

namespace {

// Import gives 2 tables, 4 attributes (ID and NAME, ORDER_NO and ID), 1 index from the primary key
// and no relationship, as there is no foreign key. The DROP statement is the 1 that goes to the
// log. The tests compare the summary line with these numbers, so a change here must be carried
// over to them.
constexpr const char* SHOP_SCRIPT =
    "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, NAME VARCHAR(40));\n"
    "ALTER TABLE CUSTOMER ADD PRIMARY KEY (ID);\n"
    "CREATE TABLE ORDERS (ORDER_NO INTEGER NOT NULL, ID INTEGER NOT NULL);\n"
    "DROP TABLE NOTHING;\n";

std::string shop() {
    return std::string(ZDM_SOURCE_DIR) + "/examples/shop.zer";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Names in `folder` that look like temporary files.
std::vector<std::string> temporaries(const std::string& folder) {
    std::vector<std::string> found;
    // Looks at the folder's direct entries only and gives bare names, not paths. A hidden folder
    // of temporary pages therefore counts as one name, however many pages it holds.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (contains(name, "~zdm") || contains(name, ".tmp")) found.push_back(name);
    }
    return found;
}

// A model with many tables, so that writing it takes a while.
std::string largeModel(const TempFolder& folder) {
    Model model;
    // 900 tables with 8 columns each make 7200 attributes, and the descriptions alone come to
    // 900,000 characters (900 times 200 and 7200 times 100).
    for (int e = 0; e < 900; ++e) {
        const std::string table = "BULK_TABLE_" + std::to_string(e);
        Entity* entity = model.createEntity(static_cast<std::int16_t>(10001 + e), table, table, 0,
                                            0, std::string(200, 'd'));
        for (int c = 0; c < 8; ++c) {
            // Gives each attribute its own number: table 0 takes 1 to 8, table 1 takes 9 to 16,
            // and the last is 1 + 899 * 8 + 7 = 7200. That fits the 16-bit type, as do the table
            // numbers up to 10900; larger loops must keep both below 32768.
            const auto id = static_cast<std::int16_t>(1 + e * 8 + c);
            const std::string column = "C" + std::to_string(e) + "_" + std::to_string(c);
            model.createAttribute({.id = id,
                                   .logical_name = column,
                                   .physical_name = column,
                                   .data_type_id = 21,
                                   .description = std::string(100, 'a')});
            // The first column of a table is its primary key and not null; the seven others have
            // no flags.
            model.addEntityAttribute(entity, id, c ? 0 : PK | NN, 0, 0);
        }
    }
    const std::string path = folder.path("large.zer");
    writeFile(path, modelFileBytes(model));
    return path;
}

} // namespace

TEST(ZdmHostile, WhatIsNoScriptIsRefusedAndNoLogIsWritten) {
    TempFolder folder;
    fs::create_directory(folder.path("scripts"));
    ::mkfifo(folder.path("pipe.sql").c_str(), 0600);
    // The length is given because the text holds nulls, at which a plain conversion would stop:
    // one byte, three letters and three nulls make 7. The literal is split since the E would
    // otherwise be read as a further digit of the hexadecimal escape.
    writeFile(folder.path("binary.sql"), std::string("\x7F"
                                                     "ELF\0\0\0",
                                                     7));
    // The log goes beside the script, which for a device means /dev. If a log is there before the
    // test starts, finding it afterwards proves nothing, so that one check is left out.
    const bool device_log_existed = fs::exists("/dev/zdmreeng.err");
    const struct {
        std::string script;
        const char* reason;
        std::string log_not_in;
    } cases[] = {
        {"/dev/urandom", kScriptNotRegular, "/dev"},
        {folder.path("scripts"), kScriptIsFolder, folder.root()},
        {folder.path("pipe.sql"), kScriptNotRegular, folder.root()},
        {folder.path("binary.sql"), kScriptIsBinary, folder.root()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ZdmRun run = runZdm({"reverse", c.script, "-o", folder.path("out.zer")});
        EXPECT_EQ(run.status, 1);
        // The whole error stream is compared with the constant from the script reader, so the
        // program must pass the reason on unchanged and add nothing.
        EXPECT_EQ(run.err, "zdm: " + c.script + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(folder.path("out.zer")));
        if (c.log_not_in != "/dev" || !device_log_existed) {
            EXPECT_FALSE(fs::exists(c.log_not_in + "/zdmreeng.err"));
        }
    }
}

TEST(ZdmHostile, LogPlantedAsALinkOrPipeIsNotWrittenThrough) {
    TempFolder folder;
    writeFile(folder.path("victim"), "precious");
    writeFile(folder.path("shop.sql"), SHOP_SCRIPT);
    const std::string log = folder.path("zdmreeng.err");
    const struct {
        const char* name;
        // Called only after the old log has been removed, since the links and the pipe need the
        // name to be free.
        std::function<void()> plant;
        const char* problem;
    } cases[] = {
        {"link", [&] { fs::create_symlink(folder.path("victim"), log); }, "it is a symbolic link"},
        {"pipe", [&] { ::mkfifo(log.c_str(), 0600); }, "it is not a regular file"},
        {"hard link", [&] { fs::create_hard_link(folder.path("victim"), log); },
         "it is a further name (hard link) of another file"},
    };
    // A run with nothing planted comes first. It shows that the log is written to this very path,
    // without which the refusals below would mean little.
    const ZdmRun written = runZdm({"reverse", folder.path("shop.sql"), "-o", folder.path("o.zer")});
    EXPECT_EQ(written.out, "2 tables, 4 attributes, 0 relationships, 1 indexes; 1 statements in "
                           "the log (" +
                               log + ")\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the ordinary log in the first round and the planted entry of the round before in
        // the later ones. fs::remove takes away a link itself and not its target, so the victim
        // stays.
        fs::remove(log);
        c.plant();
        const ZdmRun run = runZdm({"reverse", folder.path("shop.sql"), "-o", folder.path("o.zer")});
        // A log that cannot be written does not fail the import: the model is saved, and the
        // problem is only reported.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "zdm: " + log + ": no log written: " + c.problem + "\n");
        // The entries are counted as when the log is written.
        EXPECT_EQ(run.out, "2 tables, 4 attributes, 0 relationships, 1 indexes; 1 statements in "
                           "the log (not written)\n");
        EXPECT_EQ(readFile(folder.path("victim")), "precious");
    }
}

TEST(ZdmHostile, ScriptsInUtf16AndUtf8AreReadIntoTheCodePage) {
    TempFolder folder;
    // "DROP TABLE Žluť日本;" then the shop tables, as UTF-8 (no byte-order mark) and as UTF-16
    // in both byte orders (with one): Ž and ť are in code page 1250, the two others are not.
    const std::string utf8 =
        std::string("DROP TABLE \xC5\xBDlu\xC5\xA5\xE6\x97\xA5\xE6\x9C\xAC;\n") + SHOP_SCRIPT;
    // The same line as in the UTF-8 text. All four special characters lie below U+10000, so each
    // is a single UTF-16 unit and no surrogate pairs arise. The shop script is plain ASCII and can
    // be widened character by character.
    std::u16string text = u"DROP TABLE \u017Dlu\u0165\u65E5\u672C;\n";
    for (const char* c = SHOP_SCRIPT; *c; ++c)
        text.push_back(static_cast<char16_t>(*c));
    // The byte-order marks: FF FE for little-endian, FE FF for big-endian.
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t unit : text) {
        // The letter U+017D, for example, becomes the bytes 7D 01 in the little-endian text and 01
        // 7D in the big-endian one.
        le.push_back(static_cast<char>(unit & 0xFF));
        le.push_back(static_cast<char>(unit >> 8));
        be.push_back(static_cast<char>(unit >> 8));
        be.push_back(static_cast<char>(unit & 0xFF));
    }
    for (const auto& [name, bytes] :
         {std::pair{"utf-8", utf8}, std::pair{"utf-16le", le}, std::pair{"utf-16be", be}}) {
        SCOPED_TRACE(name);
        writeFile(folder.path("s.sql"), bytes);
        const ZdmRun run = runZdm({"reverse", folder.path("s.sql"), "-o", folder.path("s.zer")});
        EXPECT_EQ(run.status, 0) << run.err;
        // Two statements are logged, the added DROP and the one in the shop script. The two
        // replaced characters are the ones that code page 1250 lacks. All three encodings must
        // give the same line.
        EXPECT_EQ(run.out, "2 tables, 4 attributes, 0 relationships, 1 indexes; 2 statements in "
                           "the log (" +
                               folder.path("zdmreeng.err") + "); 2 characters read as \"?\"\n");
        const std::string log = readFile(folder.path("zdmreeng.err"));
        // In code page 1250 the bytes 8E and 9D are the two letters that survive; each of the
        // other two characters has become one question mark.
        EXPECT_TRUE(contains(log, "UNRECOGNIZED KEYWORD: DROP TABLE \x8Elu\x9D??;")) << log;
        EXPECT_TRUE(contains(log, "CHARACTERS REPLACED: 2 characters")) << log;
    }
}

namespace {

// One command that writes a file. The size limit, read-only folder and output name tests below all
// run over these rows, so a new writer added here is covered by all three.
struct WriterCase {
    const char* name;
    std::vector<std::string> args; // OUT stands for the output path
    const char* output;            // the file name written
};

std::vector<WriterCase> writers() {
    std::vector<WriterCase> rows = {
        {"sql", {"sql", shop(), "-o", "OUT"}, "out.sql"},
        {"txt", {"txt", shop(), "-o", "OUT"}, "out.txt"},
        {"html", {"html", shop(), "-o", "OUT"}, "report.htm"},
        {"resave", {"resave", shop(), "-o", "OUT"}, "out.zer"},
        {"multidim", {"multidim", "-o", "OUT", "--dimension", "TIME=DAY,MONTH"}, "star.zer"},
        {"reverse",
         {"reverse", std::string(ZDM_SOURCE_DIR) + "/examples/shop-sqlite.sql", "-o", "OUT"},
         "shop.zer"},
    };
#ifdef ZDM_WITH_RENDER
    // Both rows have the same arguments; only the extension of the output name tells the picture
    // format. A test that makes up its own names has to keep that extension.
    rows.push_back({"png", {"render", shop(), "-o", "OUT"}, "out.png"});
    rows.push_back({"svg", {"render", shop(), "-o", "OUT"}, "out.svg"});
#endif
    return rows;
}

std::vector<std::string> withOutput(std::vector<std::string> args, const std::string& path) {
    for (std::string& a : args)
        if (a == "OUT") a = path;
    return args;
}

} // namespace

TEST(ZdmHostile, FileSizeLimitLeavesEveryPreviousFileWhole) {
    for (const WriterCase& w : writers()) {
        SCOPED_TRACE(w.name);
        TempFolder folder;
        const std::string out = folder.path(w.output);
        writeFile(out, "previous");
        // The limit lets the program start and read; what it writes is larger.
        const ZdmRun run = runZdm(withOutput(w.args, out), ZdmSetup{.file_size_limit = 600});
        // Passing a process's file size limit raises SIGXFSZ, which by default ends the process.
        // Status 1 with the system's message shows that the failed write came back as an ordinary
        // error and could be cleaned up after.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(contains(run.err, "File too large")) << run.err;
        // The old content must survive although the write failed midway, so the new content may
        // not go into the old file directly.
        EXPECT_EQ(readFile(out), "previous");
        EXPECT_EQ(temporaries(folder.root()), std::vector<std::string>{});
    }
}

TEST(ZdmHostile, ReadOnlyFolderRefusesEveryWriterAndKeepsTheFile) {
    TempFolder folder;
    fs::create_directory(folder.path("closed"));
    for (const WriterCase& w : writers())
        writeFile(folder.path("closed/") + w.output, "previous");
    test::handOver(folder.root());
    // Root is not held back by permission bits, so the refusals can only be seen from an account
    // without privileges. The checks collect their failures in a string, which comes back as
    // run.problems, instead of using the test framework inside the call.
    const test::UnprivilegedRun run = test::runUnprivileged([&] {
        std::string problems;
        ::chmod(folder.path("closed").c_str(), 0555);
        // The folder has mode 0555 by now: its files can be listed and read, but none can be
        // created, renamed or removed. It is opened again after the loop so that its content can
        // be deleted.
        for (const WriterCase& w : writers()) {
            const std::string out = folder.path("closed/") + w.output;
            const ZdmRun r = runZdm(withOutput(w.args, out), ZdmSetup{});
            test::expectThat(problems, r.status == 1,
                             std::string(w.name) + ": status " + std::to_string(r.status));
            test::expectThat(problems, contains(r.err, "Permission denied"),
                             std::string(w.name) + ": " + r.err);
            test::expectThat(problems, readFile(out) == "previous",
                             std::string(w.name) + ": the file was changed");
        }
        test::expectThat(problems, temporaries(folder.path("closed")).empty(), "left behind");
        ::chmod(folder.path("closed").c_str(), 0755);
        return problems;
    });
    // When the unprivileged run could not take place, problems holds the cause of that and not a
    // failed check, so the test is skipped.
    if (!run.ran) GTEST_SKIP() << run.problems;
    EXPECT_EQ(run.problems, "");
}

// What a pipe delivers until its writer closes it, read on a thread of its own; the reading
// ends when nothing comes for a while, so a writer that never opens the pipe cannot keep it.
class PipeReader {
public:
    // Opening a pipe for reading with O_NONBLOCK returns at once even without a writer. Once the
    // constructor is done the pipe has a reader, so a program that opens it for writing is not
    // held up.
    explicit PipeReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          thread_([this] { drain(); }) {}
    // The thread must end before the descriptor is closed, because drain() still polls and reads
    // it.
    ~PipeReader() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    // Joins first, so bytes_ is complete and no lock is needed. It can therefore block until the
    // writer closes the pipe or the idle limit is reached; a second call returns the same bytes.
    std::string bytes() {
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    void drain() {
        // Set by the first bytes that arrive, not by the opening itself.
        bool opened = false; // a writer has come: its closing ends the reading
        // idle_ms adds up over the whole reading and is not set back when data comes, so the waits
        // total about 30 seconds at most. If the pipe could not be opened, the loop does not start
        // and the result is empty.
        for (int idle_ms = 0; fd_ >= 0 && idle_ms < 30000;) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0) {
                idle_ms += 10;
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                opened = true;
                bytes_.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 && opened) {
                return;
            } else {
                ::usleep(10000);
                idle_ms += 10;
            }
        }
    }

    int fd_;
    std::string bytes_;
    // Must stay the last member. Members are built in the order of their declaration, and the
    // thread starts using fd_ and bytes_ as soon as it is built.
    std::thread thread_;
};

// The file the user names with -o is written where the name leads: through a link (creating
// the file a link names), into a pipe that has a reader, into a device; a folder is refused.
TEST(ZdmHostile, EveryWriterWritesWhereTheUsersNameLeads) {
    for (const WriterCase& w : writers()) {
        SCOPED_TRACE(w.name);
        TempFolder folder;
        // Each name keeps the extension of the case: for out.svg the names become link.svg,
        // pipe.svg and so on, so the render rows still write their own formats.
        const std::string ext = fs::path(w.output).extension().string();
        const auto at = [&](const std::string& name) { return folder.path(name + ext); };
        const auto run = [&](const std::string& out) {
            return runZdm(withOutput(w.args, out), ZdmSetup{.timeout_seconds = 60});
        };
        // Through a link to a file, and a link to no file yet.
        writeFile(at("target"), "previous");
        fs::create_symlink(at("target"), at("link"));
        fs::create_symlink(at("created"), at("dangling"));
        // The target is written in the first round and "created" in the second; the comparison of
        // the two files below needs both.
        for (const char* name : {"link", "dangling"}) {
            const ZdmRun r = run(at(name));
            EXPECT_EQ(r.status, 0) << name << ": " << r.err;
            // Renaming a finished temporary file over the name would replace the link with a plain
            // file, so the writer has to find out where the link leads first.
            EXPECT_TRUE(fs::is_symlink(at(name))) << name;
        }
        EXPECT_NE(readFile(at("target")), "previous");
        EXPECT_EQ(readFile(at("created")), readFile(at("target")));
        // Into a pipe that is read.
        ::mkfifo(at("pipe").c_str(), 0600);
        // The reader has to exist before the run, since opening a pipe for writing waits until
        // someone has it open for reading.
        PipeReader reader(at("pipe"));
        const ZdmRun to_pipe = run(at("pipe"));
        EXPECT_EQ(to_pipe.status, 0) << to_pipe.err;
        // bytes() waits for the end of the pipe. The file written through the link serves as the
        // measure; only the sizes are compared.
        EXPECT_EQ(reader.bytes().size(), readFile(at("target")).size());
        // Into a device that takes nothing, and into a folder.
        fs::create_symlink("/dev/full", at("full"));
        // Each write to /dev/full fails with "No space left on device". Here the link is followed
        // and the write itself fails, unlike the report's own pages, where a link is refused as
        // such.
        const ZdmRun full = run(at("full"));
        EXPECT_EQ(full.status, 1);
        EXPECT_TRUE(contains(full.err, "No space left on device")) << full.err;
        fs::create_directory(at("dir"));
        const ZdmRun dir = run(at("dir"));
        EXPECT_EQ(dir.status, 1);
        EXPECT_TRUE(contains(dir.err, "folder") || contains(dir.err, "directory")) << dir.err;
        // Covers the runs that succeeded as well as the two that failed: none may leave a
        // temporary file beside the names used.
        EXPECT_EQ(temporaries(folder.root()), std::vector<std::string>{});
    }
}

TEST(ZdmHostile, KilledSavesLeaveNothingBehindAfterTheNextRun) {
    TempFolder folder;
    const std::string model = largeModel(folder);
    fs::create_directory(folder.path("out"));
    // One descriptor, open for reading and writing, serves as the input, output and error stream
    // of each run.
    const int in = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        // Even rounds write the report and odd ones the model. As every third round uses SIGKILL,
        // it strikes the report in rounds 0 and 6 and the model in rounds 3 and 9; the others get
        // SIGTERM, which a program can catch.
        const bool html = round % 2 == 0;
        const std::vector<std::string> args =
            html ? std::vector<std::string>{"html", model, "-o", folder.path("out/r.htm")}
                 : std::vector<std::string>{"resave", model, "-o", folder.path("out/m.zer")};
        const pid_t pid = startZdm(args, ZdmSetup{}, in, in, in, folder.root());
        // The wait grows from 5 ms in round 0 to 170 ms in round 11, so the signals fall at
        // different stages of the work.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 15 * round));
        // Counts the signals that could be sent. The process is not waited for until the next
        // line, so its number cannot have passed to another process.
        killed += ::kill(pid, round % 3 == 0 ? SIGKILL : SIGTERM) == 0;
        waitForExit(pid);
    }
    ::close(in);
    EXPECT_GT(killed, 0);
    // Whatever the killed runs left, the next run that writes there removes it.
    ASSERT_EQ(runZdm({"sql", model, "-o", folder.path("out/s.sql")}).status, 0);
    // The run that cleans up is a third command with an output name of its own, so the removal
    // does not depend on the same command or the same file being written again.
    EXPECT_EQ(temporaries(folder.path("out")), std::vector<std::string>{});
}

TEST(ZdmHostile, KilledReportLeavesItsPagesInOneHiddenFolderOnly) {
    TempFolder folder;
    const std::string model = largeModel(folder);
    fs::create_directory(folder.path("out"));
    const int in = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int killed_while_writing = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t pid = startZdm({"html", model, "-o", folder.path("out/r.htm")}, ZdmSetup{}, in,
                                   in, in, folder.root());
        // Until the pages are written, the folder holds the hidden folder of the run only.
        while (!fs::exists(folder.path("out/rep_atr.htm")) &&
               ::waitpid(pid, nullptr, WNOHANG) == 0) {
            const std::vector<std::string> left = temporaries(folder.path("out"));
            // Strikes only when the single temporary entry is a folder with more than 20 entries:
            // by then pages are being written, but none has reached its final name.
            if (left.size() == 1 && fs::is_directory(folder.path("out/" + left[0])) &&
                std::distance(fs::directory_iterator(folder.path("out/" + left[0])),
                              fs::directory_iterator()) > 20) {
                // SIGKILL cannot be caught, so the program has no chance to tidy up and the hidden
                // folder stays for a later run to remove.
                killed_while_writing += ::kill(pid, SIGKILL) == 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waitForExit(pid);
        // Holds over all rounds: if a run did not remove the hidden folder of the one before, a
        // second killed run would bring the number to 2.
        EXPECT_LE(temporaries(folder.path("out")).size(), 1u);
        // The loop above takes this page as the sign that the pages are out. Left in place, it
        // would end the loop of the next round before it began. Removing a file that is not there
        // is no error.
        fs::remove(folder.path("out/rep_atr.htm"));
    }
    ::close(in);
    // At least one round must have been caught in the middle of writing, otherwise the test has
    // shown nothing about killed reports.
    EXPECT_GT(killed_while_writing, 0);
    // The next run into the folder takes away what the killed runs left.
    ASSERT_EQ(runZdm({"html", model, "-o", folder.path("out/r.htm")}).status, 0);
    EXPECT_EQ(temporaries(folder.path("out")), std::vector<std::string>{});
}

TEST(ZdmHostile, PasswordIsTakenOutOfTheEnvironmentAtOnce) {
    TempFolder folder;
    writeFile(folder.path("shop.sql"), SHOP_SCRIPT);
    // Standard output is a full pipe, so the program stops at its summary line, after its work,
    // until the pipe is read.
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'f');
    // The write end does not block here, so the loop ends with an error once the pipe is full.
    // Blocking is then switched back on, so that the program's own write waits instead of failing.
    while (::write(pipe_fds[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(pipe_fds[1], F_SETFL, 0);
    const int in = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const std::string secret = "s3cret-Pa55word";
    const pid_t pid = startZdm({"reverse", folder.path("shop.sql"), "-o", folder.path("o.zer")},
                               ZdmSetup{.environment = {"ZDM_PASSWORD=" + secret}}, in, pipe_fds[1],
                               in, folder.root());
    ::close(pipe_fds[1]);
    ::close(in);
    // Waits up to 10 seconds (1000 times 10 ms) for the model file. When it is there the work is
    // done, and the program is about to be held at its summary line.
    for (int i = 0; i < 1000 && !fs::exists(folder.path("o.zer")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // On Linux this shows the memory that held the environment when the program started. unsetenv
    // alone only drops the entry from the list and leaves the text readable here, so the text
    // itself has to be overwritten.
    const std::string environment = readFile("/proc/" + std::to_string(pid) + "/environ");
    std::string drained;
    char buffer[4096];
    // Reading makes room in the pipe and lets the program finish, so it must come before the wait
    // for its exit, or both would wait for each other. The loop ends because the test's own write
    // end is closed already.
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        drained.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_fds[0]);
    EXPECT_EQ(waitForExit(pid), 0);
    // Guards the two checks below: an empty or unreadable environment would pass them without
    // showing anything.
    EXPECT_TRUE(contains(environment, "ZORVUDM_CONFIG=")) << "the environment was not read";
    EXPECT_FALSE(contains(environment, "ZDM_PASSWORD"));
    // The value is looked for apart from its name, since wiping the name alone would still leave
    // the password readable.
    EXPECT_FALSE(contains(environment, secret));
    EXPECT_TRUE(contains(drained, "2 tables")) << drained.substr(drained.size() - 100);
}
