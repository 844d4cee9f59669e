// The registration steps and the files they write.
#include "zdm/setup/registration.h"

#include "zdm/input_file.h"
#include "zdm/output_file.h"
#include "zdm/profile.h"
#include "zdm/setup/tools.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm::setup {

namespace fs = std::filesystem;

namespace {

// The icons and the type description the registration copies are small.
constexpr std::uint64_t MAX_COPIED_FILE = 16u << 20;

std::string environment(const char* name) {
    // getenv() gives null for a variable that is not set; it becomes an empty string, so callers
    // treat unset and empty alike.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG base folder: the variable when it names an absolute path, else the default under
// the home folder.
std::string baseFolder(const char* variable, const std::string& home, const char* fallback) {
    const std::string value = environment(variable);
    if (!value.empty() && value.front() == '/') return value;
    // An empty result means that neither the variable nor the home folder helps; setupFolders()
    // turns it into a problem.
    return home.empty() ? std::string() : home + "/" + fallback;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string desktopFolder(const std::string& home) {
    const ToolRun run = runTool("xdg-user-dir", {"DESKTOP"});
    const std::string answer = trimmed(run.output);
    // The output also holds what the tool wrote to standard error, so it is taken only after exit
    // status 0 and when it starts as an absolute path.
    if (run.found && run.status == 0 && !answer.empty() && answer.front() == '/') return answer;
    return home.empty() ? std::string() : home + "/Desktop";
}

// Resolves links and ".." to an absolute path. The file or folder must exist: the error_code form
// does not throw for a missing one but sets the error, which becomes an empty string here.
std::string canonical(const std::string& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? std::string() : real.string();
}

std::string findProgram(const std::string& bin) {
    for (const std::string& candidate :
         {bin + "/" + kProgramName, bin + "/../diagram/" + kProgramName}) {
        // The folder of the setup program is tried before its sibling "diagram". The regular file
        // test is needed because access() with X_OK also succeeds for a folder that may be
        // entered.
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return canonical(candidate);
    }
    return {};
}

bool hasControlCharacter(const std::string& text) {
    // The cast matters where char is signed: without it the bytes of UTF-8 letters would be
    // negative and count as control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// The first line of a tool's complaint, for the window.
std::string firstLine(const std::string& text) {
    const std::string line = trimmed(text.substr(0, text.find('\n')));
    return line.empty() ? std::string("no message") : line;
}

// A value of a desktop entry: a backslash is written doubled.
std::string escapedValue(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Runs the steps and gathers their outcome in one report. It keeps only a reference to the
// folders, so they must outlive it, and a second run() on the same object would add to the first
// one's notes.
class Registration {
public:
    explicit Registration(const SetupFolders& folders) : folders_(folders) {}

    Report run() {
        // With unusable folders nothing is written at all; past this point a failing step only
        // leaves a note and the next one still runs.
        if (!folders_.problem.empty()) {
            fail(Step::Initialize, folders_.problem);
            return report_;
        }
        registerAppPath();
        registerFileType();
        createShortcut();
        return report_;
    }

private:
    void note(Step step, std::string text) {
        report_.notes.push_back({step, std::move(text), false});
    }
    void fail(Step step, std::string text) {
        report_.notes.push_back({step, std::move(text), true});
    }

    bool write(Step step, const std::string& path, const std::string& bytes, unsigned mode) {
        std::error_code folder_error;
        // Folders that already exist are no error here, so the registration can be repeated.
        fs::create_directories(fs::path(path).parent_path(), folder_error);
        std::string reason;
        if (!folder_error &&
            replaceFile(path, bytes, OutputFileOptions{.new_file_mode = mode}, &reason))
            return true;
        // When the folder could not be made, replaceFile() was not called and has left no reason.
        if (folder_error) reason = folder_error.message();
        fail(step, "Cannot write " + path + ": " + reason);
        return false;
    }

    bool copy(Step step, const std::string& from, const std::string& to) {
        std::string bytes, reason;
        if (!readInputFile(from, MAX_COPIED_FILE, bytes, &reason)) {
            fail(step, "Cannot read " + from + ": " + reason);
            return false;
        }
        return write(step, to, bytes, 0644);
    }

    void runUpdate(const char* tool, const std::string& folder) {
        const ToolRun run = runTool(tool, {folder});
        // A tool that could not be started is passed over silently, as not every desktop has it;
        // one that ran and did not end with status 0 is a failure.
        if (run.found && run.status != 0)
            fail(Step::FileType, std::string(tool) + " failed: " + firstLine(run.output));
    }

    void registerAppPath() {
        std::string reason;
        if (!writeAppPath(folders_.install_dir, &reason))
            fail(Step::AppPath, "Cannot write " + appPathsFilePath() + ": " + reason);
    }

    void registerFileType() {
        const std::string icon = folders_.install_dir + "icons/app.svg";
        copy(Step::FileType, icon, appIconFile(folders_));
        copy(Step::FileType, icon, typeIconFile(folders_));
        // The tool builds its database from the packages folder below the one it is given, so it
        // runs only once the description is in place there.
        if (copy(Step::FileType, folders_.install_dir + "mime/zorvudm.xml", mimeFile(folders_)))
            runUpdate("update-mime-database", folders_.data_home + "/mime");
        if (write(Step::FileType, desktopEntryFile(folders_), desktopEntryText(folders_, false),
                  0644))
            runUpdate("update-desktop-database", folders_.data_home + "/applications");
        std::string reason;
        // The value names the desktop entry by its file name, so it must stay the name that
        // desktopEntryFile() writes under "applications".
        if (!ProfileSettings(defaultsFile(folders_))
                 .setString("Default Applications", kMimeType, kDesktopEntryName, &reason))
            fail(Step::FileType, "Cannot write " + defaultsFile(folders_) + ": " + reason);
    }

    void createShortcut() {
        std::error_code error;
        // A missing desktop folder is noted without being a failure, so Report::ok() stays true
        // and the setup still ends with status 0.
        if (folders_.desktop_dir.empty() || !fs::is_directory(folders_.desktop_dir, error)) {
            note(Step::Shortcut,
                 "There is no desktop folder " + folders_.desktop_dir + "; no shortcut was made.");
            return;
        }
        // The mode passed to write() is meant for a new file; chmod() then sets the same mode on
        // whatever file stands there, and unlike the mode at creation it is not reduced by the
        // umask.
        const std::string file = shortcutFile(folders_);
        // The desktop starts only shortcuts that may be executed.
        if (write(Step::Shortcut, file, desktopEntryText(folders_, true), 0755) &&
            chmod(file.c_str(), 0755) != 0)
            fail(Step::Shortcut, "Cannot make " + file + " executable: " + std::strerror(errno));
    }

    const SetupFolders& folders_;
    Report report_;
};

} // namespace

// Fills in every folder it can find first and then names at most one problem, the first that
// applies. A missing desktop folder is not among them, since createShortcut() copes with it.
SetupFolders setupFolders(const std::string& setup_program) {
    SetupFolders folders;
    const std::string home = environment("HOME");
    folders.data_home = baseFolder("XDG_DATA_HOME", home, ".local/share");
    folders.config_home = baseFolder("XDG_CONFIG_HOME", home, ".config");
    folders.desktop_dir = desktopFolder(home);

    const std::string bin = setup_program.substr(0, setup_program.find_last_of('/'));
    const std::string data = canonical(installFolderBeside(setup_program));
    // The "/" is added here because the steps append names such as "icons/app.svg" directly; when
    // the data folder was not found the field stays empty and is reported below.
    if (!data.empty()) folders.install_dir = data + "/";
    folders.program = findProgram(bin);

    if (folders.data_home.empty() || folders.config_home.empty())
        folders.problem = "The home folder is not known: HOME is not set.";
    else if (folders.install_dir.empty())
        folders.problem =
            "The data folder of the modeller was not found beside " + setup_program + ".";
    else if (folders.program.empty())
        folders.problem = "The program zorvudm was not found beside " + setup_program + ".";
    else if (hasControlCharacter(folders.install_dir) || hasControlCharacter(folders.program))
        folders.problem =
            "The installation folder's name holds a control character: " + folders.install_dir;
    return folders;
}

// Notes that are not failures do not count, and a report without notes is a success.
bool Report::ok() const {
    for (const Note& n : notes)
        if (n.failure) return false;
    return true;
}

Report registerApplication(const SetupFolders& folders) {
    return Registration(folders).run();
}

std::vector<std::string> progressEntries(const Report& report) {
    const std::pair<Step, const char*> steps[] = {
        {Step::Initialize, "Initializing setup..."},
        {Step::AppPath, "Registering zorvudm..."},
        {Step::FileType, "Associating ZER extension..."},
        {Step::Shortcut, "Creating shortcut on the desktop..."},
    };
    std::vector<std::string> entries;
    // Each heading is listed even when its step left no note or did not run, followed by the
    // step's notes, indented, and an empty line.
    for (const auto& [step, heading] : steps) {
        entries.emplace_back(heading);
        for (const Note& n : report.notes)
            if (n.step == step) entries.push_back("  " + n.text);
        entries.emplace_back();
    }
    entries.emplace_back(" ");
    entries.emplace_back(report.ok() ? "SETUP IS COMPLETE." : "SETUP IS NOT COMPLETE.");
    return entries;
}

std::string mimeFile(const SetupFolders& f) {
    return f.data_home + "/mime/packages/zorvudm.xml";
}
std::string desktopEntryFile(const SetupFolders& f) {
    return f.data_home + "/applications/" + kDesktopEntryName;
}
std::string shortcutFile(const SetupFolders& f) {
    return f.desktop_dir + "/" + kShortcutName + ".desktop";
}
std::string appIconFile(const SetupFolders& f) {
    // The file name without its ending is what "Icon=zorvudm" in the desktop entry refers to, so
    // the two must change together.
    return f.data_home + "/icons/hicolor/scalable/apps/zorvudm.svg";
}
std::string typeIconFile(const SetupFolders& f) {
    // Desktops look up a file type's icon by the type's name with "/" written as "-", so this name
    // follows kMimeType.
    return f.data_home + "/icons/hicolor/scalable/mimetypes/application-x-zer-model.svg";
}
std::string defaultsFile(const SetupFolders& f) {
    return f.config_home + "/mimeapps.list";
}

// A backslash goes before the characters that stay special inside double quotes, and "%" is
// doubled because a single one starts a field code: /opt/a$b/5% becomes "/opt/a\$b/5%%".
std::string quotedExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + "\"";
}

std::string desktopEntryText(const SetupFolders& folders, bool shortcut) {
    // The program is quoted as an argument first and escaped as a value second, since a reader
    // undoes them in the opposite order: "$" becomes "\$" and then "\\$" in the file. "%f" is
    // added after both, so it stays a field code that the desktop replaces with the model file.
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Zorvu Data Modeller\n"
                       "GenericName=Data Modeller\n"
                       "Comment=Draw entity-relationship data models and write their SQL scripts\n"
                       "Exec=" +
                       escapedValue(quotedExecArgument(folders.program)) + " %f\n";
    if (shortcut) text += "Path=" + escapedValue(folders.install_dir) + "\n";
    text += "Icon=zorvudm\n"
            "Terminal=false\n";
    // MimeType is a list whose items each end with ";", even when there is one.
    if (!shortcut) text += std::string("MimeType=") + kMimeType + ";\n";
    text += "Categories=Development;Database;\n";
    return text;
}

} // namespace zdm::setup
