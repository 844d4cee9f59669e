// `zdm reverse --odbc` as a user runs it: the real program over the real SQLite and
// PostgreSQL drivers, progress on standard error, the password from ZDM_PASSWORD or from a
// prompt on a terminal that does not echo, and never in any output or file.
#include "odbc_import_support.h"
#include "sanitizer_environment.h"
#include "silent_server.h"

#include "zdm/zer_file.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// The status stays -1 if the program could not be started at all.
struct ZdmRun {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string and no error. Binary mode lets the password
// searches below see the exact bytes of a model file.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Differs from -1 for a program that did not start, and from exit codes and 128 plus a signal
// number, which are not negative.
constexpr int TIMED_OUT = -2;

// With a bound it polls every 10 ms, so 2 seconds mean up to 200 looks. A bound of 0 skips the
// loop and waits for as long as the program runs. A program ended by a signal is reported as a
// shell would do it: signal 11 gives 139.
int waitBounded(pid_t pid, int bound_seconds) {
    int status = 0;
    for (int waited_ms = 0; bound_seconds > 0 && waited_ms < bound_seconds * 1000;
         waited_ms += 10) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The wait after the kill is still needed, to collect the child so that it does not remain as
    // a zombie.
    if (bound_seconds > 0) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    if (bound_seconds > 0) return TIMED_OUT;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test a folder named after it and a complete environment for the program. A test
// changes the environment before it calls run or envp, since the pointers are taken from it at
// that moment.
class ReverseOdbcCommand : public ::testing::Test {
protected:
    void SetUp() override {
        OdbcSandbox& sandbox = OdbcSandbox::instance();
        folder = fs::path(sandbox.folder()) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        // This list replaces the environment of the test process, so nothing set on the machine
        // reaches the program unless it is added here. The settings path does not exist, which
        // leaves the defaults in force. The order matters: the timeout test overwrites entry 2,
        // the settings path.
        environment = {
            "ODBCSYSINI=" + sandbox.folder(), "ODBCINI=" + sandbox.folder() + "/odbc.ini",
            "ZORVUDM_CONFIG=/nonexistent/zdm.ini", "PATH=/usr/bin:/bin", "HOME=" + folder.string()};
        for (std::string& entry : zdm::test::sanitizerEnvironment())
            environment.push_back(std::move(entry));
    }
    // The pointers lead into the strings of environment, so they are valid until that vector or
    // one of its strings changes. The list ends with a null pointer, as exec requires.
    std::vector<char*> envp() {
        env_pointers.clear();
        for (std::string& entry : environment)
            env_pointers.push_back(entry.data());
        env_pointers.push_back(nullptr);
        return env_pointers;
    }
    // The program's own path comes first, because argv[0] is the program name and not an argument.
    std::vector<std::string> argvOf(const std::vector<std::string>& args) {
        std::vector<std::string> all = {ZDM_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    // Runs zdm with its standard input from /dev/null; with a bound, a run that has not ended
    // after so many seconds is killed and gets the status -2.
    ZdmRun run(const std::vector<std::string>& args, int bound_seconds = 0) {
        const fs::path out = folder / "stdout", err = folder / "stderr";
        // Standard input from /dev/null means there is no terminal to prompt on. Output goes to
        // files and not to pipes, so a program with much to say cannot block on a full pipe. The
        // files are truncated, so a second run in the same test starts afresh.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Owns the characters that argv points to and has to live until the program has been
        // spawned.
        std::vector<std::string> strings = argvOf(args);
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        ZdmRun result;
        pid_t pid = 0;
        std::vector<char*> env = envp();
        // posix_spawn returns the error number itself, 0 meaning success, and leaves errno out of
        // it.
        if (posix_spawn(&pid, ZDM_PROGRAM, &actions, nullptr, argv.data(), env.data()) == 0)
            result.status = waitBounded(pid, bound_seconds);
        posix_spawn_file_actions_destroy(&actions);
        result.out = readAll(out);
        result.err = readAll(err);
        return result;
    }
    struct Loaded {
        int entities = -1, relationships = -1;
        std::int32_t server = 0;
    };
    // A failed load is reported by a non-fatal check, so the caller still gets counts and its own
    // comparisons fail as well.
    Loaded load(const fs::path& path) {
        Model model;
        std::string message;
        EXPECT_TRUE(loadModel(model, path.string(), LoadMode::Full, &message)) << message;
        return {model.entityCount(), model.relationshipCount(), model.stamp.db_server};
    }
    std::string pgPassword() const { return OdbcSandbox::instance().pg().password; }

    fs::path folder;
    std::vector<std::string> environment;
    std::vector<char*> env_pointers;
};

TEST_F(ReverseOdbcCommand, SqliteSourceWithProgressOnStandardError) {
    const fs::path model = folder / "shop.zer";
    // The number given to --server is the value the last check of this test knows as DB_SPECIAL.
    ZdmRun r = run({"reverse", "--odbc", SQLITE_DSN, "-o", model.string(), "--server", "524288"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The indexes as the written model holds them (three tables have no key: their key
    // indexes have no columns), counted as `zdm reverse` of a script counts them.
    EXPECT_EQ(r.out, "7 tables, 13 attributes, 3 relationships, 6 indexes\n");
    std::istringstream lines(r.err);
    std::vector<std::string> progress;
    for (std::string line; std::getline(lines, line);)
        progress.push_back(line);
    // One line as each of the 7 tables is begun and one at the end, which names no table.
    ASSERT_EQ(progress.size(), 8u) << r.err;
    EXPECT_EQ(progress.front(), "0 entities completed. Processing: customer");
    EXPECT_EQ(progress.back(), "7 entities completed. Processing: ");
    const Loaded read = load(model);
    EXPECT_EQ(read.entities, 7);
    EXPECT_EQ(read.relationships, 3);
    EXPECT_EQ(read.server, DB_SPECIAL);
}

// Status 3 stands apart from failure: the model file is written and loads, but it lacks what did
// not fit.
TEST_F(ReverseOdbcCommand, ADatabaseTheModelCannotHoldIsWrittenWithStatusThree) {
    // A data source of its own: a SQLite database of 1001 tables.
    const std::string dsn = "zdm_sqlite_full";
    const fs::path database = folder / "full.db";
    // Appended, so the data sources already in the shared file stay available to the other tests.
    std::ofstream(OdbcSandbox::instance().folder() + "/odbc.ini", std::ios::app)
        << "\n[" << dsn << "]\nDriver=SQLite3\nDatabase=" << database.string() << "\n";
    {
        // The block limits the life of this connection, so that it is gone before the program
        // opens the same database.
        ZdbcPtr db = connected(dsn.c_str());
        ASSERT_TRUE(db);
        // One transaction around all the tables; otherwise SQLite would commit each CREATE TABLE
        // to disk separately.
        ASSERT_EQ(db->run("BEGIN", (void*)nullptr), 1) << errorText(*db);
        for (int t = 0; t < 1001; ++t) {
            // Counting from 10000 keeps the names equally long, so they sort by number: t10000 to
            // t11000, the last being the one table too many.
            const std::string create = "CREATE TABLE t" + std::to_string(10000 + t) +
                                       " (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))";
            ASSERT_EQ(db->run(create.c_str(), (void*)nullptr), 1) << errorText(*db);
        }
        ASSERT_EQ(db->run("COMMIT", (void*)nullptr), 1) << errorText(*db);
    }
    const fs::path model = folder / "full.zer";
    ZdmRun r = run({"reverse", "--odbc", dsn, "-o", model.string(), "--server", "524288"});
    // Shows the last 300 characters at most, since standard error also holds a progress line for
    // each table.
    EXPECT_EQ(r.status, 3) << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
    const std::string last = "zdm: The model is full (it holds at most 1000 tables): 1 tables "
                             "were left out, from t11000 on, with 2 columns, 1 indexes and 0 "
                             "relationships.\n";
    ASSERT_GE(r.err.size(), last.size());
    // The message must be the very end of the output, after the progress lines.
    EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
    // rfind with position 0 matches at the start only, so this tests a prefix. 1000 tables with 2
    // columns each make the 2000 attributes.
    EXPECT_EQ(r.out.rfind("1000 tables, 2000 attributes, 0 relationships", 0), 0u) << r.out;
    EXPECT_EQ(load(model).entities, 1000);
}

TEST_F(ReverseOdbcCommand, ServerThatNeverAnswersEndsTheRunAfterItsTimeout) {
    const SilentServer server;
    ASSERT_NE(server.port(), 0);
    const std::string dsn =
        addSilentSource(server, OdbcSandbox::instance().folder() + "/odbc.ini", "zdm_silent_");
    // The wait comes from --timeout, or else from the setting.
    std::ofstream(folder / "zdm.ini") << "[ZORVUDM_ini]\nLoginTimeout=1\n";
    // Both ways of setting the wait are tried with different lengths, so the number in the message
    // shows which one was used.
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string config;
        int seconds;
    } cases[] = {
        {"--timeout", {"--timeout", "2"}, "/nonexistent/zdm.ini", 2},
        {"setting", {}, (folder / "zdm.ini").string(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the settings path that SetUp put at this position; run picks it up through
        // envp.
        environment[2] = "ZORVUDM_CONFIG=" + c.config;
        std::vector<std::string> args = {"reverse", "--odbc", dsn, "-o",
                                         (folder / "silent.zer").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto started = std::chrono::steady_clock::now();
        // The bound of 60 s keeps a program that ignores its timeout from blocking the whole test
        // run.
        const ZdmRun r = run(args, 60);
        ASSERT_NE(r.status, TIMED_OUT) << "the run waited for the server for ever";
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "zdm: " + dsn +
                             ": the database catalogue cannot be read: the server did not answer "
                             "within " +
                             std::to_string(c.seconds) + " s\n");
        // Far more than the 1 or 2 seconds configured, to leave room for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_FALSE(fs::exists(folder / "silent.zer"));
    }
}

TEST_F(ReverseOdbcCommand, TimeoutMustBeASecondsCount) {
    // Zero, a negative number, a word, a fraction, and one second more than a day (24 * 3600 =
    // 86400). All are refused as wrong usage, with status 2.
    for (const char* value : {"0", "-3", "ten", "1.5", "86401"}) {
        SCOPED_TRACE(value);
        const ZdmRun r = run({"reverse", "--odbc", SQLITE_DSN, "-o", (folder / "t.zer").string(),
                              "--timeout", value});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("--timeout needs a number of seconds"), std::string::npos) << r.err;
    }
}

TEST_F(ReverseOdbcCommand, PostgresOwnerWithThePasswordFromTheEnvironment) {
    ASSERT_TRUE(OdbcSandbox::instance().pg().running) << "run through ctest (server fixture)";
    // Added before run is called, since the environment is handed over when the program is
    // spawned.
    environment.push_back("ZDM_PASSWORD=" + pgPassword());
    const fs::path model = folder / "shop.zer";
    ZdmRun r = run({"reverse", "--odbc", PG_DSN, "--user", "shop_owner", "--owner", "shop", "-o",
                    model.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(load(model).entities, 5);
    EXPECT_EQ(load(model).relationships, 4);
    // The saved model is searched along with both outputs, because the password must not end up in
    // the file either.
    for (const std::string& text : {r.out, r.err, readAll(model)})
        EXPECT_EQ(text.find(pgPassword()), std::string::npos);
}

// The walk table by table, asked for, writes the model the sweep writes (the modified date
// of the stamp aside).
TEST_F(ReverseOdbcCommand, PerTableGivesTheSameModel) {
    ASSERT_TRUE(OdbcSandbox::instance().pg().running) << "run through ctest (server fixture)";
    environment.push_back("ZDM_PASSWORD=" + pgPassword());
    const fs::path swept = folder / "swept.zer", walked = folder / "walked.zer";
    const std::vector<std::string> source = {"reverse",    "--odbc",  PG_DSN, "--user",
                                             "shop_owner", "--owner", "shop"};
    // Both runs start from the same arguments and differ in the output file and --per-table alone.
    std::vector<std::string> sweep = source, walk = source;
    sweep.insert(sweep.end(), {"-o", swept.string()});
    walk.insert(walk.end(), {"-o", walked.string(), "--per-table"});
    const ZdmRun a = run(sweep), b = run(walk);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err); // the same progress
    Model first, second;
    std::string message;
    ASSERT_TRUE(loadModel(first, swept.string(), LoadMode::Full, &message)) << message;
    ASSERT_TRUE(loadModel(second, walked.string(), LoadMode::Full, &message)) << message;
    // The two runs happen at different times, so the dates are made equal before the bytes are
    // compared.
    second.stamp.created = first.stamp.created;
    second.stamp.modified = first.stamp.modified;
    EXPECT_EQ(modelFileBytes(first), modelFileBytes(second));
    // The option belongs to reading a data source; together with a script it is refused as wrong
    // usage.
    EXPECT_EQ(run({"reverse", "x.sql", "-o", "x.zer", "--per-table"}).status, 2);
}

TEST_F(ReverseOdbcCommand, WrongPasswordFailsWithTheServerTextAndWritesNothing) {
    ASSERT_TRUE(OdbcSandbox::instance().pg().running) << "run through ctest (server fixture)";
    // Still contains the right password, so a server or program that compared just the beginning
    // would let it through.
    const std::string wrong = pgPassword() + "-wrong";
    environment.push_back("ZDM_PASSWORD=" + wrong);
    const fs::path model = folder / "never.zer";
    ZdmRun r = run({"reverse", "--odbc", PG_DSN, "--user", "shop_owner", "-o", model.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zdm: zdm_pg: the database catalogue cannot be read: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("password authentication failed"), std::string::npos) << r.err;
    // Exactly one line end: the server's text, which may span several lines, has to arrive as a
    // single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_EQ(r.err.find(wrong), std::string::npos);
    EXPECT_FALSE(fs::exists(model));
}

TEST_F(ReverseOdbcCommand, UnknownDataSourceFailsWithTheDriverManagerText) {
    ZdmRun r = run({"reverse", "--odbc", "zdm_no_such_source", "-o", (folder / "x.zer").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zdm: zdm_no_such_source: the database catalogue cannot be read: "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Data source name not found"), std::string::npos) << r.err;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// Each mistake is found before anything is opened, so the made-up names "a.sql" and "d" need not
// exist. The messages are compared in full. In the last case this also shows that the value typed
// after --password= is not repeated.
TEST_F(ReverseOdbcCommand, WrongUsage) {
    const std::string out = (folder / "x.zer").string();
    for (const UsageCase& c :
         {UsageCase{"script and data source",
                    {"reverse", "a.sql", "--odbc", "d", "-o", out},
                    "zdm reverse: a script and --odbc cannot be given together (see 'zdm help "
                    "reverse')\n"},
          UsageCase{"no output",
                    {"reverse", "--odbc", "d"},
                    "zdm reverse: the output file is missing (-o FILE) (see 'zdm help reverse')\n"},
          UsageCase{"empty data source",
                    {"reverse", "--odbc=", "-o", out},
                    "zdm reverse: --odbc needs a data source name (see 'zdm help reverse')\n"},
          UsageCase{"password as an argument",
                    {"reverse", "--odbc", "d", "--password=hunter2", "-o", out},
                    "zdm reverse: unknown option '--password' (see 'zdm help reverse')\n"}}) {
        SCOPED_TRACE(c.name);
        ZdmRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

// On a terminal the password is asked for, and what is typed is not shown.
TEST_F(ReverseOdbcCommand, PromptOnATerminalDoesNotEcho) {
    ASSERT_TRUE(OdbcSandbox::instance().pg().running) << "run through ctest (server fixture)";
    const fs::path model = folder / "prompted.zer";
    std::vector<std::string> strings = argvOf({"reverse", "--odbc", PG_DSN, "--user", "shop_owner",
                                               "--owner", "hr", "-o", model.string()});
    // The argument and environment lists are prepared before the fork, so that the child has
    // nothing left to do but call execve.
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> env = envp();
    int master = -1;
    // The child gets a new terminal as its standard input, output and error, and the parent holds
    // the other end. What the program prints and what the terminal echoes both arrive at master.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execve(ZDM_PROGRAM, argv.data(), env.data());
        // _exit leaves without running the exit handlers or flushing the buffers copied from the
        // test process. It is reached when execve fails, and 127 is the shell's code for a command
        // that could not be run.
        _exit(127);
    }
    std::string screen;
    bool answered = false;
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        // Gives up after 20 s without any output, so a program that hangs ends the loop instead of
        // the test waiting on it.
        if (poll(&ready, 1, 20000) <= 0) break;
        char buffer[512];
        const ssize_t n = read(master, buffer, sizeof buffer);
        // The normal way out: once the program has ended and its side of the terminal is closed,
        // read fails on Linux instead of returning 0.
        if (n <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(n));
        // The prompt may arrive in pieces, so the whole text so far is searched and not just the
        // last buffer. Since the prompt stays in that text, answered keeps the password from being
        // typed again.
        if (!answered && screen.find("Password for shop_owner@zdm_pg: ") != std::string::npos) {
            // Type only once the echo is off, as a person would after seeing the prompt.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::string typed = pgPassword() + "\n";
            ASSERT_EQ(write(master, typed.data(), typed.size()),
                      static_cast<ssize_t>(typed.size()));
            answered = true;
        }
    }
    // Closed before the wait: a program still sitting at its terminal then gets a hangup, which by
    // default ends it.
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(answered) << screen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    // With the echo on, the terminal would send the typed characters back to master and they would
    // be part of screen.
    EXPECT_EQ(screen.find(pgPassword()), std::string::npos) << "the password was echoed";
    EXPECT_NE(screen.find("3 entities completed. Processing: "), std::string::npos) << screen;
    EXPECT_EQ(load(model).entities, 3);
}

} // namespace
} // namespace zdm::test
