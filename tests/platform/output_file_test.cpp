// Writing files so that a failure never loses the previous contents: streaming and
// buffering, the backup, modes, links, devices and pipes, refused targets, and every failure
// leaving the target as it was with no temporary file behind.
#include "file_size_limit.h"
#include "temp_folder.h"
#include "unprivileged.h"
#include "zdm/output_file.h"
#include "zdm/output_file_set.h"
#include "zdm/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// Exercises replaceFile, OutputFile and OutputFileSet against real files in a fresh test folder,
// then compares contents, modes, inodes and the exact folder listing. A single file goes through
// open, write, close and commit, and the target changes only at the last step. The files of a set
// are first written to a staging folder, and seal() checks them before they are committed. Tests
// that swap names, change modes or fork do so between these steps, so the order of the calls
// inside a test matters. Parameterized cases cover links, refused targets and sealing.
class OutputFileTest : public TempFolderTest {
protected:
    std::string at(const std::string& name) const { return (folder / name).string(); }
    // The iterator also returns names that start with a dot, so a forgotten temporary file makes a
    // listing check fail.
    std::vector<std::string> entries(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        // The order of a directory iterator is unspecified. Sorting lets callers compare with a
        // fixed list, which must itself be written in sorted order.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> entries() const { return entries(folder); }
    // Follows symbolic links, as stat does, and gives 0 when the path cannot be examined.
    static ino_t inode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Keeps the permission, set-id and sticky bits and drops the file type. A missing file gives
    // 0, so it fails a comparison with any expected mode used here.
    static mode_t mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

using Names = std::vector<std::string>;

// An opened file that holds `bytes` and is closed, not yet committed.
OutputFile closedFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns an OutputFile.
    EXPECT_TRUE(file.open());
    file.write(bytes);
    EXPECT_TRUE(file.close());
    return file;
}

// Makes a file or folder immutable (the superuser ignores permission bits) or read-only;
// false where neither can be had.
bool protect(const std::string& path) {
    // An ordinary user is stopped by the mode bits alone: 0555 keeps a folder listable, 0444 keeps
    // a file readable.
    if (::geteuid() != 0) return ::chmod(path.c_str(), fs::is_directory(path) ? 0555 : 0444) == 0;
    return std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
}
// Has to run before the test folder is cleared, since an immutable file cannot be deleted even by
// the superuser.
void unprotect(const std::string& path) {
    if (::geteuid() == 0)
        std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
    else
        ::chmod(path.c_str(), 0755);
}
// The reason a protected target gives.
int protectedErrno() {
    // Linux answers a write to an immutable file with EPERM, while missing permission bits give
    // EACCES, so the expected value follows the branch that protect() took.
    return ::geteuid() == 0 ? EPERM : EACCES;
}

// The loop writes 228,890 bytes, the large piece 200,000 and the last one 3, so 428,893 bytes must
// arrive in order across buffered and oversized pieces.
TEST_F(OutputFileTest, StreamedBytesReplaceTheTargetOnlyAtCommit) {
    write(at("out.txt"), "previous");
    std::string expected;
    OutputFile file(at("out.txt"));
    ASSERT_TRUE(file.open());
    // Small pieces that fill the 64 KiB buffer many times over, and one piece larger than it.
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\r\n";
        file.write(line);
        expected += line;
    }
    const std::string large(200000, 'x');
    file.write(large);
    expected += large;
    // A short piece after the oversized one shows that buffering resumes behind it and that the
    // tail is flushed by close().
    file.write("end");
    expected += "end";
    ASSERT_TRUE(file.close());
    // After close() the new bytes are complete, yet a reader of the target still sees the old ones
    // until commit() succeeds.
    EXPECT_EQ(read(at("out.txt")), "previous");
    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.failedStep(), FileStep::None);
    EXPECT_EQ(read(at("out.txt")), expected);
    EXPECT_EQ(entries(), Names{"out.txt"});
}

TEST_F(OutputFileTest, UncommittedOrDiscardedFileLeavesTheTarget) {
    write(at("out.txt"), "previous");
    // The returned object is a temporary that is destroyed at the end of this statement, so its
    // destructor has to drop the new bytes.
    closedFile(at("out.txt"), "new"); // not committed
    EXPECT_EQ(read(at("out.txt")), "previous");
    EXPECT_EQ(entries(), Names{"out.txt"});

    OutputFile file = closedFile(at("out.txt"), "new");
    file.discard();
    // A discarded file has nothing left to put in place, so commit() reports false instead of
    // succeeding silently.
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(read(at("out.txt")), "previous");
    EXPECT_EQ(entries(), Names{"out.txt"});
}

TEST_F(OutputFileTest, MovedFileIsCommittedByItsNewOwner) {
    OutputFile first(at("new.txt"));
    ASSERT_TRUE(first.open());
    // Five bytes are written before the move and none after it, so bytes still waiting in the
    // buffer have to travel with the object.
    first.write("moved");
    OutputFile second(std::move(first));
    first.discard(); // removes nothing of the moved file
    ASSERT_TRUE(second.close());
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(read(at("new.txt")), "moved");
    EXPECT_EQ(entries(), Names{"new.txt"});
}

TEST_F(OutputFileTest, BackupKeepsThePreviousFileByHardLink) {
    write(at("shop.zer"), "previous");
    write(at("shop.bak"), "older backup");
    // Taken before the replacement, as afterwards the name shop.zer stands for a different file.
    const ino_t previous = inode(at("shop.zer"));
    std::string error;
    ASSERT_TRUE(replaceFile(at("shop.zer"), "new", at("shop.bak"), &error)) << error;
    EXPECT_EQ(read(at("shop.zer")), "new");
    EXPECT_EQ(read(at("shop.bak")), "previous");
    // The same inode number shows that the backup is the former file itself under a second name,
    // not a copy. The older backup has lost its name to it.
    EXPECT_EQ(inode(at("shop.bak")), previous);
    EXPECT_EQ(entries(), (Names{"shop.bak", "shop.zer"}));
}

TEST_F(OutputFileTest, NoBackupOfANewFileOrOfTheTargetItself) {
    // With no previous file there is nothing to keep, so the call succeeds and new.bak does not
    // appear.
    ASSERT_TRUE(replaceFile(at("new.zer"), "first", at("new.bak"), nullptr));
    EXPECT_EQ(entries(), Names{"new.zer"});
    // Backup and target are the same path here. The write still has to succeed and leave one file
    // with the new contents.
    ASSERT_TRUE(replaceFile(at("new.zer"), "second", at("new.zer"), nullptr));
    EXPECT_EQ(read(at("new.zer")), "second");
    EXPECT_EQ(entries(), Names{"new.zer"});
}

TEST_F(OutputFileTest, ReplacedFileKeepsItsModeAndNewFilesFollowTheUmask) {
    write(at("kept"), "old");
    ::chmod(at("kept").c_str(), 0640);
    ASSERT_TRUE(replaceFile(at("kept"), "new", "", nullptr));
    // The mode comes from the replaced file, although the bytes are in a newly made one.
    EXPECT_EQ(mode(at("kept")), 0640u);

    // The mask belongs to the whole process. Both results are stored and asserted only after it is
    // restored, because a failing ASSERT would leave the test with the mask still changed.
    const mode_t saved = ::umask(027);
    const bool written = replaceFile(at("fresh"), "new", "", nullptr);
    const bool private_written =
        replaceFile(at("private"), "new", OutputFileOptions{.new_file_mode = 0660}, nullptr);
    ::umask(saved);
    ASSERT_TRUE(written);
    // No mode was asked for, so the usual 0666 applies: 0666 without the bits of 027 is 0640.
    EXPECT_EQ(mode(at("fresh")), 0640u);
    ASSERT_TRUE(private_written);
    // The requested 0660 is also cut by the mask: 0660 without 027 gives 0640, which is what the
    // expression works out to.
    EXPECT_EQ(mode(at("private")), 0640u & 0660u);
}

// A leading slash in link_text does not mean the root of the file system: the test replaces it
// with the path of the test folder to get an absolute link.
struct LinkCase {
    const char* name;
    const char* link_text; // what the link "out" in the test folder points at
    const char* written;   // the file that gets the bytes, below the test folder
    bool exists;           // that file is there before
};
// GoogleTest finds this overload by argument type and prints the case name on failure instead of
// the raw bytes of the struct.
void PrintTo(const LinkCase& row, std::ostream* out) {
    *out << row.name;
}

class LinkedTarget : public OutputFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedTarget, TheFileTheLinkNamesIsWrittenAndTheLinkStays) {
    const LinkCase& c = GetParam();
    fs::create_directories(folder / "real");
    if (c.exists) write(at(c.written), "old");
    // For "/real/file" the link holds the full path of real/file in the test folder. For
    // "real/file" it holds just that text, which the system resolves from the folder of the link.
    fs::create_symlink(c.link_text[0] == '/' ? at(c.link_text + 1) : c.link_text, at("out"));
    std::string error;
    ASSERT_TRUE(replaceFile(at("out"), "new", "", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(at("out")));
    EXPECT_EQ(read(at(c.written)), "new");
    // The one entry is the written file. The check looks in real because that is the folder of the
    // final target.
    EXPECT_EQ(entries(folder / "real").size(), 1u); // no temporary file is left
}

// Suffixes are built from the index because the readable names contain blanks and commas, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkedTarget,
    ::testing::Values(LinkCase{"to an existing file", "/real/file", "real/file", true},
                      LinkCase{"relative, to an existing file", "real/file", "real/file", true},
                      LinkCase{"to no file yet", "/real/file", "real/file", false},
                      LinkCase{"relative, to no file yet", "real/file", "real/file", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(OutputFileTest, ChainOfLinksToNoFileYetCreatesTheLastName) {
    fs::create_directories(folder / "real");
    fs::create_symlink("real/middle", at("out"));
    // The second link is relative to its own folder, so the chain runs from out to real/middle to
    // real/file. Resolving it from the folder of the first link would create a stray "file" beside
    // out.
    fs::create_symlink("file", at("real/middle"));
    ASSERT_TRUE(replaceFile(at("out"), "new", "", nullptr));
    EXPECT_EQ(read(at("real/file")), "new");
    EXPECT_TRUE(fs::is_symlink(at("out")));
    EXPECT_TRUE(fs::is_symlink(at("real/middle")));
}

TEST_F(OutputFileTest, LinkLoopIsReported) {
    fs::create_symlink("b", at("a"));
    fs::create_symlink("a", at("b"));
    OutputFile file(at("a"));
    // Following a to b and back to a never reaches a file, so open() has to give up with an error
    // and touch neither link.
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.errorNumber(), ELOOP);
    EXPECT_EQ(entries(), (Names{"a", "b"}));
}

TEST_F(OutputFileTest, DevicesAreWrittenDirectly) {
    std::string error;
    // Replacing a device by rename would put a plain file in its place, so the bytes have to go to
    // the device itself.
    EXPECT_TRUE(replaceFile("/dev/null", std::string(100000, 'x'), "", &error)) << error;

    fs::create_symlink("/dev/full", at("full"));
    OutputFile file(at("full"));
    ASSERT_TRUE(file.open());
    // These 27 bytes stay in the buffer, so the error of the device can first show when close()
    // flushes them. It is still reported as a Write failure.
    file.write("small enough for the buffer");
    EXPECT_FALSE(file.close());
    EXPECT_EQ(file.failedStep(), FileStep::Write);
    EXPECT_EQ(file.errorNumber(), ENOSPC);
    EXPECT_EQ(file.reason(), "No space left on device");
    EXPECT_TRUE(fs::is_symlink(at("full")));
    EXPECT_EQ(entries(), Names{"full"});
}

TEST_F(OutputFileTest, PipeIsWrittenDirectly) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing blocks until somebody opens it for reading, so the reader needs
    // its own thread and must be started before the write.
    std::thread reader([&] { received = read(at("pipe")); });
    std::string error;
    const bool written = replaceFile(at("pipe"), "through the pipe", "", &error);
    // The thread writes to received by reference, so the string may be read only after the join.
    // The result of the write is checked later too, for the same order.
    reader.join();
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(fs::status(at("pipe")).type(), fs::file_type::fifo);
    EXPECT_EQ(entries(), Names{"pipe"});
}

// Each row gives a target that cannot be opened, with the step and errno value that must be
// reported for it.
struct RefusedCase {
    const char* name;
    const char* path; // below the test folder; "" for no name at all
    FileStep step;
    int error_number;
};
void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

class RefusedTarget : public OutputFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTarget, IsReportedAndNothingIsMade) {
    const RefusedCase& c = GetParam();
    fs::create_directories(folder / "a_folder");
    write(at("a_file"), "plain");
    // The empty path is passed on unchanged. Sent through at(), it would become the path of the
    // test folder and test a folder instead of a missing name.
    OutputFile file(*c.path ? at(c.path) : std::string());
    EXPECT_FALSE(file.open());
    // The calls after a failed open() must be harmless and must not replace the recorded step and
    // error, which are compared only after all of them.
    file.write("ignored");
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.failedStep(), c.step);
    EXPECT_EQ(file.errorNumber(), c.error_number);
    EXPECT_EQ(file.reason(), std::strerror(c.error_number));
    // Only the two entries made by the test may remain, so missing parent folders such as no/such
    // are not created on the way.
    EXPECT_EQ(entries(), (Names{"a_file", "a_folder"}));
    EXPECT_TRUE(entries(folder / "a_folder").empty());
    EXPECT_EQ(read(at("a_file")), "plain");
}

// The first two targets are refused by looking at the path itself, at Open. The other two fail
// only when a new file is to be made in their folder, at Create.
INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTarget,
    ::testing::Values(RefusedCase{"a folder", "a_folder", FileStep::Open, EISDIR},
                      RefusedCase{"no name", "", FileStep::Open, ENOENT},
                      RefusedCase{"missing folder", "no/such/file", FileStep::Create, ENOENT},
                      RefusedCase{"a file as folder", "a_file/x", FileStep::Create, ENOTDIR}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(OutputFileTest, FileThatMayNotBeWrittenIsRefused) {
    write(at("kept"), "protected");
    // Setting the immutable flag needs support from the file system and the right privilege, so
    // the test is skipped where it fails.
    if (!protect(at("kept"))) GTEST_SKIP() << "files cannot be protected here";
    OutputFile file(at("kept"));
    const bool opened = file.open();
    // Protection is lifted before the checks, so that the folder can be cleared whatever they
    // find.
    unprotect(at("kept"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(file.failedStep(), FileStep::Open);
    EXPECT_EQ(file.errorNumber(), protectedErrno());
    EXPECT_EQ(read(at("kept")), "protected");
    EXPECT_EQ(entries(), Names{"kept"});
}

TEST_F(OutputFileTest, WriteErrorLeavesTargetAndBackupAsTheyWere) {
    write(at("shop.zer"), "previous");
    write(at("shop.bak"), "older backup");
    std::string error;
    bool written;
    {
        // 100,000 bytes cannot fit under a limit of 4096, so the write fails part-way. The inner
        // block ends the limit before the results are checked.
        FileSizeLimit limit(4096);
        written = replaceFile(at("shop.zer"), std::string(100000, 'x'), at("shop.bak"), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(read(at("shop.zer")), "previous");
    // The older backup survives because the backup is renewed only once the new contents have been
    // written in full.
    EXPECT_EQ(read(at("shop.bak")), "older backup");
    EXPECT_EQ(entries(), (Names{"shop.bak", "shop.zer"}));
}

TEST_F(OutputFileTest, FirstFailureIsKeptAndLaterWritesAreIgnored) {
    write(at("out"), "previous");
    OutputFile file(at("out"));
    ASSERT_TRUE(file.open());
    {
        FileSizeLimit limit(4096);
        // The piece is larger than the 64 KiB buffer, so the failure comes up during write() and
        // not first at close(). The second piece then meets a file that has already failed.
        file.write(std::string(100000, 'x'));
        file.write(std::string(100000, 'y'));
    }
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(file.failedStep(), FileStep::Write);
    EXPECT_EQ(file.errorNumber(), EFBIG);
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(file.commit());
    // close() and commit() both returned false without putting an error of their own over the
    // first one.
    EXPECT_EQ(file.errorNumber(), EFBIG);
    EXPECT_EQ(read(at("out")), "previous");
    file.discard();
    EXPECT_EQ(entries(), Names{"out"});
}

TEST_F(OutputFileTest, FailedReplacementRemovesTheTemporaryFile) {
    write(at("out"), "previous");
    // The new bytes are finished at this point, so the only thing left that can fail is putting
    // them in place of the target.
    OutputFile file = closedFile(at("out"), "new");
    // Something else puts a folder where the file was before the replacement.
    fs::remove(at("out"));
    fs::create_directory(at("out"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.failedStep(), FileStep::Replace);
    // A rename cannot put a regular file over a folder, which Linux reports as EISDIR. The listing
    // below shows that the finished temporary file went away too.
    EXPECT_EQ(file.errorNumber(), EISDIR);
    EXPECT_EQ(entries(), Names{"out"});
    EXPECT_TRUE(fs::is_directory(at("out")));
}

// The superuser passes over permission bits, so the mode 0555 means something only in a run
// without privileges.
TEST_F(OutputFileTest, FolderThatTakesNoNewFileIsRefusedEvenForAWritableFile) {
    fs::create_directories(folder / "closed");
    write(at("closed/out"), "previous");
    handOver(folder);
    // The lambda collects its findings as text and returns them, and the outer test compares that
    // text with the empty string. An empty result means that every check held.
    const UnprivilegedRun run = runUnprivileged([&] {
        std::string problems;
        if (::chmod(at("closed").c_str(), 0555) != 0) return std::string("chmod failed");
        // Writing the file in place could leave it half written, so it is not done.
        OutputFile refused(at("closed/out"));
        expectThat(problems, !refused.open(), "a file in a read-only folder was opened");
        // The target itself is writable, so the refusal comes from the folder, at the step that
        // makes the new file.
        expectThat(problems, refused.failedStep() == FileStep::Create, "not refused at Create");
        expectThat(problems, refused.errorNumber() == EACCES, "not EACCES: " + refused.reason());
        OutputFile fresh(at("closed/fresh"));
        expectThat(problems, !fresh.open(), "a new file in a read-only folder was opened");
        expectThat(problems, read(at("closed/out")) == "previous", "the file was changed");
        expectThat(problems, entries(folder / "closed") == Names{"out"}, "something was left");
        ::chmod(at("closed").c_str(), 0755);
        return problems;
    });
    if (!run.ran) GTEST_SKIP() << run.problems;
    EXPECT_EQ(run.problems, "");
}

TEST_F(OutputFileTest, NothingIsNamedUntilTheFileReplacesTheTarget) {
    OutputFile file(at("out"));
    ASSERT_TRUE(file.open());
    // One mebibyte is sixteen times the 64 KiB buffer, so most of it has left the buffer when the
    // folder is listed.
    file.write(std::string(1 << 20, 'x'));
    // Written, then closed: the folder shows no temporary file a crash could leave.
    EXPECT_EQ(entries(), Names{});
    ASSERT_TRUE(file.close());
    EXPECT_EQ(entries(), Names{});
    // Only here does the file receive a name, and it is already the final one.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(entries(), Names{"out"});
    EXPECT_EQ(read(at("out")).size(), 1u << 20);
}

// A file with no name has to be held open until its commit, so only a limited number can wait in
// that way. Later ones close their file and wait under a temporary name.
TEST_F(OutputFileTest, ManyFilesWaitingForTheirCommitAreNamedBeyondTheFirstOnes) {
    std::vector<OutputFile> files;
    // Room for all 300 is reserved, so the vector does not move waiting files while it grows.
    files.reserve(300);
    for (int i = 0; i < 300; ++i) {
        files.emplace_back(at("page" + std::to_string(i)));
        ASSERT_TRUE(files.back().open());
        files.back().write("page " + std::to_string(i));
        ASSERT_TRUE(files.back().close());
    }
    const Names waiting = entries();
    // More than 100 of the 300 have a name, so at most 199 are unnamed. The next check asks for at
    // least one that is.
    EXPECT_GT(waiting.size(), 100u); // the later ones carry their temporary names
    EXPECT_LT(waiting.size(), 300u); // the first ones are still unnamed
    for (const std::string& name : waiting)
        EXPECT_EQ(name.find(".page"), 0u) << name;
    // Both kinds, unnamed and temporarily named, have to end under their final names through the
    // same call.
    for (OutputFile& file : files)
        ASSERT_TRUE(file.commit()) << file.reason();
    EXPECT_EQ(entries().size(), 300u);
    EXPECT_EQ(read(at("page299")), "page 299");
    // Discarded files give their room back.
    OutputFile discarded(at("gone"));
    ASSERT_TRUE(discarded.open());
    ASSERT_TRUE(discarded.close());
    discarded.discard();
    EXPECT_FALSE(discarded.commit());
    EXPECT_EQ(entries().size(), 300u);
}

TEST_F(OutputFileTest, TemporaryFilesOfEndedRunsAreRemovedOnTheNextWrite) {
    // A process that has ended, and one that still runs (this one's parent).
    const pid_t ended = ::fork();
    // The child leaves by _exit so that it runs none of the cleanup or reporting of the test
    // program it was copied from.
    if (ended == 0) ::_exit(0);
    // waitpid follows because an ended child keeps its process id until it is collected, and would
    // still look like a running process.
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The two names differ only in the process id, so that id alone decides which file may be
    // removed.
    const std::string stale = platform::temporaryFileName("out", ended, "Ab12Cd");
    const std::string live = platform::temporaryFileName("out", ::getppid(), "Ab12Cd");
    ASSERT_FALSE(stale.empty());
    fs::create_directory(folder / "old");
    for (const std::string& name :
         {stale, live, std::string(".out.Ab12Cd.tmp"), std::string(".out~zdm1x@h.abcdef.tmp"),
          std::string("out~zdm") + std::to_string(ended) + "-kept.tmp"})
        write(folder / "old" / name, "left over");
    // A link of the same form is not ours to remove either.
    const std::string linked = stale.substr(0, stale.size() - 10) + "Linked.tmp";
    // The last ten characters, "Ab12Cd.tmp", give way to "Linked.tmp". The link therefore carries
    // the id of the ended process and is kept only because it is no regular file.
    fs::create_symlink("/dev/null", folder / "old" / linked);

    // The written name has nothing in common with the leftovers: clearing goes by folder, not by
    // target.
    ASSERT_TRUE(replaceFile(at("old/report.htm"), "new", "", nullptr));
    const Names left = entries(folder / "old");
    EXPECT_EQ(std::count(left.begin(), left.end(), stale), 0);
    for (const std::string& kept :
         {live, std::string(".out.Ab12Cd.tmp"), std::string(".out~zdm1x@h.abcdef.tmp"), linked})
        EXPECT_EQ(std::count(left.begin(), left.end(), kept), 1) << kept;
    // Five files and one link were there. Without the stale file five remain, and report.htm makes
    // six.
    EXPECT_EQ(left.size(), 6u);
}

TEST_F(OutputFileTest, StagingFoldersOfEndedRunsAreRemovedOnTheNextWrite) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string stale = platform::temporaryFileName("r.htm", ended, "Ab12Cd");
    const std::string live = platform::temporaryFileName("r.htm", ::getppid(), "Ab12Cd");
    // Both folders contain a page, so removing the stale one means removing its contents as well.
    for (const std::string& name : {stale, live}) {
        fs::create_directories(folder / "out" / name);
        write(folder / "out" / name / "e_10001.htm", "page of a killed run");
    }
    OutputFileSet set(at("out"), "r.htm");
    // For a set, opening is enough to clear the folder. No file has to be written or committed
    // first.
    ASSERT_TRUE(set.open());
    const Names left = entries(folder / "out");
    // Names are counted one by one, so the check does not depend on what the open set itself adds
    // to the folder.
    EXPECT_EQ(std::count(left.begin(), left.end(), stale), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), live), 1);
}

TEST_F(OutputFileTest, SealedStagingFolderOfAKilledRunIsCompletedByTheNextWrite) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // A run killed while it renamed its pages: a.htm is in place, b.htm and c.htm are not.
    fs::create_directory(folder / "out");
    write(folder / "out" / "a.htm", "new a");
    write(folder / "out" / "b.htm", "old b");
    fs::create_symlink(folder / "victim", folder / "out" / "c.htm");
    write(folder / "victim", "precious");
    const fs::path sealed = folder / "out" / platform::temporaryFileName("r.htm", ended, "Ab12Cd");
    fs::create_directory(sealed);
    write(sealed / "b.htm", "new b");
    write(sealed / "c.htm", "new c");
    // The seal marks the pages in this folder as complete, which allows a later run to finish the
    // renaming. Without it the contents count as half written and are dropped.
    ASSERT_TRUE(platform::sealStagingFolder(sealed.string()));
    // One that was killed before it was sealed leaves nothing of its own.
    const fs::path unsealed =
        folder / "out" / platform::temporaryFileName("r.htm", ended, "Zz99Yy");
    fs::create_directory(unsealed);
    write(unsealed / "a.htm", "half a run");

    // Writing an unrelated single file is enough to finish the work of the ended run in that
    // folder.
    ASSERT_TRUE(replaceFile(at("out/s.sql"), "script", "", nullptr));
    EXPECT_EQ(read(at("out/a.htm")), "new a");
    EXPECT_EQ(read(at("out/b.htm")), "new b");
    // What stands under a name and is no regular file of one name is left, never written.
    EXPECT_TRUE(fs::is_symlink(folder / "out" / "c.htm"));
    EXPECT_EQ(read(at("victim")), "precious");
    // The exact list shows that both staging folders are gone, including the page that could not
    // take the place of the link.
    EXPECT_EQ(entries(folder / "out"), (Names{"a.htm", "b.htm", "c.htm", "s.sql"}));
}

TEST_F(OutputFileTest, FilesOfASetReachTheFolderOnlyWhenCommitted) {
    fs::create_directory(folder / "out");
    write(folder / "out" / "a.htm", "old a");
    {
        // The inner block makes the set end before the last check, since its destructor clears
        // away what was not committed.
        OutputFileSet set(at("out"), "r.htm");
        ASSERT_TRUE(set.open());
        // Both objects are declared after the set and so are destroyed before it, while its
        // staging folder still exists.
        OutputFile a = set.file("a.htm"), b = set.file("b.htm");
        for (OutputFile* f : {&a, &b}) {
            ASSERT_TRUE(f->open());
            f->write("new");
            ASSERT_TRUE(f->close());
        }
        EXPECT_EQ(read(at("out/a.htm")), "old a");
        EXPECT_FALSE(fs::exists(at("out/b.htm")));
        ASSERT_TRUE(a.commit());
        EXPECT_EQ(read(at("out/a.htm")), "new");
        // b is never committed: it goes with the set.
    }
    EXPECT_EQ(entries(folder / "out"), Names{"a.htm"});
}

// The files of a set are synced when it is sealed, many of them at once: a file the set made
// and discarded is passed over, and one whose name in the hidden folder no longer stands for
// what the set wrote (a symbolic link put there) fails the seal before anything is committed,
// wherever it stands among the files.
struct SealCase {
    const char* name;
    int files;
    // Counted from 0 and used as an index, so it has to be smaller than files.
    int odd_one;            // the file discarded or replaced
    bool link_in_its_place; // else it is discarded
    // The result expected from seal(): a discarded file does not prevent it, a replaced one does.
    bool sealed;
};

class SealedSet : public OutputFileTest, public ::testing::WithParamInterface<SealCase> {};

TEST_P(SealedSet, SyncsWhatItWroteAndRefusesWhatItDidNot) {
    const SealCase& c = GetParam();
    fs::create_directory(folder / "out");
    write(folder / "victim", "precious");
    OutputFileSet set(at("out"), "r.htm");
    ASSERT_TRUE(set.open());
    std::vector<OutputFile> files;
    for (int i = 0; i < c.files; ++i) {
        files.push_back(set.file("p" + std::to_string(i) + ".htm"));
        ASSERT_TRUE(files.back().open());
        files.back().write("page " + std::to_string(i));
        ASSERT_TRUE(files.back().close());
    }
    const std::string odd = "p" + std::to_string(c.odd_one) + ".htm";
    // Staged files already carry their final names, so the test can reach one directly by path.
    const fs::path staged = fs::path(set.stagingFolder()) / odd;
    ASSERT_TRUE(fs::is_regular_file(staged));
    if (c.link_in_its_place) {
        // The written file is removed and a link to victim takes its name. A seal that followed
        // the link would sync a file the set never wrote.
        fs::remove(staged);
        fs::create_symlink(folder / "victim", staged);
    } else {
        files[static_cast<std::size_t>(c.odd_one)].discard();
        EXPECT_FALSE(fs::exists(staged));
    }
    std::string error;
    EXPECT_EQ(set.seal(&error), c.sealed);
    // The error text must be filled in when sealing fails and stay empty when it succeeds.
    EXPECT_EQ(error.empty(), c.sealed);
    if (c.sealed) {
        for (int i = 0; i < c.files; ++i) {
            if (i == c.odd_one) continue;
            ASSERT_TRUE(files[static_cast<std::size_t>(i)].commit());
            EXPECT_EQ(read(at("out/p" + std::to_string(i) + ".htm")), "page " + std::to_string(i));
        }
    }
    EXPECT_EQ(read(at("victim")), "precious");
    // Holds in both branches: a discarded page is not committed, and after a refused seal nothing
    // is.
    EXPECT_FALSE(fs::exists(folder / "out" / odd));
}

// With 200 files and the odd one at 150 or 151, the exception lies deep in the list with many good
// files on both sides. These names are plain letters, so they can serve as test names directly.
INSTANTIATE_TEST_SUITE_P(Cases, SealedSet,
                         ::testing::Values(SealCase{"DiscardedFile", 2, 1, false, true},
                                           SealCase{"LinkInItsPlace", 2, 1, true, false},
                                           SealCase{"ManyFilesOneDiscarded", 200, 150, false, true},
                                           SealCase{"ManyFilesOneLinkOnAFurtherThread", 200, 151,
                                                    true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFileTest, LongNameLeavesRoomForTheTemporaryFile) {
    // Common Linux file systems allow 255 bytes in a name. A leading dot and an ending such as
    // ".Ab12Cd.tmp" would bring 250 characters to 262, so the temporary name cannot contain the
    // whole target name.
    const std::string name(250, 'n');
    ASSERT_TRUE(replaceFile(at(name), "new", "", nullptr));
    EXPECT_EQ(read(at(name)), "new");
    EXPECT_EQ(entries(), Names{name});
}

} // namespace
} // namespace zdm::test
