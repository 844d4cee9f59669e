// The installation directory: the installer's entry, or a folder beside the program.
#include "zdm/profile.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm {

namespace {

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// counts as no folder.
bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

} // namespace

std::string appPathsFilePath() {
    return configFolder() + "/app-paths.ini";
}

std::string executablePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string readAppPath(std::string_view executable_path) {
    // A non-empty entry is taken without checking that the folder exists; the search beside the
    // program runs only when there is none.
    const std::string entry = ProfileSettings(appPathsFilePath()).read(settings::kInstallPath);
    if (!entry.empty()) return withSlash(entry);
    return installFolderBeside(executable_path);
}

// A program path without "/" names no folder to start from and gives an empty result. The
// candidates are tried in order, so an installed share folder wins over the others.
std::string installFolderBeside(std::string_view executable_path) {
    const std::string program(executable_path);
    const auto slash = program.find_last_of('/');
    if (slash == std::string::npos) return {};
    const std::string bin = program.substr(0, slash);
    for (const std::string& candidate :
         {bin + "/../share/zorvudm", bin + "/../resources", bin + "/resources"})
        if (isFolder(candidate)) return withSlash(candidate);
    return {};
}

bool writeAppPath(std::string_view install_folder, std::string* error) {
    return ProfileSettings(appPathsFilePath()).write(settings::kInstallPath, install_folder, error);
}

} // namespace zdm
