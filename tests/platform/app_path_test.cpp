// The installation directory: the installer's entry first, else beside the program.
#include "temp_folder.h"
#include "zdm/profile.h"

namespace zdm::test {
namespace {

// Checks how readAppPath finds the installation directory from two sources: the entry that
// writeAppPath stores in app-paths.ini, and folders looked up relative to the program's path. The
// fixture supplies a program path below the test folder, and the parameterised suite builds one
// folder layout per case and compares the answer. The other tests cover the entry's precedence, an
// empty entry and the path of the running test program.
class AppPathTest : public TempFolderTest {
protected:
    std::string program() const { return (folder / "prefix" / "bin" / "zorvudm").string(); }
};

TEST_F(AppPathTest, InstallerEntryComesFirst) {
    // This folder could be found from the program's path too, so the answers below show that the
    // entry wins.
    std::filesystem::create_directories(folder / "prefix" / "share" / "zorvudm");
    ASSERT_TRUE(writeAppPath("/opt/zorvudm"));
    EXPECT_EQ(appPathsFilePath(), (folder / "config" / "zorvudm" / "app-paths.ini").string());
    EXPECT_EQ(read(appPathsFilePath()), "[zorvudm]\nPath=/opt/zorvudm\n");
    EXPECT_EQ(readAppPath(program()), "/opt/zorvudm/");
    // The answer ends in one slash whether or not the entry has it.
    ASSERT_TRUE(writeAppPath("/opt/other/"));
    EXPECT_EQ(readAppPath(program()), "/opt/other/");
}

struct LayoutCase {
    const char* name;
    std::vector<std::string> folders; // made under the prefix
    const char* expected;             // under the prefix; empty for none
};

class DerivedAppPath : public AppPathTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DerivedAppPath, FollowsTheProgramLocation) {
    const LayoutCase& c = GetParam();
    for (const std::string& f : c.folders)
        std::filesystem::create_directories(folder / "prefix" / f);
    // An empty expectation must stay an empty string and not turn into the prefix with a slash.
    const std::string expected =
        *c.expected ? (folder / "prefix").string() + "/" + c.expected : std::string();
    EXPECT_EQ(readAppPath(program()), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DerivedAppPath,
    ::testing::Values(LayoutCase{"installed", {"bin", "share/zorvudm"}, "bin/../share/zorvudm/"},
                      LayoutCase{"build tree", {"bin", "resources"}, "bin/../resources/"},
                      LayoutCase{
                          "resources beside the program", {"bin/resources"}, "bin/resources/"},
                      LayoutCase{"installed wins over a build tree",
                                 {"bin", "share/zorvudm", "resources"},
                                 "bin/../share/zorvudm/"},
                      LayoutCase{"nothing found", {"bin"}, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AppPathTest, EmptyEntryAndBareProgramNames) {
    // A Path key without a value counts as no entry, and a program name without a folder leads
    // nowhere either.
    write(appPathsFilePath(), "[zorvudm]\nPath=\n");
    EXPECT_EQ(readAppPath("zorvudm"), "");
    EXPECT_EQ(readAppPath(""), "");
}

TEST_F(AppPathTest, ExecutablePathIsThisTestProgram) {
    const std::string self = executablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(std::filesystem::exists(self));
    EXPECT_NE(self.find("zdm_platform_tests"), std::string::npos);
}

} // namespace
} // namespace zdm::test
