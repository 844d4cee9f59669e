// The temporary files of OutputFile: made in the target's folder, unnamed while they are
// written where the file system allows it, named only for the moment before they replace the
// target. A named one carries the process and the machine that made it, so that a later run
// can recognise and remove what a killed run left behind.
#pragma once

#include <string>
#include <vector>

namespace zdm::platform {

// The name of a temporary file for `target` made by process `pid` of this machine, with the
// random part `random` (6 characters): ".<target>~zdm<pid>@<host>.<random>.tmp".
std::string temporaryFileName(const std::string& target, long pid, const std::string& random);

// An unnamed file in `folder` open for writing (O_TMPFILE), or -1 with errno set. EOPNOTSUPP
// (or EISDIR, EINVAL) tells that the file system has no unnamed files.
int openUnnamedFile(const std::string& folder);

// Makes the names given in `folder` (renames into it) survive a crash.
void syncFolder(const std::string& folder);

// True when errno after openUnnamedFile means "no unnamed files here": a named temporary file
// is then the way.
bool unnamedFilesUnsupported(int error_number);

// A new named temporary file for `target` in `folder`; its name goes to `name`. -1 with errno
// set when none can be made.
int openNamedTemporary(const std::string& folder, const std::string& target, std::string& name);

// Gives the unnamed file open on `fd` a temporary name beside `target`; the name goes to
// `name`. False with errno set.
bool nameUnnamedFile(int fd, const std::string& folder, const std::string& target,
                     std::string& name);

// Makes a new folder for the files of one run in `folder`, named like a temporary file for
// `target` and open to this user alone; its path goes to `name`. False with errno set.
bool makeStagingFolder(const std::string& folder, const std::string& target, std::string& name);

// Removes a staging folder with everything in it (its files only: it holds no folders).
void removeStagingFolder(const std::string& path);

// Syncs the files `names` of the staging folder `path` once all are written, a few at once
// on threads of their own for many files, so that the disk takes them together rather than
// one wait each. A name that is no longer there (a file discarded) is passed over. False with
// errno set, also for a name that stands for a symbolic link or for anything that cannot be
// synced.
bool syncStagedFiles(const std::string& path, const std::vector<std::string>& names);

// Marks the staging folder complete: every file in it is whole, and they are about to be
// renamed into its folder. A run killed from then on is completed by the next run that writes
// into the folder, which renames the rest of the files into place. False with errno set.
bool sealStagingFolder(const std::string& path);

// Whether `file_name` (no folder) is a temporary file of this program made on this machine by
// a process that has ended.
bool isStaleTemporary(const std::string& file_name);

// Removes the stale temporary files and staging folders of this program from `folder` (the
// user's own only), once per folder and process. The files of a sealed staging folder are
// first renamed into `folder`, where what stands under their names is a regular file of one
// name or nothing.
void removeStaleTemporaries(const std::string& folder);

} // namespace zdm::platform
