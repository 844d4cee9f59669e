// The INI settings file: where it lives, reading, writing and refusing unsafe values.
#include "file_size_limit.h"
#include "temp_folder.h"
#include "unprivileged.h"
#include "zdm/profile.h"

#include <sys/stat.h>

namespace zdm::test {
namespace {

// Checks how the path of the settings file is chosen, how values are looked up and how a change is
// written back. A ProfileSettings given a path uses it, and one made without takes
// profileFilePath(), which depends on environment variables that the tests set first. getString()
// goes to the file on each call, so tests can change it underneath an existing object. setString()
// rewrites the file as a whole and returns false with the old contents intact when it cannot. The
// last tests follow a stored value through the reader function into the Model.
class ProfileSettingsTest : public TempFolderTest {
protected:
    std::string ini() const { return (folder / "settings.ini").string(); }
};

TEST_F(ProfileSettingsTest, FileLivesUnderTheConfigFolder) {
    EXPECT_EQ(configFolder(), (folder / "config" / "zorvudm").string());
    EXPECT_EQ(profileFilePath(), (folder / "config" / "zorvudm" / "zorvudm.ini").string());
    // Without XDG_CONFIG_HOME the folder falls back to .config under the home folder.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(profileFilePath(),
              (folder / "home" / ".config" / "zorvudm" / "zorvudm.ini").string());
    // A relative value is ignored and gives the same fallback as an unset one, so the location
    // does not depend on the current folder.
    setenv("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ(configFolder(), (folder / "home" / ".config" / "zorvudm").string());
    // This variable names the file itself and wins over the other two. The config folder is then
    // the folder that contains it.
    setenv("ZORVUDM_CONFIG", ini().c_str(), 1);
    EXPECT_EQ(profileFilePath(), ini());
    EXPECT_EQ(configFolder(), folder.string());
    EXPECT_EQ(ProfileSettings().path(), ini());
}

TEST_F(ProfileSettingsTest, MissingFileSectionOrKeyGivesTheDefault) {
    // Made before the file exists and used again after it is written, so nothing may be remembered
    // from the first, failed lookup.
    ProfileSettings settings(ini());
    EXPECT_EQ(settings.getString("ZORVUDM_ini", "DefaultEngine", "524288"), "524288");
    // The key stands only under [other], so the lookup below has to respect the section and still
    // give the default.
    write(ini(), "[other]\nDefaultEngine=4\n[ZORVUDM_ini]\nViewerSQL=kate\n");
    EXPECT_EQ(settings.getString("ZORVUDM_ini", "DefaultEngine", "524288"), "524288");
    EXPECT_EQ(settings.getString("missing", "ViewerSQL", "x"), "x");
}

// An expected "def" means that the key must not be found, since that is the default passed by the
// test.
struct ReadCase {
    const char* name;
    const char* file;
    const char* expected;
};

class ReadValue : public ProfileSettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValue, FindsTheKeyOfTheSection) {
    write(ini(), GetParam().file);
    EXPECT_EQ(ProfileSettings(ini()).getString("ZORVUDM_ini", "DefaultEngine", "def"),
              GetParam().expected)
        << GetParam().name;
}

// An empty value counts as found and gives "" rather than the default. A value is split off at the
// first equals sign, and the first of two equal keys wins. In the junk case "[ZORVUDM_ini" has no
// closing bracket, so it opens no section and the key after it is not found.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadValue,
    ::testing::Values(
        ReadCase{"plain", "[ZORVUDM_ini]\nDefaultEngine=4\n", "4"},
        ReadCase{"letter case of section and key", "[zorvudm_INI]\ndefaultengine=2\n", "2"},
        ReadCase{"blanks around", "  [ ZORVUDM_ini ]  \n  DefaultEngine =  8  \n", "8"},
        ReadCase{"CR LF line ends", "[ZORVUDM_ini]\r\nDefaultEngine=256\r\n", "256"},
        ReadCase{"comments are skipped",
                 "[ZORVUDM_ini]\n;DefaultEngine=1\n#DefaultEngine=2\nDefaultEngine=4\n", "4"},
        ReadCase{"first of two", "[ZORVUDM_ini]\nDefaultEngine=1\nDefaultEngine=2\n", "1"},
        ReadCase{"empty value", "[ZORVUDM_ini]\nDefaultEngine=\n", ""},
        ReadCase{"value with equals", "[ZORVUDM_ini]\nDefaultEngine=a=b\n", "a=b"},
        ReadCase{"key before any section", "DefaultEngine=1\n[ZORVUDM_ini]\n", "def"},
        ReadCase{"no final line end", "[ZORVUDM_ini]\nDefaultEngine=4", "4"},
        ReadCase{"binary junk", "\x01\x02[\xFF\n=\n[ZORVUDM_ini\nDefaultEngine=9\n", "def"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ProfileSettingsTest, WritingCreatesFolderAndFile) {
    // Neither a nor b exists yet, so the write has to make both levels before the file.
    setenv("ZORVUDM_CONFIG", (folder / "a" / "b" / "zorvudm.ini").c_str(), 1);
    ProfileSettings settings;
    ASSERT_TRUE(settings.setString("ZORVUDM_ini", "DefaultEngine", "4"));
    EXPECT_EQ(read(folder / "a" / "b" / "zorvudm.ini"), "[ZORVUDM_ini]\nDefaultEngine=4\n");
    EXPECT_EQ(settings.getString("ZORVUDM_ini", "DefaultEngine", ""), "4");
}

TEST_F(ProfileSettingsTest, WritingKeepsEverythingElse) {
    write(ini(), "; my settings\n[ZORVUDM_ini]\nViewerSQL=kate\ndefaultengine=1\n\n[other]\nx=y\n");
    ProfileSettings settings(ini());
    // The stored key is spelled "defaultengine". It is matched without regard to letter case, and
    // its line is replaced where it stands with the spelling of the caller.
    ASSERT_TRUE(settings.setString("ZORVUDM_ini", "DefaultEngine", "256"));
    // A new key goes after the last entry of its section and before the blank line, so the spacing
    // ahead of [other] is kept.
    ASSERT_TRUE(settings.setString("ZORVUDM_ini", "ViewerHTM", "firefox --new-window"));
    // An unknown section is appended at the end, with a blank line before it.
    ASSERT_TRUE(settings.setString("third", "k", "v"));
    EXPECT_EQ(read(ini()), "; my settings\n[ZORVUDM_ini]\nViewerSQL=kate\nDefaultEngine=256\n"
                           "ViewerHTM=firefox --new-window\n\n[other]\nx=y\n\n[third]\nk=v\n");
    EXPECT_EQ(settings.getString("ZORVUDM_ini", "ViewerHTM", ""), "firefox --new-window");
    EXPECT_EQ(settings.getString("other", "x", ""), "y");
}

struct UnsafeCase {
    const char* name;
    std::string section, key, value;
};

class UnsafeWrite : public ProfileSettingsTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeWrite, IsRefusedAndLeavesTheFile) {
    write(ini(), "[ZORVUDM_ini]\nViewerSQL=kate\n");
    const UnsafeCase& c = GetParam();
    // Written as it is, "kate\n[x]\ny=z" would read back as the value kate plus a new section x.
    // In the same way the key "Viewer=SQL" would come back as the key Viewer with the value
    // "SQL=x".
    EXPECT_FALSE(ProfileSettings(ini()).setString(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(read(ini()), "[ZORVUDM_ini]\nViewerSQL=kate\n") << c.name;
}

// The key in the "empty key" row is one blank. Reading strips blanks around keys, so it could
// never be found again and counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Values, UnsafeWrite,
    ::testing::Values(UnsafeCase{"line break in value", "ZORVUDM_ini", "ViewerSQL",
                                 "kate\n[x]\ny=z"},
                      UnsafeCase{"CR in value", "ZORVUDM_ini", "ViewerSQL", "a\rb"},
                      UnsafeCase{"equals in key", "ZORVUDM_ini", "Viewer=SQL", "x"},
                      UnsafeCase{"bracket in section", "ZORVUDM]ini", "ViewerSQL", "x"},
                      UnsafeCase{"line break in key", "ZORVUDM_ini", "A\nB", "x"},
                      UnsafeCase{"empty key", "ZORVUDM_ini", " ", "x"},
                      UnsafeCase{"empty section", "", "ViewerSQL", "x"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ProfileSettingsTest, FailedWritesReportFailureAndKeepTheOldFile) {
    // The folder of the file is a plain file: the folder cannot be made.
    write(folder / "blocker", "not a folder");
    // The parent of the settings file is a regular file here, so the failure comes before anything
    // can be written.
    EXPECT_FALSE(ProfileSettings((folder / "blocker" / "zorvudm.ini").string())
                     .setString("ZORVUDM_ini", "DefaultEngine", "4"));
    // The settings path is a folder: the rename fails and no temporary file is left.
    std::filesystem::create_directories(folder / "is_a_folder");
    EXPECT_FALSE(ProfileSettings((folder / "is_a_folder").string())
                     .setString("ZORVUDM_ini", "DefaultEngine", "4"));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++entries;
        (void)entry;
    }
    // The two entries are blocker and is_a_folder; a third would be a temporary file left by one
    // of the failed writes.
    EXPECT_EQ(entries, 2);
}

TEST_F(ProfileSettingsTest, WriteThatCannotFinishKeepsTheOldFileWhole) {
    // The old text has 32 bytes, 15 in the first line and 17 in the second, so the limit below is
    // 42. The 200-byte value cannot fit under it. The CR LF ends also show that the file is
    // returned byte for byte.
    std::string old = "[ZORVUDM_ini]\r\nDefaultEngine=2\r\n";
    write(ini(), old);
    {
        // Too large for the limit: the write fails part-way.
        FileSizeLimit limit(old.size() + 10);
        EXPECT_FALSE(
            ProfileSettings(ini()).setString("ZORVUDM_ini", "ViewerSQL", std::string(200, 'v')));
    }
    EXPECT_EQ(read(ini()), old);
    // A folder that takes no new file: the writable settings file in it is not written in place.
    handOver(folder);
    // Run without privileges because the superuser could create files in the folder despite its
    // mode.
    const UnprivilegedRun run = runUnprivileged([&] {
        std::string problems;
        ::chmod(folder.c_str(), 0555);
        expectThat(problems, !ProfileSettings(ini()).setString("ZORVUDM_ini", "DefaultEngine", "4"),
                   "written in a read-only folder");
        expectThat(problems, read(ini()) == old, "the settings file was changed");
        ::chmod(folder.c_str(), 0755);
        // The folder was made writable again just before, so that it can be cleared after the
        // test.
        return problems;
    });
    if (!run.ran) GTEST_SKIP() << run.problems;
    EXPECT_EQ(run.problems, "");
}

TEST_F(ProfileSettingsTest, SymbolicLinkedFileIsWrittenThrough) {
    write(folder / "dotfiles" / "zorvudm.ini", "[ZORVUDM_ini]\nViewerSQL=kate\n");
    std::filesystem::create_symlink(folder / "dotfiles" / "zorvudm.ini", folder / "link.ini");
    ASSERT_TRUE(ProfileSettings((folder / "link.ini").string())
                    .setString("ZORVUDM_ini", "ViewerSQL", "vim"));
    // Replacing the link itself would leave the file in dotfiles with the old value and cut the
    // connection between the two.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(read(folder / "dotfiles" / "zorvudm.ini"), "[ZORVUDM_ini]\nViewerSQL=vim\n");
}

TEST_F(ProfileSettingsTest, LinkToNoFileYetCreatesTheFileItNames) {
    std::filesystem::create_directories(folder / "dotfiles");
    // The link text is relative and its target is missing, so the path has to be worked out from
    // the folder of the link, where dotfiles stands.
    std::filesystem::create_symlink("dotfiles/zorvudm.ini", folder / "link.ini");
    ASSERT_TRUE(ProfileSettings((folder / "link.ini").string())
                    .setString("ZORVUDM_ini", "ViewerSQL", "vim"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(read(folder / "dotfiles" / "zorvudm.ini"), "[ZORVUDM_ini]\nViewerSQL=vim\n");
}

TEST_F(ProfileSettingsTest, NewFileIsTheUsersAloneAndAnExistingOneKeepsItsMode) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(ProfileSettings(ini()).setString("ZORVUDM_ini", "ViewerSQL", "vim"));
    // A new settings file gets mode 0600, without access for group or others.
    EXPECT_EQ(fs::status(ini()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Mode 0640 differs from the 0600 of a new file, so the check after the next write can tell a
    // kept mode from a freshly assigned one.
    fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(ProfileSettings(ini()).setString("ZORVUDM_ini", "ViewerSQL", "kate"));
    EXPECT_EQ(fs::status(ini()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(read(ini()), "[ZORVUDM_ini]\nViewerSQL=kate\n");
}

TEST_F(ProfileSettingsTest, DeviceIsNeverWrittenAsSettings) {
    // A write to the null device would succeed and lose the value, so setString() has to report
    // failure instead of a setting that was never stored.
    EXPECT_FALSE(ProfileSettings("/dev/null").setString("ZORVUDM_ini", "ViewerSQL", "vim"));
}

TEST_F(ProfileSettingsTest, ModelReadsDefaultEngineThroughTheReader) {
    setenv("ZORVUDM_CONFIG", ini().c_str(), 1);
    ASSERT_TRUE(ProfileSettings().setString("ZORVUDM_ini", "DefaultEngine", "4"));
    Model model;
    // The model gets a function, not a value. It is called when the stamp is reset, so the setting
    // in force at that moment counts.
    model.setDefaultServerReader(defaultServerReader());
    model.resetStamp();
    EXPECT_EQ(model.stamp.db_server, DB_ORACLE);
    // Changed after the first reset: clearModel() has to pick up the new value, which shows that
    // the first one was not kept.
    ASSERT_TRUE(ProfileSettings().setString("ZORVUDM_ini", "DefaultEngine", "0"));
    model.clearModel();
    EXPECT_EQ(model.stamp.db_server, DB_SPECIAL);
}

TEST_F(ProfileSettingsTest, ReaderOfAGivenFile) {
    write(ini(), "[ZORVUDM_ini]\nDefaultEngine=256\n");
    // The ProfileSettings passed here is a temporary, so the reader has to hold its own copy to be
    // usable on the following lines.
    const DefaultServerReader reader = defaultServerReader(ProfileSettings(ini()));
    EXPECT_EQ(reader(), "256");
    write(ini(), "[ZORVUDM_ini]\nViewerSQL=kate\n");
    // The same reader now finds no DefaultEngine in the rewritten file and gives its built-in
    // default instead of the earlier "256".
    EXPECT_EQ(reader(), "524288");
}

} // namespace
} // namespace zdm::test
