// A generated file (SQL script, report page, text export) and the message of its failure.
#pragma once

#include "zdm/output_file.h"

#include <string>

namespace zdm::generators {

// The file at `path`, written completely or not at all. A folder that takes no new file is
// refused even when the file in it may be written, since writing it in place could leave it
// half written.
OutputFile generatedFile(std::string path);

// The message of a failed file: "Cannot write "PATH": No space left on device" (or "Cannot
// create", "Cannot replace"), "Cannot write "PATH": it is a folder", "Cannot write "PATH":
// its folder takes no new file (Permission denied); ...", "No file name given".
std::string failureMessage(const OutputFile& file);

// Puts the message of a failed file into the caller's error text (when given); false.
bool reportFailure(const OutputFile& file, std::string* error);

} // namespace zdm::generators
