// The user's settings: an INI file that stands where the user profile section
// "ZORVUDM_ini" stood, and the installation directory of the program.
#pragma once

#include "zdm/model.h"
#include "zdm/settings.h"

#include <cstdint>

#include <string>
#include <string_view>

namespace zdm {

// The settings folder: $XDG_CONFIG_HOME/zorvudm, else ~/.config/zorvudm. When ZORVUDM_CONFIG
// names the settings file, the folder of that file.
std::string configFolder();
// The settings file: $ZORVUDM_CONFIG when set and not empty, else configFolder()/zorvudm.ini.
std::string profileFilePath();

// An INI file of "[section]" headers and "key=value" lines. Sections and keys compare
// ignoring letter case; values lose surrounding blanks. Lines the program does not know
// (comments, other sections) are kept when it writes. The program's own settings are read
// and written by their rows (zdm/settings.h); getString and setString serve other files.
class ProfileSettings {
public:
    ProfileSettings(); // the file of profileFilePath()
    explicit ProfileSettings(std::string path);

    const std::string& path() const { return path_; }

    // Why the settings file cannot be read: it is no regular file (a pipe, a device), it is
    // larger than a settings file can be, it may not be read. Empty when it can be read or
    // when there is none. Every value then has its default.
    std::string readProblem() const;
    // The value, or `def` when the file, the section or the key is missing or cannot be read.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view def) const;
    // Writes the value into the file (creating folder and file when needed) through a
    // temporary file and a rename, so the old file stays whole when writing fails. False on
    // any failure, and for a section, key or value that cannot be written safely (line
    // breaks, "]" in a section, "=" in a key, an empty section or key); `error` (when given)
    // then holds the reason.
    bool setString(std::string_view section, std::string_view key, std::string_view value,
                   std::string* error = nullptr) const;

    // A setting's value, or its default when the file does not give one.
    std::string read(const Setting& setting) const;
    // A flag: "1" is on, "0" off, anything else (or nothing) the default.
    bool readFlag(const Setting& setting) const;
    // A number: the value when it is a decimal integer (a sign allowed), else the default.
    std::int64_t readNumber(const Setting& setting) const;
    // Writes a setting as setString does; a flag as "1" or "0", a number in decimal.
    bool write(const Setting& setting, std::string_view value, std::string* error = nullptr) const;
    bool writeFlag(const Setting& setting, bool on, std::string* error = nullptr) const;
    bool writeNumber(const Setting& setting, std::int64_t value,
                     std::string* error = nullptr) const;

private:
    std::string path_;
};

// What the user should know when the settings file of profileFilePath() cannot be read: one
// line naming it, its problem, and that the defaults hold; empty when it can be read.
std::string profileReadNotice();

// A reader for Model::setDefaultServerReader: the "DefaultEngine" setting, read from the
// settings file at each call.
DefaultServerReader defaultServerReader();
DefaultServerReader defaultServerReader(const ProfileSettings& settings);

// The program's own file (/proc/self/exe); empty when it cannot be read.
std::string executablePath();

// The installation directory, ending with "/": the "Path" of section "zorvudm" in
// configFolder()/app-paths.ini (written by the installer); else, derived from the program
// file, the first existing folder of <bin>/../share/zorvudm/, <bin>/../resources/ (a build
// tree) and <bin>/resources/. Empty when none is found.
std::string readAppPath(std::string_view executable_path);
// The installation directory derived from the program file alone, as readAppPath does when
// the installer's entry is missing.
std::string installFolderBeside(std::string_view executable_path);
// Writes the installer's entry: "Path" of section "zorvudm" in configFolder()/app-paths.ini;
// on failure `error` (when given) holds the reason.
bool writeAppPath(std::string_view install_folder, std::string* error = nullptr);
std::string appPathsFilePath();

} // namespace zdm
