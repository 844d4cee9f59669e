// Checks where permissions matter, run as an ordinary user. The superuser (as continuous
// integration runs the tests) reads and writes through every permission, so such a check runs
// in a child process that has given up the superuser's rights for the user "nobody" (user and
// group 65534); an ordinary user runs it as itself, in a child process all the same.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zdm::test {

inline constexpr uid_t UNPRIVILEGED_ID = 65534;

struct UnprivilegedRun {
    bool ran = false;     // false: no unprivileged user could be had (`problems` says why)
    std::string problems; // what the check found wrong; empty when all was well
};

// Gives `folder` and everything in it to the user the checks run as, so that it may work there.
inline void handOver(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return;
    (void)::chown(folder.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        (void)::lchown(entry.path().c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID);
}

// Runs `check` in a child process as an unprivileged user and gives back what it returned
// (empty: all well). The check must not use the test framework's assertions: it describes
// each problem in the text it returns.
inline UnprivilegedRun runUnprivileged(const std::function<std::string()>& check) {
    int channel[2];
    if (::pipe(channel) != 0) return {false, std::string("no pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child < 0) return {false, std::string("no child process: ") + std::strerror(errno)};
    constexpr int CANNOT_DROP = 77;
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(UNPRIVILEGED_ID) != 0 ||
                                 ::setuid(UNPRIVILEGED_ID) != 0 || ::geteuid() == 0)) {
            const std::string why =
                std::string("cannot become user 65534: ") + std::strerror(errno);
            (void)!::write(channel[1], why.data(), why.size());
            ::_exit(CANNOT_DROP);
        }
        const std::string problems = check();
        (void)!::write(channel[1], problems.data(), problems.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_DROP) return {false, text};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {true,
                text + "\nthe check ended abnormally (status " + std::to_string(status) + ")"};
    return {true, text};
}

// Adds `problem` on a line of its own to `problems` when `ok` is false.
inline void expectThat(std::string& problems, bool ok, const std::string& problem) {
    if (!ok) problems += problem + "\n";
}

} // namespace zdm::test
