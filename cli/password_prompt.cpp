// The password of a data source: from the environment, or asked for on the terminal.
#include "cli_support.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <utility>

namespace zdm::cli {

namespace {

// Reads one line from the terminal on standard input with the echo turned off.
std::string promptPassword(const Invocation& call, const std::string& user,
                           const std::string& dsn) {
    call.err << "Password for " << (user.empty() ? std::string() : user + "@") << dsn << ": ";
    call.err.flush();
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string password;
    password.reserve(256); // no copies left behind by growing
    std::getline(std::cin, password);
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    call.err << '\n';
    return password;
}

} // namespace

std::string passwordFor(const Invocation& call, const std::string& user, const std::string& dsn) {
    if (std::optional<std::string> given = std::exchange(call.password, std::nullopt))
        return std::move(*given);
    if (isatty(STDIN_FILENO)) return promptPassword(call, user, dsn);
    return {};
}

} // namespace zdm::cli
