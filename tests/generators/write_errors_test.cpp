// Every writer reports write, flush and close errors and never replaces a good file with a
// broken one: a full device, a missing folder, a file size limit, a folder in the way.
#include "sample_models.h"
#include "zdm/html_report.h"
#include "zdm/sql_script.h"
#include "zdm/text_export.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;
using test::freshFolder;
using test::readFile;

constexpr std::int16_t INT = 21, VARCHAR_N = 49;

using Writer = std::function<bool(Model&, const std::string&, std::string*)>;

// One row per writer. The name also selects the target file in the fixture and becomes the suffix
// of the test name, so it must be unique and hold only letters and digits.
struct WriterCase {
    const char* name;
    Writer write;
};
// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const WriterCase& row, std::ostream* out) {
    *out << row.name;
}

// The lambdas bring the writers to one signature; the HTML report also needs its resources folder,
// which is located through the source path set by the build.
const WriterCase WRITERS[] = {
    {"SqlScript",
     [](Model& m, const std::string& p, std::string* e) { return writeSqlScript(m, p, e); }},
    {"TextExport",
     [](Model& m, const std::string& p, std::string* e) { return writeTextExport(m, p, e); }},
    {"HtmlReport",
     [](Model& m, const std::string& p, std::string* e) {
         return writeHtmlReport(m, p, std::string(ZDM_SOURCE_DIR) + "/resources", e);
     }},
};

// Enough tables and attributes that every writer's output passes its 64 KiB buffer.
void buildLargeModel(Model& model) {
    test::buildShopModel(model, DB_MSSQL);
    for (int e = 0; e < 300; ++e) {
        const std::string table = "BULK_TABLE_" + std::to_string(e);
        Entity* entity = model.createEntity(static_cast<std::int16_t>(10100 + e), table, table, 0,
                                            0, "A table of the large model");
        for (int c = 0; c < 8; ++c) {
            // Eight consecutive ids per table, so none repeats: table 2, column 3 gets 100 + 16 +
            // 3 = 119. The last id is 2499 and the last entity id 10399, both within 16 bits.
            const auto id = static_cast<std::int16_t>(100 + e * 8 + c);
            const std::string column = table + "_COLUMN_" + std::to_string(c);
            model.createAttribute({.id = id,
                                   .logical_name = column,
                                   .physical_name = column,
                                   .data_type_id = c ? VARCHAR_N : INT,
                                   .length = 40});
            // Column 0 is the INT key of its table, the other seven are plain VARCHAR_N columns.
            model.addEntityAttribute(entity, id, c ? 0 : PK | NN, 0, 0);
        }
    }
}

class WriteErrors : public ::testing::TestWithParam<WriterCase> {
protected:
    // The writer's target in a fresh folder (the HTML report's frameset page).
    std::string target(const std::string& folder) {
        return folder + (std::string(GetParam().name) == "HtmlReport" ? "/report.htm" : "/out");
    }
    // Looks at the given folder only, not below it, so a test that uses a subfolder has to call
    // this for both.
    static void expectNoTemporaryFiles(const std::string& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << "left behind: " << entry.path();
    }
};

// Small output can stay in the buffer until the final flush or close, while large output already
// fails during writing; the two sizes cover both ways an error can surface.
TEST_P(WriteErrors, FullDeviceIsReportedForSmallAndLargeOutput) {
    for (const bool large : {false, true}) {
        Model model;
        large ? buildLargeModel(model) : test::buildShopModel(model, DB_MSSQL);
        const std::string folder = freshFolder(large ? "large" : "small");
        const std::string path = target(folder);
        // Every write to /dev/full fails with "No space left on device". The link puts the device
        // under the file name the writer expects.
        fs::create_symlink("/dev/full", path);
        std::string error;
        EXPECT_FALSE(GetParam().write(model, path, &error)) << (large ? "large" : "small");
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(fs::is_symlink(path)); // the device stays what it was
    }
}

TEST_P(WriteErrors, MissingFolderIsReported) {
    Model model;
    test::buildShopModel(model, DB_ORACLE);
    const std::string folder = freshFolder("f") + "/no-such-folder";
    std::string error;
    EXPECT_FALSE(GetParam().write(model, target(folder), &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    // The writer must report the missing folder, not create it.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_P(WriteErrors, FolderInTheWayIsReported) {
    Model model;
    test::buildShopModel(model, DB_ORACLE);
    const std::string folder = freshFolder("f");
    const std::string path = target(folder);
    fs::create_directory(path);
    std::string error;
    EXPECT_FALSE(GetParam().write(model, path, &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_P(WriteErrors, FailedWriteKeepsThePreviousFile) {
    Model model;
    // The output has to exceed the 4096 byte limit set below, otherwise the write would succeed
    // and nothing would be tested.
    buildLargeModel(model);
    const std::string folder = freshFolder("f");
    const std::string path = target(folder);
    test::writeFile(path, "previous content\r\n");

    // Writes beyond 4 KiB fail with "File too large" while the limit holds.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    const bool written = GetParam().write(model, path, &error);
    // The limit applies to the whole process, so it is lifted before any check can report or
    // return; otherwise other output files and later tests would be affected.
    setrlimit(RLIMIT_FSIZE, &saved);
    // The signal stays ignored until the limit is gone, because by default SIGXFSZ ends the
    // process instead of letting the write fail.
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(readFile(path), "previous content\r\n");
    expectNoTemporaryFiles(folder);
}

TEST_P(WriteErrors, FileThatMayNotBeWrittenIsNotReplaced) {
    Model model;
    test::buildShopModel(model, DB_ORACLE);
    const std::string folder = freshFolder("f");
    const std::string path = target(folder);
    test::writeFile(path, "protected");
    // Read-only for an ordinary user; the superuser writes read-only files, so the file is
    // made immutable instead.
    const bool immutable = geteuid() == 0;
    if (immutable) {
        // Not every file system supports the immutable flag. If it cannot be set, the superuser
        // could write the file after all, so the test is skipped.
        if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "chattr cannot protect files here";
    } else {
        // This replaces the whole mode, leaving read access for the owner and nothing else.
        fs::permissions(path, fs::perms::owner_read);
    }
    std::string error;
    const bool written = GetParam().write(model, path, &error);
    // The flag is removed before the checks, since not even the superuser can change or delete an
    // immutable file.
    if (immutable) std::system(("chattr -i '" + path + "'").c_str());
    EXPECT_FALSE(written);
    // The two kinds of protection give different system errors: the immutable flag EPERM, the
    // missing write permission EACCES.
    EXPECT_NE(error.find(immutable ? "Operation not permitted" : "Permission denied"),
              std::string::npos)
        << error;
    EXPECT_EQ(readFile(path), "protected");
    expectNoTemporaryFiles(folder);
}

TEST_P(WriteErrors, ReplacedFileKeepsItsModeAndLinksStayLinks) {
    Model model;
    test::buildShopModel(model, DB_ORACLE);
    const std::string folder = freshFolder("f");
    fs::create_directory(folder + "/real");
    const std::string real = target(folder + "/real");
    test::writeFile(real, "old");
    // Mode 0640 differs from the 0644 that new files usually get, so a replacement that does not
    // carry the old mode over is noticed.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = target(folder);
    // The writer gets the link as its path. Renaming a new file over that path would turn the link
    // into a regular file and leave the real one with "old".
    fs::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(GetParam().write(model, link, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(readFile(real), "old");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    expectNoTemporaryFiles(folder);
    // A temporary file could be left beside the link or beside the real file, so both folders are
    // searched.
    expectNoTemporaryFiles(folder + "/real");
}

// The name generator makes each test end in its writer, such as
// FolderInTheWayIsReported/SqlScript, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(AllWriters, WriteErrors, ::testing::ValuesIn(WRITERS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zdm::test
