// Files the program names itself, written together into one folder as one unit (the pages of
// an HTML report).
//
// Every file of the set is written into a fresh hidden folder beside its target, made for
// this run alone and open to this user alone, so no file of the set is ever written through
// a link, into a device or a pipe, or in place. Once all of them are complete, each commit()
// renames one into the folder; what already stands under its name is treated as for
// OutputFileOptions::own_name (a regular file is replaced, anything else refused). A failure
// before the renames leaves every earlier file as it was; the hidden folder goes with the
// set. A run killed meanwhile leaves only the hidden folder, which the next run of the
// program that writes into the folder removes; one killed while it renames (after seal())
// is completed by that next run, so the folder never keeps a mix of two runs' files.
#pragma once

#include "zdm/output_file.h"

#include <string>
#include <vector>

namespace zdm {

class OutputFileSet {
public:
    // The files go into `folder` (with or without its final "/"); `name` names the set in
    // the hidden folder's name (the report's file name).
    OutputFileSet(std::string folder, const std::string& name);
    ~OutputFileSet(); // removes the hidden folder and what is left in it
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    // Makes the hidden folder; false with the system's reason in `error` (when given).
    bool open(std::string* error = nullptr);
    // A file of the set named `name` (no "/"), to be opened, written, closed and committed
    // as any OutputFile; it must not outlive the set. Its close() does not wait for the disk:
    // seal() waits for every file of the set at once.
    OutputFile file(const std::string& name);
    // Makes the renames of the committed files survive a crash: once, after the last commit.
    void syncFolder() const;

    // Once every file of the set is closed and before the first commit: the files are synced
    // (a file the set made and discarded is passed over) and then marked whole, so a run
    // killed while it renames them is completed by the next run that writes into the folder.
    // False with the system's reason in `error` (when given), a file that is no longer a
    // regular file of the set's folder too.
    bool seal(std::string* error = nullptr);

    const std::string& stagingFolder() const { return staging_; }

private:
    std::string folder_;
    std::string name_;
    std::string staging_;
    std::vector<std::string> names_; // of the files made, to be synced when sealed
};

} // namespace zdm
