// A generated file and the message of its failure.
#include "zdm/generated_file.h"

#include <cerrno>

namespace zdm::generators {

OutputFile generatedFile(std::string path) {
    return OutputFile(std::move(path));
}

// Cases that return bring their own wording; those that break share the last line and differ only
// in its opening words. A target /x/a.sql that fails at the Create step with no reason text gives:
// Cannot create "/x/a.sql": unknown error.
std::string failureMessage(const OutputFile& file) {
    const std::string target = "\"" + file.path() + "\"";
    const char* what = "Cannot write";
    switch (file.failedStep()) {
    case FileStep::None:
        return {};
    case FileStep::Open:
        // The empty path is tested first, since the quoted target would show as a bare pair of
        // quotes.
        if (file.path().empty()) return "No file name given";
        if (file.errorNumber() == EISDIR) return "Cannot write " + target + ": it is a folder";
        break;
    case FileStep::Create:
        if (file.errorNumber() == EACCES || file.errorNumber() == EPERM ||
            file.errorNumber() == EROFS)
            return "Cannot write " + target + ": its folder takes no new file (" + file.reason() +
                   "); an existing file there is left as it was";
        what = "Cannot create";
        break;
    case FileStep::Write:
        break;
    case FileStep::Replace:
        what = "Cannot replace";
        break;
    case FileStep::Refused:
        return "Cannot write " + target + ": " + file.reason();
    }
    const std::string reason = file.reason();
    return std::string(what) + " " + target + ": " + (reason.empty() ? "unknown error" : reason);
}

// The result is always false, so a caller can store the message and fail in one return statement;
// a null error drops the message.
bool reportFailure(const OutputFile& file, std::string* error) {
    if (error) *error = failureMessage(file);
    return false;
}

} // namespace zdm::generators
