// The settings the program keeps in its settings files, each named once: every reader and
// writer goes through these rows, so a name, a section or a default is never written twice.
#pragma once

#include <array>
#include <string_view>

namespace zdm {

// What a setting holds. A flag is "1" or "0"; a number is a decimal integer; a text is kept
// as written.
enum class SettingType { Flag, Number, Text };

struct Setting {
    std::string_view name;
    std::string_view section;
    SettingType type;
    std::string_view default_value; // the value when the file does not give one
};

namespace settings {

inline constexpr std::string_view kProgramSection = "ZORVUDM_ini";

// The server of a new model, as its code (the number of the server dialog).
inline constexpr Setting kDefaultEngine{"DefaultEngine", kProgramSection, SettingType::Number,
                                        "524288"};
// 1 reads scripts by the strict grammar alone.
inline constexpr Setting kStrictScriptGrammar{"StrictScriptGrammar", kProgramSection,
                                              SettingType::Flag, "0"};
// 0 keeps the grid a reverse engineering run placed the entities on.
inline constexpr Setting kArrangeAfterReverse{"ArrangeAfterReverse", kProgramSection,
                                              SettingType::Flag, "1"};
// How the diagram draws relationships: "classic" or "crowsfoot".
inline constexpr Setting kNotation{"Notation", kProgramSection, SettingType::Text, "classic"};
// How the lines between junctions and boxes run: "straight" or "orthogonal".
inline constexpr Setting kLineStyle{"LineStyle", kProgramSection, SettingType::Text, "straight"};
// The commands that show a generated SQL script and an HTML report.
inline constexpr Setting kViewerSql{"ViewerSQL", kProgramSection, SettingType::Text, "xdg-open"};
inline constexpr Setting kViewerHtm{"ViewerHTM", kProgramSection, SettingType::Text, "xdg-open"};
// Seconds reverse engineering from a database waits for the server to log in, and for each
// answer of the server (0: as long as the ODBC driver waits).
inline constexpr Setting kLoginTimeout{"LoginTimeout", kProgramSection, SettingType::Number, "30"};
inline constexpr Setting kQueryTimeout{"QueryTimeout", kProgramSection, SettingType::Number, "300"};
// The installation folder, written by the installer into app-paths.ini (appPathsFilePath()).
inline constexpr Setting kInstallPath{"Path", "zorvudm", SettingType::Text, ""};

// Every setting, for the tests that check the rows against each other.
inline constexpr std::array kAll = {&kDefaultEngine, &kStrictScriptGrammar, &kArrangeAfterReverse,
                                    &kNotation, &kLineStyle,      &kViewerSql,           &kViewerHtm,
                                    &kLoginTimeout,  &kQueryTimeout,        &kInstallPath};

} // namespace settings

} // namespace zdm
