// Reading and writing the INI settings file.
#include "zdm/input_file.h"
#include "zdm/output_file.h"
#include "zdm/profile.h"
#include "zdm/text.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace zdm {

namespace {

// Keeps settings as "key=value" lines under "[section]" headers, with no copy held in memory. A
// lookup reads the file again and takes the first match; a change reads the lines, alters or adds
// one, and replaces the file as a whole. The calls that take a Setting row end in getString() and
// setString(), so flags and numbers are only text with a check or a conversion around it.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string parent = folderOf(folder);
    // Parents are made first, up to the nearest folder that exists. "/" and "." are their own
    // parents, and the comparison keeps them from recursing for ever.
    if (parent != folder && !makeFolders(parent)) return false;
    // EEXIST is accepted because another process may make the folder between the stat above and
    // this call.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// No settings file the program writes comes near this.
constexpr std::uint64_t MAX_PROFILE_SIZE = 1u << 20;

bool readLines(const std::string& path, std::vector<std::string>& lines,
               std::string* problem = nullptr) {
    std::string bytes;
    if (!readInputFile(path, MAX_PROFILE_SIZE, bytes, problem)) return false;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" gives two lines, and so does "a\r\nb".
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// "[name]" -> name; false for any other line.
bool sectionHeader(std::string_view line, std::string_view& name) {
    line = trimmed(line);
    // The size test also protects front() and back() from an empty line. "[]" passes and gives an
    // empty name.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    name = trimmed(line.substr(1, line.size() - 2));
    return true;
}

// "key=value" -> key and value; false for comments and other lines.
bool keyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return false;
    // The first "=" divides the line, so a value may hold more of them: "k=a=b" gives the key "k"
    // and the value "a=b". "k=" gives an empty value, which counts as given.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = trimmed(line.substr(0, equals));
    value = trimmed(line.substr(equals + 1));
    return !key.empty();
}

bool writeWhole(const std::string& path, const std::string& content, std::string* error) {
    // Only a regular file is ever replaced (never a device or a folder); a symbolic link is
    // written through to the file it names. A new settings file is the user's alone.
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (error) *error = "not a regular file";
        return false;
    }
    if (!makeFolders(folderOf(path))) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return replaceFile(path, content, OutputFileOptions{.new_file_mode = 0600}, error);
}

} // namespace

std::string configFolder() {
    const std::string redirected = environment("ZORVUDM_CONFIG");
    // The variable names the settings file itself, so "/x/my.ini" makes "/x" the folder.
    if (!redirected.empty()) return folderOf(redirected);
    const std::string xdg = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/zorvudm";
    const std::string home = environment("HOME");
    return (home.empty() ? std::string(".") : home) + "/.config/zorvudm";
}

std::string profileFilePath() {
    const std::string redirected = environment("ZORVUDM_CONFIG");
    if (!redirected.empty()) return redirected;
    return configFolder() + "/zorvudm.ini";
}

ProfileSettings::ProfileSettings() : path_(profileFilePath()) {}
ProfileSettings::ProfileSettings(std::string path) : path_(std::move(path)) {}

std::string ProfileSettings::readProblem() const {
    std::vector<std::string> lines;
    std::string problem;
    struct stat info {};
    // A file that does not exist is no problem to report: the defaults simply apply.
    if (::stat(path_.c_str(), &info) != 0 && errno == ENOENT) return {};
    if (readLines(path_, lines, &problem)) return {};
    return problem;
}

std::string ProfileSettings::getString(std::string_view section, std::string_view key,
                                       std::string_view def) const {
    std::vector<std::string> lines;
    // A file that cannot be read gives the default silently here; readProblem() is the way to
    // learn why.
    if (!readLines(path_, lines)) return std::string(def);
    bool inside = false;
    for (const std::string& line : lines) {
        std::string_view name, k, v;
        if (sectionHeader(line, name)) {
            // Every header sets this anew, so a section that appears twice is searched in both
            // places, and the first matching key wins.
            inside = equalsIgnoreCase(name, section);
        } else if (inside && keyLine(line, k, v) && equalsIgnoreCase(k, key)) {
            return std::string(v);
        }
    }
    return std::string(def);
}

bool ProfileSettings::setString(std::string_view section, std::string_view key,
                                std::string_view value, std::string* error) const {
    const auto hasBreak = [](std::string_view t) {
        return t.find_first_of("\r\n") != std::string_view::npos;
    };
    // Such text would not read back as it was given: the key "a=b" with the value "c" would return
    // as the key "a" with the value "b=c", and a line break would start another line.
    if (trimmed(section).empty() || trimmed(key).empty() || hasBreak(section) || hasBreak(key) ||
        hasBreak(value) || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos) {
        if (error) *error = "the text cannot be kept in a settings file";
        return false;
    }

    std::vector<std::string> lines;
    struct stat info {};
    // An existing file that cannot be read stops the change. Going on with no lines would replace
    // the file and lose its other settings.
    if (stat(path_.c_str(), &info) == 0 && !readLines(path_, lines, error)) return false;

    const std::string entry = std::string(trimmed(key)) + "=" + std::string(trimmed(value));
    int section_line = -1, key_line = -1, section_end = -1;
    bool inside = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string_view name, k, v;
        if (sectionHeader(lines[i], name)) {
            // The search ends at the next header. If the key stands only in a later section of the
            // same name, a new line goes into the first one, where getString() finds it first.
            if (inside) break;
            inside = equalsIgnoreCase(name, section);
            if (inside) section_line = section_end = i;
        } else if (inside) {
            // This marks the last line of the section that is not blank, so a new key goes before
            // the blank lines that separate it from the next header. For "[A]", "x=1", "", "[B]"
            // it is 1, and the key is inserted at index 2.
            if (!trimmed(lines[i]).empty()) section_end = i;
            if (keyLine(lines[i], k, v) && equalsIgnoreCase(k, key)) {
                key_line = i;
                break;
            }
        }
    }
    if (key_line >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and case.
        lines[key_line] = entry;
    } else if (section_line >= 0) {
        lines.insert(lines.begin() + section_end + 1, entry);
    } else {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(trimmed(section)) + "]");
        lines.push_back(entry);
    }
    std::string content;
    // Each line ends in "\n" alone, so a file with "\r\n" endings is converted by its first
    // change.
    for (const std::string& line : lines)
        content += line + "\n";
    return writeWhole(path_, content, error);
}

std::string profileReadNotice() {
    const ProfileSettings settings;
    const std::string problem = settings.readProblem();
    if (problem.empty()) return {};
    return settings.path() + ": the settings are not read: " + problem + "; the defaults hold";
}

std::string ProfileSettings::read(const Setting& setting) const {
    return getString(setting.section, setting.name, setting.default_value);
}

bool ProfileSettings::readFlag(const Setting& setting) const {
    const std::string value = read(setting);
    // Only the exact texts count: "yes" or an empty value falls back to the default of the row.
    if (value == "1" || value == "0") return value == "1";
    return setting.default_value == "1";
}

std::int64_t ProfileSettings::readNumber(const Setting& setting) const {
    const auto number = [](std::string_view text, std::int64_t& value) {
        const char* end = text.data() + text.size();
        // std::from_chars takes no leading plus sign, so it is stepped over.
        const char* start = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
        const auto [stop, failure] = std::from_chars(start, end, value);
        // The whole text must be a number in range: "30s" stops before the end and is refused, and
        // the row's default is tried instead.
        return start != end && failure == std::errc() && stop == end;
    };
    std::int64_t value = 0;
    if (number(read(setting), value)) return value;
    // A row whose default is no number either, such as the empty one of kInstallPath, gives 0.
    return number(setting.default_value, value) ? value : 0;
}

bool ProfileSettings::write(const Setting& setting, std::string_view value,
                            std::string* error) const {
    return setString(setting.section, setting.name, value, error);
}

bool ProfileSettings::writeFlag(const Setting& setting, bool on, std::string* error) const {
    return write(setting, on ? "1" : "0", error);
}

bool ProfileSettings::writeNumber(const Setting& setting, std::int64_t value,
                                  std::string* error) const {
    return write(setting, std::to_string(value), error);
}

DefaultServerReader defaultServerReader() {
    return defaultServerReader(ProfileSettings());
}

DefaultServerReader defaultServerReader(const ProfileSettings& settings) {
    // The path is captured by value, so the reader may outlive `settings`. It opens the file on
    // each call and so sees later changes; the text is returned without a check that it is a
    // number.
    return
        [path = settings.path()] { return ProfileSettings(path).read(settings::kDefaultEngine); };
}

} // namespace zdm
