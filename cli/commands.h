// The subcommands of `zdm`: one table row and one cmd_<name>.cpp file each. To add a
// subcommand, write its run function in its own file, declare it below and add its row to
// the table in commands.cpp.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zdm::cli {

// Exit status of the command.
// STATUS_INCOMPLETE: the job was done but its result is incomplete (a reverse engineering
// run that filled the model); the output is written and standard error says what is missing.
enum ExitStatus { STATUS_OK = 0, STATUS_FAILURE = 1, STATUS_USAGE = 2, STATUS_INCOMPLETE = 3 };

struct Option {
    const char* name;       // "-o", "--server"
    const char* value_name; // "OUT.sql"; null for a switch without a value
    bool repeatable;
    const char* help;
};

struct Invocation;

struct Command {
    const char* name;
    const char* synopsis; // the arguments after "zdm <name>"
    const char* summary;  // one line for the command list
    const char* details;  // more lines for "zdm help <name>"; may be empty
    int min_positional, max_positional;
    std::vector<Option> options;
    int (*run)(const Invocation&);
};

// One call of a subcommand, its arguments parsed against the command's options.
struct Invocation {
    const Command& command;
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options; // by the option's first name
    std::ostream& out;
    std::ostream& err;
    // The password main took from the environment, until passwordFor takes it.
    mutable std::optional<std::string> password = std::nullopt;

    bool has(const std::string& option) const { return options.count(option) != 0; }
    // The last value given for the option, or "".
    std::string value(const std::string& option) const;
    const std::vector<std::string>& values(const std::string& option) const;

    // Writes "zdm: <message>" as one line on standard error and gives STATUS_FAILURE.
    int fail(const std::string& message) const;
    // The same line for what the user should know of a command that still succeeds.
    void note(const std::string& message) const;
    // Writes "zdm <command>: <message> (see 'zdm help <command>')" and gives STATUS_USAGE.
    int usage(const std::string& message) const;
};

const std::vector<Command>& commands();

// The whole program: argv[0] is skipped.
int runZdm(int argc, char** argv, std::ostream& out, std::ostream& err,
           std::optional<std::string> password = std::nullopt);

// The run functions, one file each.
int runResave(const Invocation&);
int runRetarget(const Invocation&);
int runStats(const Invocation&);
int runSql(const Invocation&);
int runHtml(const Invocation&);
int runTxt(const Invocation&);
int runMultidim(const Invocation&);
int runReverse(const Invocation&);
int runReverseOdbc(const Invocation&); // runReverse with --odbc
int runDiff(const Invocation&);
int runRender(const Invocation&); // with the Qt programs only

} // namespace zdm::cli
