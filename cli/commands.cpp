// The table of subcommands, argument parsing, help texts and dispatch.
#include "commands.h"

#include "zdm/profile.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace zdm::cli {

namespace {

// Shared by the rows of resave, retarget, multidim and reverse, so a change here shows in the help
// of all four.
const Option OUTPUT_ZER = {"-o", "OUT.zer", false, "the model file to write"};
// printCommandHelp indents only the first line of a help text, by six spaces; the continuation
// lines therefore carry their own six.
const Option SERVER = {"--server", "CODE", false,
                       "database server: 1 Centura SQLBase, 2 Microsoft SQL Server, 4 Oracle,\n"
                       "      8 Sybase, 256 MySQL, 512 PostgreSQL, 1024 SQLite,\n"
                       "      2048 MariaDB / MySQL 8, 524288 SPECIAL (default: the DefaultEngine "
                       "setting)"};

} // namespace

// The table is built on the first call and then stays for the whole run. findCommand, findOption
// and Invocation::command hand out pointers and references into it, so it must stay constant. Rows
// appear in the general help in this order. The two numbers in a row are the least and the
// greatest count of positional arguments: reverse has 0 and 1, because with --odbc there is no
// script, and runReverse itself checks which case applies.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"sql",
         "MODEL.zer -o OUT.sql",
         "write the SQL script of a model",
         "The script is written in the dialect of the model's database server, with the\n"
         "model's begin and end texts, exactly as the modeller writes it.",
         1,
         1,
         {{"-o", "OUT.sql", false, "the script file to write"}},
         runSql},
        {"html",
         "MODEL.zer -o FOLDER/OUT.htm",
         "write the HTML report of a model",
         "Writes the frameset page and, in its folder, the pages of the model info, the\n"
         "attribute list and every table, and the key picture.",
         1,
         1,
         {{"-o", "FOLDER/OUT.htm", false, "the frameset page to write"}},
         runHtml},
        {"txt",
         "MODEL.zer -o OUT.txt",
         "export the attribute repository as text",
         "",
         1,
         1,
         {{"-o", "OUT.txt", false, "the text file to write"}},
         runTxt},
        {"stats",
         "MODEL.zer",
         "print the model statistics",
         "Prints the figures of the model statistics, one per line.",
         1,
         1,
         {},
         runStats},
        {"resave",
         "MODEL.zer -o OUT.zer",
         "read a model and write it again",
         "Writes the model in the current file format; the MODIFIED date becomes now.\n"
         "An existing OUT.zer is kept as OUT.bak.",
         1,
         1,
         {OUTPUT_ZER},
         runResave},
        {"retarget",
         "MODEL.zer --server CODE -o OUT.zer",
         "move a model to another database server",
         "Every attribute whose data type the server does not offer gets the nearest type\n"
         "it has; each change is printed as FROM -> TO: ATTRIBUTES.",
         1,
         1,
         {OUTPUT_ZER, SERVER},
         runRetarget},
        {"multidim",
         "-o OUT.zer --dimension NAME=TABLE[,TABLE...] ...",
         "generate a multidimensional (star schema) model",
         "Each --dimension names a dimension and its tables, from the one joined to the\n"
         "fact table outwards. At most 8 dimensions of at most 8 tables; table names are\n"
         "physical names of at most 25 characters, unique in the whole list and other than\n"
         "FACT, the name of the fact table.",
         0,
         0,
         {OUTPUT_ZER,
          {"--dimension", "NAME=TABLE[,TABLE...]", true, "a dimension and its tables"},
          SERVER},
         runMultidim},
        {"reverse",
         "SCRIPT.sql -o OUT.zer [--server CODE] [--keep-grid] [--strict]\n"
         "      zdm reverse --odbc DSN -o OUT.zer [--user NAME] [--owner NAME] [--server CODE]\n"
         "                  [--per-table] [--keep-grid] [--timeout S]",
         "build a model from an SQL script or an ODBC data source (reverse engineering)",
         "Reads the tables, columns, keys, foreign keys and indexes the script declares and\n"
         "writes them as a model. Statements that cannot be read are listed in the log\n"
         "zdmreeng.err beside the script. --strict (or StrictScriptGrammar=1 in the profile)\n"
         "reads by the strict grammar alone, without the forms of today's scripts, and keeps\n"
         "the grid of the run. The script is code page 1250, UTF-8 or UTF-16 with its\n"
         "byte-order mark; characters code page 1250 cannot hold are read as \"?\". At most\n"
         "64 MiB of a script are read (exit status 3 when it is longer) and at most 16 MiB\n"
         "of log written.\n"
         "With --odbc the catalogue of the data source is read instead, progress on standard\n"
         "error. The password comes from the environment variable ZDM_PASSWORD or, on a\n"
         "terminal, from a prompt that does not echo; it is never an argument. A server that\n"
         "does not answer fails the run after the settings LoginTimeout (30 s) for the login\n"
         "and QueryTimeout (300 s) for each answer, or after --timeout S for either.\n"
         "When the model cannot hold everything, it keeps whole tables up to the first that\n"
         "does not fit; the model is written, standard error says what was left out and the\n"
         "exit status is 3.\n"
         "The diagram is arranged as the modeller's \"Arrange diagram\" arranges it, boxes\n"
         "measured as the modeller draws them, unless --keep-grid is given or the setting\n"
         "ArrangeAfterReverse=0 in [ZORVUDM_ini] says to keep the grid of the run.",
         0,
         1,
         {OUTPUT_ZER,
          SERVER,
          {"--odbc", "DSN", false, "read the ODBC data source instead of a script"},
          {"--strict", nullptr, false, "read the script by the strict grammar alone"},
          {"--user", "NAME", false, "the user name of the data source (with --odbc)"},
          {"--owner", "NAME", false, "read only this owner's tables (with --odbc; default: all)"},
          {"--per-table", nullptr, false,
           "read the catalogue table by table on three connections (with --odbc; default:\n"
           "      the whole catalogue at once where the driver allows)"},
          {"--keep-grid", nullptr, false,
           "keep the entities on the grid of the run (default: arrange the diagram)"},
          {"--timeout", "S", false,
           "wait at most S seconds for the server's login and for each answer (with --odbc;\n"
           "      default: the settings LoginTimeout and QueryTimeout)"}},
         runReverse},
        {"diff",
         "OLD.zer NEW.zer -o CHANGES.sql [--server CODE] [--allow-drop] [--match ids|names]\n"
         "      zdm diff --odbc DSN [--user NAME] [--owner NAME] NEW.zer -o CHANGES.sql\n"
         "               [--server CODE] [--allow-drop]",
         "write the ALTER script that takes a database from one model to another",
         "Compares the old model (or the database of an ODBC data source, as it is) with the\n"
         "new one and writes the statements that change what the old model's script made\n"
         "into what the new one's makes, in the dialect of the new model's server: foreign\n"
         "keys and indexes that change or go are dropped first, then tables are altered,\n"
         "new tables created, keys and indexes added, foreign keys last. The header lists\n"
         "the changes in words.\n"
         "Models match by identifiers, so a renamed table or column is renamed. Models made\n"
         "separately match by names (--match names; a data source always does): a rename\n"
         "then shows as a drop and an add. When identifiers and names disagree for most\n"
         "tables, standard error proposes --match names.\n"
         "Statements that may lose data (DROP TABLE, DROP COLUMN, a narrower type, NOT NULL\n"
         "on a column that may hold NULLs) are written as comments after a warning line,\n"
         "unless --allow-drop is given. Models of different servers are refused unless\n"
         "--server chooses the script's server. Without changes the script is empty and\n"
         "standard output says \"no changes\". The password of a data source comes as for\n"
         "'zdm reverse --odbc'; nothing is written when the catalogue cannot be read whole.",
         1,
         2,
         {{"-o", "CHANGES.sql", false, "the ALTER script to write"},
          {"--server", "CODE", false,
           "the server whose script is written (default: the new model's; codes as for 'zdm help "
           "reverse')"},
          {"--allow-drop", nullptr, false,
           "write the statements that may lose data instead of comments"},
          {"--match", "ids|names", false,
           "match tables and columns by identifiers (default) or by names"},
          {"--odbc", "DSN", false, "compare the database of the data source with NEW.zer"},
          {"--user", "NAME", false, "the user name of the data source (with --odbc)"},
          {"--owner", "NAME", false, "compare only this owner's tables (with --odbc)"}},
         runDiff},
#ifdef ZDM_WITH_RENDER
        {"render",
         "MODEL.zer -o OUT.png|OUT.svg|OUT.pdf [--view physical|logical] [--level "
         "entity|attribute|definition] [--notation classic|crowsfoot]",
         "draw the diagram of a model into a picture",
         "Draws the boxes, lines and the stamp as the modeller's canvas shows them, cropped\n"
         "to the used area, without a display. The extension of OUT chooses the format.",
         1,
         1,
         {{"-o", "OUT.png", false, "the picture to write (.png, .svg or .pdf)"},
          {"--view", "physical|logical", false, "names to show (default: physical)"},
          {"--level", "entity|attribute|definition", false,
           "what the boxes show (default: attribute)"},
          {"--notation", "classic|crowsfoot", false,
           "how relationships are drawn (default: the Notation setting, classic)"}},
         runRender},
#endif
    };
    return table;
}

// An absent option and one given as "--user=" both yield "", so a caller that must tell them apart
// asks has() first. An option that is not repeatable holds one value at most, which makes the last
// one the only one.
std::string Invocation::value(const std::string& option) const {
    const auto found = options.find(option);
    return found == options.end() || found->second.empty() ? std::string() : found->second.back();
}

// The shared empty list lets the function return a reference for an absent option too, so callers
// can loop over the result without a test. A list that was found lives as long as this Invocation.
const std::vector<std::string>& Invocation::values(const std::string& option) const {
    static const std::vector<std::string> none;
    const auto found = options.find(option);
    return found == options.end() ? none : found->second;
}

// Returning the status lets a run function report and leave in one statement, "return
// call.fail(...)".
int Invocation::fail(const std::string& message) const {
    note(message);
    return STATUS_FAILURE;
}

// The message is written as it stands. A caller with text that may hold line breaks has to pass it
// through oneLine first to keep the output to one line.
void Invocation::note(const std::string& message) const {
    err << "zdm: " << message << '\n';
}

// Does not go through note, because the prefix here names the subcommand as well, as in "zdm sql:
// -o needs a value (see 'zdm help sql')".
int Invocation::usage(const std::string& message) const {
    err << "zdm " << command.name << ": " << message << " (see 'zdm help " << command.name
        << "')\n";
    return STATUS_USAGE;
}

namespace {

// Builds the page from the table row alone, so a new option or command needs no change here. The
// summary is stored in lower case and without a full stop for the command list; here it becomes a
// sentence: "print the model statistics" turns into "Print the model statistics."
void printCommandHelp(const Command& c, std::ostream& out) {
    std::string summary = c.summary;
    // toupper is undefined for negative values, which a plain char can have, hence the cast to
    // unsigned char first.
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    out << "Usage: zdm " << c.name << ' ' << c.synopsis << "\n\n" << summary << ".\n";
    // An empty text, as in the row of txt, prints no blank line. The test reads the first
    // character, so details may be empty but not null.
    if (c.details[0]) out << c.details << '\n';
    if (!c.options.empty()) {
        out << "\nOptions:\n";
        for (const Option& o : c.options) {
            std::string head = std::string("  ") + o.name;
            // A switch has a null value_name and shows its name alone, "--strict"; an option with
            // a value shows both, "--server CODE".
            if (o.value_name) head += std::string(" ") + o.value_name;
            out << head << "\n      " << o.help << (o.repeatable ? " (may be repeated)" : "")
                << '\n';
        }
    }
    out << "\nExit status: 0 success, 1 failure (one line on standard error), 2 wrong usage.\n";
}

// Makes two passes over the table: the first finds the longest command name, the second prints the
// rows with the summaries lined up in one column.
void printHelp(std::ostream& out) {
    out << "Usage: zdm COMMAND ARGUMENTS...\n\n"
           "Zorvu Data Modeller without a display: scripts, reports and models from model\n"
           "files, byte for byte as the modeller writes them.\n\nCommands:\n";
    std::size_t width = 0;
    for (const Command& c : commands())
        width = std::max(width, std::string(c.name).size());
    // The padding cannot drop below two spaces, because width is at least as long as each name.
    // With a longest name of 8 characters, "sql" gets 8 + 2 - 3 = 7 spaces and "retarget" gets 2.
    for (const Command& c : commands())
        out << "  " << c.name << std::string(width + 2 - std::string(c.name).size(), ' ')
            << c.summary << "\n      zdm " << c.name << ' ' << c.synopsis << '\n';
    out << "\n'zdm help COMMAND' or 'zdm COMMAND --help' describes one command.\n"
           "Exit status: 0 success, 1 failure (one line on standard error), 2 wrong usage.\n";
}

// Compares the whole name and its case, so abbreviations are not accepted. The pointer leads into
// the static table and stays valid; null means there is no such command.
const Command* findCommand(const std::string& name) {
    for (const Command& c : commands())
        if (name == c.name) return &c;
    return nullptr;
}

// "--output" is accepted wherever the command has "-o". The option returned still carries the name
// "-o", and parseArguments files the value under that name, so the run functions need to ask for
// "-o" only.
const Option* findOption(const Command& c, const std::string& name) {
    for (const Option& o : c.options)
        if (name == o.name || (name == "--output" && std::string(o.name) == "-o")) return &o;
    return nullptr;
}

// Parses the arguments after the command name; STATUS_OK or the usage error's status.
int parseArguments(Invocation& call, const std::vector<std::string>& args) {
    // Set by "--". From then on every argument is positional, which lets a file name begin with a
    // dash.
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are shorter than two characters and count as
        // positional, not as options.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            call.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string name = arg, value;
        const std::size_t equals = arg.find('=');
        // Only names with two dashes may carry their value after "="; "-o=x.sql" is looked up
        // whole and refused as unknown. The split is at the first "=", so
        // "--dimension=TIME=DAY,MONTH" gives the value "TIME=DAY,MONTH".
        const bool inline_value = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inline_value) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // The option is looked up among those of this command, so one that belongs to another
        // command is an unknown option here.
        const Option* option = findOption(call.command, name);
        if (!option) return call.usage("unknown option '" + name + "'");
        if (option->value_name) {
            if (!inline_value) {
                if (i + 1 >= args.size()) return call.usage(name + " needs a value");
                // Takes the next argument as the value whatever it begins with. The increment
                // steps over it, so the loop does not parse it a second time.
                value = args[++i];
            }
        } else if (inline_value) {
            // Reached for a switch written with a value, such as "--strict=1".
            return call.usage(name + " takes no value");
        }
        // The key is the name from the table and not the one typed, so "--output a.sql -o b.sql"
        // meets in one list and is refused as given twice.
        auto& values = call.options[option->name];
        if (!values.empty() && !option->repeatable)
            return call.usage(std::string(option->name) + " is given twice");
        // A switch stores an empty string here; that entry is what makes has() true for it.
        values.push_back(value);
    }
    // Counted after the loop because options and positional arguments may come in any order. The
    // cast keeps the comparisons below between signed numbers.
    const int n = static_cast<int>(call.positional.size());
    // The particular message fits a command that needs one argument; any greater minimum gets the
    // general one. A minimum of 0 never fails here, so such a command tests for its own input.
    if (n < call.command.min_positional)
        return call.usage(call.command.min_positional == 1 ? "the model file is missing"
                                                           : "arguments are missing");
    // The maximum also serves as the index of the first argument too many: with a maximum of 1 and
    // two files given, positional[1] is the one named.
    if (n > call.command.max_positional)
        return call.usage("unexpected argument '" + call.positional[call.command.max_positional] +
                          "'");
    return STATUS_OK;
}

// Matches the whole argument, so "--help=x" is not a request for help and goes on to be parsed as
// an option.
bool isHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

} // namespace

// Settles the calls that need no command first, namely an empty command line and the help pages,
// then parses the arguments and hands over to the run function, whose status it returns. The
// streams come from the caller, so output and errors go where the caller wants them. The password
// travels on inside the Invocation.
int runZdm(int argc, char** argv, std::ostream& out, std::ostream& err,
           std::optional<std::string> password) {
    // With argc at 0 there is no program name to skip; min then gives an empty range and not one
    // that starts behind its end.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.empty()) {
        err << "zdm: a command is missing (see 'zdm --help')\n";
        return STATUS_USAGE;
    }
    if (isHelp(args[0]) || (args[0] == "help" && args.size() == 1)) {
        printHelp(out);
        return STATUS_OK;
    }
    if (args[0] == "help") {
        // args[1] exists at this point, because "help" on its own was answered above.
        const Command* c = findCommand(args[1]);
        if (!c || args.size() > 2) {
            err << "zdm help: unknown command '" << args[1] << "' (see 'zdm --help')\n";
            return STATUS_USAGE;
        }
        printCommandHelp(*c, out);
        return STATUS_OK;
    }
    const Command* c = findCommand(args[0]);
    if (!c) {
        err << "zdm: unknown command '" << args[0] << "' (see 'zdm --help')\n";
        return STATUS_USAGE;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Looked for before parsing, so "zdm sql --help" gives the page although the model file is
    // missing. A help word at any place after the command name takes precedence over the other
    // arguments.
    if (std::any_of(rest.begin(), rest.end(), isHelp)) {
        printCommandHelp(*c, out);
        return STATUS_OK;
    }
    // The initialisers follow the order of the members of Invocation, so a member added there
    // needs its place here. The command is held by reference, which the static table allows.
    Invocation call{*c, {}, {}, out, err, std::move(password)};
    if (const int status = parseArguments(call, rest); status != STATUS_OK) return status;
    // Comes after parsing, so help pages and wrong usage are not preceded by it. It does not
    // change the exit status: the command still runs.
    if (const std::string notice = profileReadNotice(); !notice.empty()) call.note(notice);
    return c->run(call);
}

} // namespace zdm::cli
