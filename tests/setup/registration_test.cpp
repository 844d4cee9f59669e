// The registration run into a temporary home folder: the files it writes, running it twice,
// the desktop's tools on what it wrote, and every failure named.
#include "setup_home.h"
#include "zdm/profile.h"
#include "zdm/setup/registration.h"
#include "zdm/setup/tools.h"

#include <grp.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm::test {
namespace {

using namespace zdm::setup;

namespace fs = std::filesystem;
using test::SetupHome;

// setupFolders works out the data folder and the modeller's program from the place of this path,
// so the tests choose an installation by the path they pass. The macro must be a string literal,
// since it is joined to the text after it at compile time.
const std::string kSetupProgram = ZDM_BINARY_DIR "/setup/zorvudm-setup";
// Ends in a slash, so that file names can be appended directly.
const std::string kResources = ZDM_SOURCE_DIR "/resources/";

// The window's lines for a run without any note. A note or failure is inserted right below the
// heading of its step, which moves the later lines down. The line before the last is a single
// blank, not an empty string.
const std::vector<std::string> kCompleteEntries = {
    "Initializing setup...",
    "",
    "Registering zorvudm...",
    "",
    "Associating ZER extension...",
    "",
    "Creating shortcut on the desktop...",
    "",
    " ",
    "SETUP IS COMPLETE.",
};

// Keeps the registration inside the temporary folder of SetupHome, where home, data and config
// take the place of the user's own folders. It adds a desktop folder, a snapshot of the written
// files and an installation that tests may damage.
class Registration : public SetupHome {
protected:
    // Every file under the temporary folder with its contents, apart from the caches the
    // desktop's tools build from them.
    std::map<std::string, std::string> filesUnder() const {
        // The keys are paths relative to the temporary folder, so expected sets can be written
        // without knowing its name.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string relative = fs::relative(entry.path(), folder).string();
            // Below data/mime only the packages folder holds what the registration writes itself;
            // the rest is built from it by update-mime-database and may differ with the tool
            // installed.
            const bool mime_cache =
                relative.starts_with("data/mime/") && !relative.starts_with("data/mime/packages/");
            const bool cache = mime_cache || relative == "data/applications/mimeinfo.cache";
            // Folders are not recorded, so an extra empty folder does not show in a comparison.
            if (entry.is_regular_file() && !cache) files[relative] = read(entry.path());
        }
        return files;
    }

    void SetUp() override {
        // The base class must run first, because the desktop folder is created below the temporary
        // folder it sets up. Without that desktop folder the registration makes no shortcut.
        SetupHome::SetUp();
        fs::create_directories(folder / "home" / "Desktop");
    }

    // An installation of its own in the temporary folder, which another user can read.
    SetupFolders ownInstallation() {
        // Starts from the folders of the build tree and replaces just the data folder and the
        // program, so the user's data, configuration and desktop folders stay the temporary ones.
        SetupFolders f = setupFolders(kSetupProgram);
        const fs::path install = folder / "install";
        fs::create_directories(install / "share" / "icons");
        fs::create_directories(install / "share" / "mime");
        fs::copy_file(kResources + "icons/app.svg", install / "share" / "icons" / "app.svg");
        fs::copy_file(kResources + "mime/zorvudm.xml", install / "share" / "mime" / "zorvudm.xml");
        write(install / "bin" / "zorvudm", "#!/bin/sh\n");
        // The closing slash belongs to the value: names such as mime/zorvudm.xml are put directly
        // behind it.
        f.install_dir = (install / "share").string() + "/";
        f.program = (install / "bin" / "zorvudm").string();
        return f;
    }

    std::string data(const std::string& rest) const { return (folder / "data" / rest).string(); }
};

TEST_F(Registration, FoldersOfTheBuildTree) {
    const SetupFolders f = setupFolders(kSetupProgram);
    EXPECT_EQ(f.problem, "");
    // Both paths are compared in canonical form, with symbolic links resolved, so the test also
    // holds in a build folder reached through a link.
    EXPECT_EQ(f.install_dir, fs::canonical(ZDM_BINARY_DIR "/resources").string() + "/");
    EXPECT_EQ(f.program, fs::canonical(ZDM_BINARY_DIR "/diagram/zorvudm").string());
    EXPECT_EQ(f.data_home, (folder / "data").string());
    EXPECT_EQ(f.config_home, (folder / "config").string());
    EXPECT_EQ(f.desktop_dir, (folder / "home" / "Desktop").string());
}

TEST_F(Registration, DesktopFolderOfTheUserDirectories) {
    write(folder / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n");
    // The folder named in user-dirs.dirs is found through xdg-user-dir. Where that tool is not
    // installed, the expected answer falls back to Desktop under the home folder.
    const bool tool = runTool("xdg-user-dir", {"DESKTOP"}).found;
    EXPECT_EQ(setupFolders(kSetupProgram).desktop_dir,
              (folder / "home" / (tool ? "Plocha" : "Desktop")).string());
}

TEST_F(Registration, DefaultFoldersUnderHome) {
    setVariable("XDG_CONFIG_HOME", std::nullopt);
    // The XDG rules accept absolute paths only, so a relative value counts as unset. Both
    // variables therefore end at their defaults under HOME, one by being absent and one by being
    // unusable.
    setVariable("XDG_DATA_HOME", "relative/is/ignored");
    const SetupFolders f = setupFolders(kSetupProgram);
    EXPECT_EQ(f.data_home, (folder / "home" / ".local" / "share").string());
    EXPECT_EQ(f.config_home, (folder / "home" / ".config").string());
}

TEST_F(Registration, RunningTwiceLeavesOneSet) {
    // The user's list already has a default for another type, which must survive with the new line
    // added below it. The old shortcut written next has the name of the new one and must be
    // replaced.
    write(folder / "config" / "mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop\n");
    write(folder / "home" / "Desktop" / "Zorvu Data Modeller.desktop", "old shortcut\n");
    const SetupFolders f = setupFolders(kSetupProgram);
    const Report first = registerApplication(f);
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(progressEntries(first), kCompleteEntries);
    const auto files = filesUnder();

    const Report second = registerApplication(f);
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(progressEntries(second), kCompleteEntries);
    // The second run must leave the same files with the same contents, so the line in
    // mimeapps.list, for one, is not added again.
    EXPECT_EQ(filesUnder(), files);

    // The %f stands outside the quotes, where the desktop replaces it with the path of the file to
    // open.
    const std::string exec = "Exec=\"" + f.program + "\" %f\n";
    // The part that the menu entry and the desktop shortcut have in common. After it the menu
    // entry names the MIME type, while the shortcut sets the working folder with Path.
    const std::string head = "[Desktop Entry]\nType=Application\nName=Zorvu Data Modeller\n"
                             "GenericName=Data Modeller\n"
                             "Comment=Draw entity-relationship data models and write their SQL "
                             "scripts\n" +
                             exec;
    const std::string icon = read(kResources + "icons/app.svg");
    // The complete set of files, so one written in addition fails the test as well. One picture is
    // stored under two names, for the application and for its model files.
    const std::map<std::string, std::string> expected = {
        {"config/zorvudm/app-paths.ini", "[zorvudm]\nPath=" + f.install_dir + "\n"},
        {"config/mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop\n"
                                 "application/x-zer-model=zorvudm.desktop\n"},
        {"data/applications/zorvudm.desktop",
         head + "Icon=zorvudm\nTerminal=false\nMimeType=application/x-zer-model;\n"
                "Categories=Development;Database;\n"},
        {"home/Desktop/Zorvu Data Modeller.desktop", head + "Path=" + f.install_dir +
                                                         "\nIcon=zorvudm\nTerminal=false\n"
                                                         "Categories=Development;Database;\n"},
        {"data/mime/packages/zorvudm.xml", read(kResources + "mime/zorvudm.xml")},
        {"data/icons/hicolor/scalable/apps/zorvudm.svg", icon},
        {"data/icons/hicolor/scalable/mimetypes/application-x-zer-model.svg", icon},
    };
    EXPECT_EQ(files, expected);
    // The word struct is needed here, because the function stat has the same name as the type.
    struct stat info {};
    ASSERT_EQ(stat((folder / "home/Desktop/Zorvu Data Modeller.desktop").c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions. The execute bits matter
    // since desktops may refuse to start a shortcut without them.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // No program exists at this path, so the answer has to come from the app-paths.ini the
    // registration wrote.
    EXPECT_EQ(readAppPath("/nowhere/zorvudm"), f.install_dir);
}

// The desktop's own tools accept what was written, and the desktop then knows a model file
// by its name and by its first bytes.
TEST_F(Registration, DesktopToolsAcceptTheFiles) {
    const SetupFolders f = setupFolders(kSetupProgram);
    ASSERT_TRUE(registerApplication(f).ok());
    for (const std::string& entry : {desktopEntryFile(f), shortcutFile(f)}) {
        const ToolRun check = runTool("desktop-file-validate", {entry});
        // A missing validator fails the test instead of skipping it; otherwise the entries would
        // pass unchecked.
        ASSERT_TRUE(check.found) << "desktop-file-validate is missing: run scripts/install-deps";
        EXPECT_EQ(check.status, 0) << entry << "\n" << check.output;
        // The validator can print warnings and hints and still return 0, so the output must be
        // empty too.
        EXPECT_EQ(check.output, "") << entry;
    }
    // update-mime-database ran on the XML and took the type into its tables.
    EXPECT_NE(read(data("mime/globs2")).find("application/x-zer-model:*.zer"), std::string::npos);
    EXPECT_NE(read(data("mime/types")).find("application/x-zer-model"), std::string::npos);
    // The icon name here must match the file name of the picture under mimetypes, or the desktop
    // shows model files with a general icon.
    EXPECT_NE(read(data("mime/icons")).find("application/x-zer-model:application-x-zer-model"),
              std::string::npos);
    // This cache is built from the MimeType lines of the installed entries; it is what offers the
    // modeller for a model file.
    EXPECT_NE(
        read(data("applications/mimeinfo.cache")).find("application/x-zer-model=zorvudm.desktop;"),
        std::string::npos);

    const ToolRun strict = runTool("update-mime-database", {"-V", data("mime")});
    EXPECT_EQ(strict.status, 0) << strict.output;
    // Leaving out the first letter finds both "Warning" and "warning".
    EXPECT_EQ(strict.output.find("arning"), std::string::npos) << strict.output;

    const std::string model = (folder / "shop.zer").string();
    // The same model under an extension nobody registered, so its type can be found from its
    // contents alone, while the first copy can be known by its name.
    const std::string renamed = (folder / "shop.model").string();
    fs::copy_file(ZDM_SOURCE_DIR "/examples/shop.zer", model);
    fs::copy_file(ZDM_SOURCE_DIR "/examples/shop.zer", renamed);
    // xdg-mime asks GLib on a GNOME desktop; elsewhere it asks `file`, which knows no
    // registered types.
    if (!runTool("gio", {"help"}).found) GTEST_SKIP() << "gio is missing: run scripts/install-deps";
    setVariable("XDG_CURRENT_DESKTOP", "GNOME");
    for (const std::string& file : {model, renamed}) {
        const ToolRun type = runTool("xdg-mime", {"query", "filetype", file});
        EXPECT_EQ(type.output, "application/x-zer-model\n") << file;
    }
    // The answer rests on the default written to mimeapps.list; knowing the type of a file would
    // not be enough to open it.
    EXPECT_EQ(runTool("xdg-mime", {"query", "default", kMimeType}).output, "zorvudm.desktop\n");
}

// Checks the two layers of escaping separately: first the quoting of an Exec argument, then the
// same argument as it stands in the desktop file.
TEST_F(Registration, ExecLineQuotesThePath) {
    struct Case {
        const char* name;
        std::string path, exec;
    };
    const Case cases[] = {
        {"plain", "/usr/bin/zorvudm", "\"/usr/bin/zorvudm\""},
        {"blanks", "/opt/Zorvu DM/zorvudm", "\"/opt/Zorvu DM/zorvudm\""},
        {"shell characters", "/opt/a$b`c\"d\\e/zorvudm", "\"/opt/a\\$b\\`c\\\"d\\\\e/zorvudm\""},
        {"percent", "/opt/100%/zorvudm", "\"/opt/100%%/zorvudm\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotedExecArgument(c.path), c.exec) << c.name;

    SetupFolders f = ownInstallation();
    // A desktop file doubles every backslash of a string value on top of the quoting. The quote in
    // the path first becomes a backslash and a quote, then two backslashes and a quote; the single
    // backslash becomes two, then four. The percent sign is doubled once, since it would otherwise
    // start a field code.
    f.program = "/opt/a$b`c\"d\\e 100%/zorvudm";
    const std::string text = desktopEntryText(f, false);
    EXPECT_NE(text.find("Exec=\"/opt/a\\\\$b\\\\`c\\\\\"d\\\\\\\\e 100%%/zorvudm\" %f\n"),
              std::string::npos)
        << text;
    write(folder / "odd.desktop", text);
    const ToolRun check = runTool("desktop-file-validate", {(folder / "odd.desktop").string()});
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(Registration, NoDesktopFolderMeansNoShortcut) {
    fs::remove(folder / "home" / "Desktop");
    const SetupFolders f = setupFolders(kSetupProgram);
    const Report report = registerApplication(f);
    // A missing desktop folder is a note, not a failure, so the report stays good and the closing
    // line says complete.
    EXPECT_TRUE(report.ok());
    const std::vector<std::string> entries = progressEntries(report);
    // The ten lines of a complete run and the note, which follows the shortcut heading at index 6
    // and so stands at index 7.
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[7],
              "  There is no desktop folder " + f.desktop_dir + "; no shortcut was made.");
    EXPECT_EQ(entries.back(), "SETUP IS COMPLETE.");
    EXPECT_TRUE(fs::exists(desktopEntryFile(f)));
}

TEST_F(Registration, UnusableFoldersWriteNothing) {
    struct Case {
        const char* name;
        std::string program, problem;
    };
    // The setup program itself does not exist at this path; just its folder is made, because the
    // search looks at what lies beside it.
    const std::string elsewhere = (folder / "bin" / "zorvudm-setup").string();
    fs::create_directories(folder / "bin");
    const Case cases[] = {
        {"no data folder", elsewhere,
         "The data folder of the modeller was not found beside " + elsewhere + "."},
    };
    for (const Case& c : cases) {
        const SetupFolders f = setupFolders(c.program);
        EXPECT_EQ(f.problem, c.problem) << c.name;
        const Report report = registerApplication(f);
        // The problem found by setupFolders is the single note of the report: the registration
        // stops there and tries none of its steps. The window shows it indented, directly below
        // the first heading.
        ASSERT_EQ(report.notes.size(), 1u) << c.name;
        EXPECT_EQ(progressEntries(report)[1], "  " + c.problem);
        EXPECT_EQ(progressEntries(report).back(), "SETUP IS NOT COMPLETE.");
    }
    // With a data folder in place the first check passes and the next one speaks up, so the
    // problems are found in this order: data folder, then program.
    fs::create_directories(folder / "share" / "zorvudm");
    EXPECT_EQ(setupFolders(elsewhere).problem,
              "The program zorvudm was not found beside " + elsewhere + ".");
    setVariable("HOME", std::nullopt);
    // XDG_DATA_HOME has to go as well as HOME, since the fixture sets it. The build tree's own
    // path is used here so that neither the data folder nor the program can be the problem.
    setVariable("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(setupFolders(kSetupProgram).problem,
              "The home folder is not known: HOME is not set.");
    // Neither folder is made in advance, so their absence shows that the refused registrations did
    // not even create directories.
    EXPECT_FALSE(fs::exists(folder / "data"));
    EXPECT_FALSE(fs::exists(folder / "config"));
}

TEST_F(Registration, MissingDataFilesAreNamed) {
    SetupFolders f = ownInstallation();
    // The file is removed from the copied installation, so the build tree, which other tests read,
    // stays whole.
    fs::remove(folder / "install" / "share" / "mime" / "zorvudm.xml");
    const Report report = registerApplication(f);
    EXPECT_FALSE(report.ok());
    const std::vector<std::string> entries = progressEntries(report);
    // The failure stands below the step it belongs to, with the full path and the system's reason.
    // The later steps still run, which the two checks at the end confirm, and the last line alone
    // tells that the whole did not succeed.
    const std::vector<std::string> expected = {
        "Initializing setup...",
        "",
        "Registering zorvudm...",
        "",
        "Associating ZER extension...",
        "  Cannot read " + f.install_dir + "mime/zorvudm.xml: No such file or directory",
        "",
        "Creating shortcut on the desktop...",
        "",
        " ",
        "SETUP IS NOT COMPLETE.",
    };
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(fs::exists(desktopEntryFile(f)));
    EXPECT_TRUE(fs::exists(shortcutFile(f)));
}

// Folders the user may not write. Root may write anywhere, so the registration then runs as
// an unprivileged user in a child process, which prints the window's lines.
struct ReadOnlyCase {
    // Also becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    const char* folder;                // made read-only, under the temporary folder
    // The mark $T stands for the temporary folder, whose name is not known until the test runs.
    std::vector<const char*> failures; // every line the window shows for it, in order
};

// GoogleTest finds this function through the type of its argument and then shows a case by its
// name instead of its bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadOnlyFolder : public Registration, public ::testing::WithParamInterface<ReadOnlyCase> {};

// Hands the temporary folder to an unprivileged user and becomes that user, for good. It must be
// called in the child process alone, as the test program could not get its rights back.
void dropPrivileges(const fs::path& folder) {
    // An ordinary user is already bound by the permissions and could not change the owner anyway.
    if (geteuid() != 0) return;
    const uid_t nobody = 65534;
    // lchown changes a symbolic link itself and not the file it points to, which may lie outside
    // the temporary folder. The codes 90 and 91 tell the failing stage apart, and both fail the
    // test, which expects 0.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (lchown(entry.path().c_str(), nobody, nobody) != 0) std::exit(90);
    // The order matters: giving files away, clearing the extra groups and changing the group all
    // need root, so the user is changed last.
    if (lchown(folder.c_str(), nobody, nobody) != 0 || setgroups(0, nullptr) != 0 ||
        setgid(nobody) != 0 || setuid(nobody) != 0)
        std::exit(91);
}

TEST_P(ReadOnlyFolder, EachFailureIsNamed) {
    const ReadOnlyCase& c = GetParam();
    // In this style the child starts the test program anew and runs this test from its beginning
    // up to EXPECT_EXIT. It therefore has a fixture and a temporary folder of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The folder to be locked must exist before its permissions can be changed; the desktop folder
    // comes from SetUp.
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "config");
    const SetupFolders f = ownInstallation();
    const fs::path locked = folder / c.folder;
    std::string expected = "Initializing setup...\n";
    for (const char* line : c.failures) {
        std::string text = line;
        // A line may hold the mark more than once, so the search repeats until none is left.
        for (std::size_t at; (at = text.find("$T")) != std::string::npos;)
            text.replace(at, 2, folder.string());
        expected += text + "\n";
    }
    expected += "SETUP IS NOT COMPLETE.\n";

    const auto run = [&] {
        // The user is changed first: the child then owns the folder it locks, and the missing
        // write permission binds it, as it would not bind root.
        dropPrivileges(folder);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        std::string shown;
        // The empty and blank lines that space out the window are left out here, just as the
        // expected text has none.
        for (const std::string& entry : progressEntries(registerApplication(f)))
            if (!entry.empty() && entry != " ") shown += entry + "\n";
        // EXPECT_EXIT compares what the child writes to standard error, so the verdict goes there.
        // On a difference the lines really shown follow it and appear in the failure message.
        std::fprintf(stderr, "%s", shown == expected ? "SAME" : ("DIFFERENT\n" + shown).c_str());
        // The child ends here, without the fixture's clean-up: it removes its own folder.
        std::error_code ignored;
        // Entries cannot be deleted from a folder without write permission, so it is given back
        // before the removal. Errors are ignored, because the verdict has already been printed.
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
        // The child ends with 0 even on a difference; the pattern for its output decides, and
        // other codes are left to dropPrivileges.
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "^SAME$") << c.name << "\n" << expected;
}

// Each case locks one folder and lists the failures of the steps that write there, while the
// headings of the other steps appear without one. With the data folder locked, the menu entry's
// failure stands under the association step, after those of the icons and the XML.
INSTANTIATE_TEST_SUITE_P(
    Folders, ReadOnlyFolder,
    ::testing::Values(
        ReadOnlyCase{"data",
                     "data",
                     {"Registering zorvudm...", "Associating ZER extension...",
                      "  Cannot write $T/data/icons/hicolor/scalable/apps/zorvudm.svg: "
                      "Permission denied",
                      "  Cannot write $T/data/icons/hicolor/scalable/mimetypes/"
                      "application-x-zer-model.svg: Permission denied",
                      "  Cannot write $T/data/mime/packages/zorvudm.xml: Permission denied",
                      "  Cannot write $T/data/applications/zorvudm.desktop: Permission denied",
                      "Creating shortcut on the desktop..."}},
        ReadOnlyCase{"config",
                     "config",
                     {"Registering zorvudm...",
                      "  Cannot write $T/config/zorvudm/app-paths.ini: Permission denied",
                      "Associating ZER extension...",
                      "  Cannot write $T/config/mimeapps.list: Permission denied",
                      "Creating shortcut on the desktop..."}},
        ReadOnlyCase{"desktop",
                     "home/Desktop",
                     {"Registering zorvudm...", "Associating ZER extension...",
                      "Creating shortcut on the desktop...",
                      "  Cannot write $T/home/Desktop/Zorvu Data Modeller.desktop: "
                      "Permission denied"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zdm::test
