// Registering the modeller with the user's desktop: the application path entry, the model
// file type with its icon and the program that opens it, and a shortcut on the desktop.
// Everything is written under the user's own XDG folders.
#pragma once

#include <string>
#include <vector>

namespace zdm::setup {

// Where the registration reads and writes. Folders end without "/".
struct SetupFolders {
    std::string install_dir; // the installation directory (data folder), ending with "/"
    std::string program;     // the modeller's program file, an absolute path
    std::string data_home;   // $XDG_DATA_HOME, else ~/.local/share
    std::string config_home; // $XDG_CONFIG_HOME, else ~/.config
    std::string desktop_dir; // the user's desktop folder; empty when there is none
    std::string problem;     // why the folders above are not usable; empty when they are
};

// The folders for the setup program at `setup_program`: the modeller and its data beside it,
// the user's folders from the environment, the desktop folder from xdg-user-dir when that
// is installed (else ~/Desktop).
SetupFolders setupFolders(const std::string& setup_program);

// The steps of the registration, in the order they run and are listed.
enum class Step { Initialize, AppPath, FileType, Shortcut };

struct Note {
    Step step;
    std::string text;
    bool failure;
};

struct Report {
    std::vector<Note> notes;
    bool ok() const;
};

// Runs every step; a failing step does not stop the next one. Running it again writes the
// same files again, so one set is left.
Report registerApplication(const SetupFolders& folders);

// The lines of the setup window, one shown per timer tick: the steps, each followed by what
// went wrong in it, and the closing line.
std::vector<std::string> progressEntries(const Report& report);

// The files the registration writes, for the folders given.
std::string mimeFile(const SetupFolders& folders);
std::string desktopEntryFile(const SetupFolders& folders);
std::string shortcutFile(const SetupFolders& folders);
std::string appIconFile(const SetupFolders& folders);
std::string typeIconFile(const SetupFolders& folders);
std::string defaultsFile(const SetupFolders& folders);

// The text of the desktop entry that starts `program` on a model file; `shortcut` leaves the
// file type out and sets the working folder, as a desktop shortcut does.
std::string desktopEntryText(const SetupFolders& folders, bool shortcut);
// One argument of an Exec line, quoted so that the desktop passes it through unchanged.
std::string quotedExecArgument(const std::string& argument);

// The fixed names of the registration.
inline constexpr const char* kMimeType = "application/x-zer-model";
inline constexpr const char* kTypeDescription = "Zorvu Data Modeller file";
inline constexpr const char* kShortcutName = "Zorvu Data Modeller";
inline constexpr const char* kDesktopEntryName = "zorvudm.desktop";
inline constexpr const char* kProgramName = "zorvudm";

} // namespace zdm::setup
