// Files written together into one folder as one unit (POSIX).
#include "zdm/output_file_set.h"

#include "zdm/temporary_file.h"

#include <cerrno>
#include <cstring>

namespace zdm {

// Gathers the files of one run in a staging folder, so that they can be completed together before
// they replace their targets. open() comes before file(), which hands the staging path to each
// OutputFile; once these are written and closed, seal() comes before their commits, and
// syncFolder() after them. The destructor removes the staging folder.
OutputFileSet::OutputFileSet(std::string folder, const std::string& name)
    : folder_(std::move(folder)), name_(name) {
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    if (folder_.empty()) folder_ = ".";
}

OutputFileSet::~OutputFileSet() {
    if (!staging_.empty()) platform::removeStagingFolder(staging_);
}

bool OutputFileSet::open(std::string* error) {
    platform::removeStaleTemporaries(folder_);
    if (platform::makeStagingFolder(folder_, name_, staging_)) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

bool OutputFileSet::seal(std::string* error) {
    // The order matters: a later run may finish a sealed folder, so the bytes must be on the disk
    // before the mark is.
    if (platform::syncStagedFiles(staging_, names_) && platform::sealStagingFolder(staging_))
        return true;
    if (error) *error = std::strerror(errno);
    return false;
}

OutputFile OutputFileSet::file(const std::string& name) {
    const std::string target = folder_ == "/" ? "/" + name : folder_ + "/" + name;
    names_.push_back(name);
    return OutputFile(target, OutputFileOptions{.own_name = true,
                                                .staging_folder = staging_,
                                                .sync_folder = false,
                                                .sync_on_close = false});
}

void OutputFileSet::syncFolder() const {
    platform::syncFolder(folder_);
}

} // namespace zdm
