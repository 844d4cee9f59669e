// The real zdm program where its files are not what their names promise: pipes, devices,
// folders and symbolic links in place of the model, the script, the settings, the pages of
// the report and the log, for every command that reads or writes them. Each run has a
// bounded time, so a command that waits for ever fails the test instead of hanging it.
#include "zdm_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace zdm::test;
namespace fs = std::filesystem;

namespace {

// Passed by bounded() as the time limit of a run. A run that goes past it comes back with the
// status TIMED_OUT, which the tests rule out before they look at the rest of the result.
constexpr int BOUND_SECONDS = 30;

std::string shop() {
    return std::string(ZDM_SOURCE_DIR) + "/examples/shop.zer";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// By default the settings path names nothing, so a settings file on the machine does not change
// the result. Only the settings test passes a path of its own.
ZdmRun bounded(const std::vector<std::string>& args,
               const std::string& config = "/nonexistent/zdm.ini") {
    return runZdm(args, ZdmSetup{.config = config, .timeout_seconds = BOUND_SECONDS});
}

// A listening socket bound at `path` (kept open while the test runs).
int plantSocket(const std::string& path) {
    // SOCK_CLOEXEC keeps the zdm process from inheriting the descriptor. The entry in the file
    // system that the program meets is made by the bind call below.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array (108 bytes on Linux). snprintf cuts a longer path to fit and
    // still ends it with a null.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}

// Something that is not a regular file, planted at a path of the test's folder.
struct Planted {
    const char* name;
    // Needs a fresh folder, because it creates fixed names in it. The path it gives can lie
    // outside that folder, as /dev/zero does.
    std::function<std::string(const TempFolder&)> plant; // gives the path to use
    const char* reason;                                  // in the message
};

std::vector<Planted> notFiles() {
    return {
        {"pipe",
         [](const TempFolder& f) {
             ::mkfifo(f.path("pipe").c_str(), 0600);
             return f.path("pipe");
         },
         "not a regular file"},
        {"link to a pipe",
         [](const TempFolder& f) {
             ::mkfifo(f.path("pipe").c_str(), 0600);
             // The expected reason is the pipe's, not one about links: for input, the kind is
             // judged by what the link leads to.
             fs::create_symlink(f.path("pipe"), f.path("link"));
             return f.path("link");
         },
         "not a regular file"},
        {"endless device", [](const TempFolder&) { return std::string("/dev/zero"); },
         "not a regular file"},
        {"socket",
         [](const TempFolder& f) {
             plantSocket(f.path("sock"));
             return f.path("sock");
         },
         "not a regular file"},
        {"folder",
         [](const TempFolder& f) {
             fs::create_directory(f.path("dir"));
             return f.path("dir");
         },
         "Is a directory"},
    };
}

// Every command that reads a model file, with MODEL for the model and OUT for its output.
std::vector<std::vector<std::string>> modelReaders() {
    std::vector<std::vector<std::string>> rows = {
        {"stats", "MODEL"},
        {"sql", "MODEL", "-o", "OUT/o.sql"},
        {"txt", "MODEL", "-o", "OUT/o.txt"},
        {"html", "MODEL", "-o", "OUT/o.htm"},
        {"resave", "MODEL", "-o", "OUT/o.zer"},
    };
#ifdef ZDM_WITH_RENDER
    // Added only when the program is built with rendering; without it there are five readers, with
    // it six.
    rows.push_back({"render", "MODEL", "-o", "OUT/o.png"});
#endif
    return rows;
}

std::vector<std::string> filled(std::vector<std::string> args, const std::string& model,
                                const std::string& out) {
    // With the model /t/pipe and the folder /t, the row sql, MODEL, -o, OUT/o.sql becomes sql,
    // /t/pipe, -o, /t/o.sql.
    for (std::string& a : args) {
        if (a == "MODEL") a = model;
        // rfind with position 0 matches only at the start of the argument. substr(3) drops OUT and
        // keeps the slash, so the folder is given without one.
        if (a.rfind("OUT/", 0) == 0) a = out + a.substr(3);
    }
    return args;
}

} // namespace

TEST(ZdmHostilePaths, WhatIsNoModelFileIsRefusedAtOnceByEveryReader) {
    for (const Planted& p : notFiles()) {
        for (const auto& reader : modelReaders()) {
            SCOPED_TRACE(std::string(p.name) + ", zdm " + reader[0]);
            // Each pair of planted thing and command gets its own folder: planting the same name
            // twice would fail, and an output left by one command would spoil the check of the
            // next.
            TempFolder folder;
            const std::string model = p.plant(folder);
            const ZdmRun run = bounded(filled(reader, model, folder.root()));
            // An assertion, not an expectation: it ends the test at the first run that hangs,
            // instead of spending the full bound on every remaining pair.
            ASSERT_NE(run.status, TIMED_OUT) << "the command did not end";
            EXPECT_EQ(run.status, 1) << run.err;
            // The message must name the path as it was given, so for a link it is the link's own
            // path and not that of the pipe behind it.
            EXPECT_TRUE(contains(run.err, model + ": Cannot open ZER file")) << run.err;
            EXPECT_TRUE(contains(run.err, p.reason)) << run.err;
            EXPECT_FALSE(fs::exists(folder.path("o.sql")) || fs::exists(folder.path("o.zer")));
        }
    }
}

TEST(ZdmHostilePaths, SettingsThatAreNoFileAreLeftForTheDefaults) {
    for (const Planted& p : notFiles()) {
        SCOPED_TRACE(p.name);
        TempFolder folder;
        const std::string config = p.plant(folder);
        const ZdmRun run = bounded({"stats", shop()}, config);
        ASSERT_NE(run.status, TIMED_OUT) << "the command did not end";
        // Unlike a bad model, bad settings are no failure: the command still does its work on the
        // shop model and only warns on the error stream.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "Number of tables")) << run.out;
        // The whole error stream is compared, so a second warning would fail too. The folder keeps
        // the system's wording, while the four other kinds share the longer text.
        EXPECT_EQ(run.err, "zdm: " + config + ": the settings are not read: " +
                               (std::string(p.reason) == "Is a directory"
                                    ? "Is a directory"
                                    : "it is not a regular file (a device, a pipe or a socket)") +
                               "; the defaults hold\n");
    }
}

TEST(ZdmHostilePaths, ScriptThatIsNoFileIsRefusedAtOnce) {
    for (const Planted& p : notFiles()) {
        SCOPED_TRACE(p.name);
        TempFolder folder;
        const std::string script = p.plant(folder);
        // Both runs get the same planted path. A look at the head is a read of its own before the
        // import proper, so it too must not wait on a pipe or a socket.
        for (const char* server : {"2", "4"}) { // Oracle looks at the script's head first
            const ZdmRun run =
                bounded({"reverse", script, "--server", server, "-o", folder.path("o.zer")});
            ASSERT_NE(run.status, TIMED_OUT) << "the command did not end";
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_TRUE(contains(run.err, p.reason)) << run.err;
            EXPECT_FALSE(fs::exists(folder.path("o.zer")));
        }
    }
}

namespace {

// What someone else may have put under the name of one of the report's own pages.
struct PlantedPage {
    const char* name;
    // Gets the full path of the page to occupy. The folder must already hold the file "victim",
    // which the hard link needs as its target.
    std::function<void(const TempFolder&, const std::string& page)> plant;
    const char* reason;
};

std::vector<PlantedPage> plantedPages() {
    return {
        {"link to a file",
         [](const TempFolder& f, const std::string& page) {
             fs::create_symlink(f.path("victim"), page);
         },
         "it is a symbolic link"},
        {"link to no file yet",
         [](const TempFolder& f, const std::string& page) {
             // The link dangles: a write that followed it would create the file "created", and the
             // test checks that this file never appears.
             fs::create_symlink(f.path("created"), page);
         },
         "it is a symbolic link"},
        {"link to a device",
         [](const TempFolder&, const std::string& page) { fs::create_symlink("/dev/full", page); },
         "it is a symbolic link"},
        {"pipe", [](const TempFolder&, const std::string& page) { ::mkfifo(page.c_str(), 0600); },
         "it is not a regular file"},
        {"hard link",
         [](const TempFolder& f, const std::string& page) {
             // By type a hard link is a regular file, so a check of the type alone lets it pass;
             // its link count is what gives it away.
             fs::create_hard_link(f.path("victim"), page);
         },
         "it is a further name (hard link) of another file"},
    };
}

} // namespace

TEST(ZdmHostilePaths, ReportPagesAreNeverWrittenThroughWhatWasPlantedUnderTheirNames) {
    // The shop model's tables are 10001 and 10002.
    for (const char* page :
         {"rep_left.htm", "rep_info.htm", "rep_atr.htm", "e_10002.htm", "key29x15.gif"}) {
        for (const PlantedPage& p : plantedPages()) {
            SCOPED_TRACE(std::string(p.name) + " as " + page);
            TempFolder folder;
            // The victim and the output folder come before the planting, because a hard link needs
            // an existing target and every planted page lies inside "out".
            writeFile(folder.path("victim"), "precious");
            fs::create_directory(folder.path("out"));
            p.plant(folder, folder.path("out/") + page);
            const ZdmRun run = bounded({"html", shop(), "-o", folder.path("out/report.htm")});
            ASSERT_NE(run.status, TIMED_OUT) << "the command did not end";
            EXPECT_EQ(readFile(folder.path("victim")), "precious");
            EXPECT_FALSE(fs::exists(folder.path("created")));
            // The planted entry must still be there. exists() follows links and is false for the
            // one that leads to no file, so is_symlink() is asked first.
            EXPECT_TRUE(fs::is_symlink(folder.path("out/") + page) ||
                        fs::exists(folder.path("out/") + page));
            // The picture is the one page the report can go without: the run succeeds and the
            // other pages are written. A refused page of the other four ends the run with status
            // 1.
            if (std::string(page) == "key29x15.gif") {
                // The report does without its picture.
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_TRUE(fs::exists(folder.path("out/rep_left.htm")));
            } else {
                EXPECT_EQ(run.status, 1) << run.err;
                EXPECT_EQ(run.err, "zdm: " + folder.path("out/report.htm") +
                                       ": Error saving HTML report. Cannot write \"" +
                                       folder.path("out/") + page + "\": " + p.reason + "\n");
                // The main file must not appear when one of its pages was refused, or a reader
                // would open a report with parts missing.
                EXPECT_FALSE(fs::exists(folder.path("out/report.htm")));
            }
            // Temporary names carry "~zdm". None may stay in the folder, whether the run succeeded
            // or was refused.
            for (const auto& entry : fs::directory_iterator(folder.path("out")))
                EXPECT_FALSE(contains(entry.path().filename().string(), "~zdm"))
                    << "left behind: " << entry.path();
        }
    }
}
