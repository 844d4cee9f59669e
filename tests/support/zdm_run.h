// Running the real zdm program from a test: its arguments, its environment (the settings file
// redirected, the sanitizer options passed on), limits, and what it printed.
#pragma once

#include "sanitizer_environment.h"
#include "test_files.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zdm::test {

struct ZdmRun {
    int status = -1;
    std::string out, err;
};

struct ZdmSetup {
    std::string config = "/nonexistent/zdm.ini"; // the settings file (ZORVUDM_CONFIG)
    std::vector<std::string> environment = {};   // further "NAME=value" entries
    rlim_t file_size_limit = RLIM_INFINITY;      // bytes one file may reach
    int timeout_seconds = 0; // > 0: the run is killed after so long and its status is TIMED_OUT
};

// The status of a run that did not end within its time.
inline constexpr int TIMED_OUT = -2;

// Starts zdm with `args` and standard input, output and error as given; its process id.
inline pid_t startZdm(const std::vector<std::string>& args, const ZdmSetup& setup, int in_fd,
                      int out_fd, int err_fd, const std::string& home) {
    std::vector<std::string> env_strings = {"ZORVUDM_CONFIG=" + setup.config, "PATH=/usr/bin:/bin",
                                            "HOME=" + home};
    for (const std::string& entry : zdm::test::sanitizerEnvironment())
        env_strings.push_back(entry);
    env_strings.insert(env_strings.end(), setup.environment.begin(), setup.environment.end());
    std::vector<char*> env;
    for (auto& s : env_strings)
        env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_strings = {ZDM_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    if (setup.file_size_limit != RLIM_INFINITY) {
        // Writes past the limit fail with "File too large" instead of ending the program.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{setup.file_size_limit, setup.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(ZDM_PROGRAM, argv.data(), env.data());
    ::_exit(127);
}

inline int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits at most `seconds` for the process to end; kills it then and gives TIMED_OUT.
inline int waitForExit(pid_t pid, int seconds) {
    if (seconds <= 0) return waitForExit(pid);
    for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 10) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 && errno != EINTR) return -1;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    waitForExit(pid);
    return TIMED_OUT;
}

// Runs zdm with `args` to its end, standard input from /dev/null.
inline ZdmRun runZdm(const std::vector<std::string>& args, const ZdmSetup& setup) {
    TempFolder capture;
    const std::string out_path = capture.path("out"), err_path = capture.path("err");
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ZdmRun run;
    const pid_t pid = startZdm(args, setup, in, out, err, capture.root());
    ::close(in);
    ::close(out);
    ::close(err);
    if (pid > 0) run.status = waitForExit(pid, setup.timeout_seconds);
    run.out = readFile(out_path);
    run.err = readFile(err_path);
    return run;
}

// Runs zdm with `args`, its settings file redirected to `config`, with `extra_env` added to
// its environment.
inline ZdmRun runZdm(const std::vector<std::string>& args,
                     const std::string& config = "/nonexistent/zdm.ini",
                     const std::vector<std::string>& extra_env = {}) {
    return runZdm(args, ZdmSetup{.config = config, .environment = extra_env});
}

} // namespace zdm::test
