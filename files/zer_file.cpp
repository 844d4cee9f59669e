// Saving and loading model files on disk.
#include "zdm/zer_file.h"

#include "zdm/input_file.h"
#include "zdm/output_file.h"

namespace zdm {

namespace {

// No model this program can hold comes near this; a larger file is not a model.
constexpr std::size_t MAX_FILE_SIZE = 128u << 20;

// Builds the text of the message box: "Cannot open ZER file", a blank line, then "- No such file
// or directory." for a missing file.
bool fail(std::string* message, const char* what, const std::string& reason) {
    if (message) *message = std::string(what) + "\n\n- " + reason + ".";
    return false;
}

} // namespace

std::string backupPath(const std::string& path) {
    // "plan.zer" gives "plan.bak". ".zer" has only four characters and "plan.json" has no dot in
    // fourth place from the end; both give an empty path, and replaceFile then keeps no backup.
    if (path.size() > 4 && path[path.size() - 4] == '.')
        return path.substr(0, path.size() - 3) + "bak";
    return {};
}

bool saveModel(Model& model, const std::string& path, std::string* message) {
    model.touchModified();
    std::string error;
    const auto write = [&model](OutputFile& file) {
        writeModelFile(model, [&file](std::string_view bytes) { file.write(bytes); });
    };
    if (!replaceFileWith(path, OutputFileOptions{.backup = backupPath(path)}, write, &error))
        return fail(message, "Cannot save ZER file", error);
    if (message) message->clear();
    return true;
}

bool loadModel(Model& model, const std::string& path, LoadMode mode, std::string* message) {
    std::string bytes, error;
    if (!readInputFile(path, MAX_FILE_SIZE, bytes, &error))
        return fail(message, "Cannot open ZER file", error);
    return readModelBytes(model, bytes, mode, message);
}

} // namespace zdm
