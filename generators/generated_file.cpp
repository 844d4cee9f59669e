// A generated file and the message of its failure.
#include "generated_file.h"

#include <cerrno>

namespace zdm::generators {

OutputFile generatedFile(std::string path) {
    return OutputFile(std::move(path), {.direct_when_folder_refuses = true});
}

std::string failureMessage(const OutputFile& file) {
    const std::string target = "\"" + file.path() + "\"";
    const char* what = "Cannot write";
    switch (file.failedStep()) {
    case FileStep::None:
        return {};
    case FileStep::Open:
        if (file.path().empty()) return "No file name given";
        if (file.errorNumber() == EISDIR) return "Cannot write " + target + ": it is a folder";
        break;
    case FileStep::Create:
        what = "Cannot create";
        break;
    case FileStep::Write:
        break;
    case FileStep::Replace:
        what = "Cannot replace";
        break;
    }
    const std::string reason = file.reason();
    return std::string(what) + " " + target + ": " + (reason.empty() ? "unknown error" : reason);
}

bool reportFailure(const OutputFile& file, std::string* error) {
    if (error) *error = failureMessage(file);
    return false;
}

} // namespace zdm::generators
