// The ".zer" model file: a 1000-byte header followed by fixed-width text records with
// CR LF line ends, in code page 1250 exactly as the model holds its texts.
//
// Saving never leaves the user without a good file: the model is written to a temporary
// file in the same folder and synced, then the previous file becomes the ".bak" backup and
// the new file takes its name. Any write, sync or rename failure gives the failure result.
//
// Loading reads the whole file and checks it before the model is touched: a damaged,
// truncated or foreign file is refused with a message naming the line, and the model stays
// exactly as it was.
#pragma once

#include "zdm/model.h"

#include <functional>
#include <string>
#include <string_view>

namespace zdm {

enum class LoadMode {
    Full = 0,           // the whole model
    RepositoryOnly = 1, // the attribute repository only, into a model with an empty repository
};

// The version text written into the header.
inline constexpr const char* ZER_VERSION = "2.21";

// User-facing messages of the model file (the caption of their boxes is "Zorvu Data Modeller").
inline constexpr const char* MSG_LATER_VERSION =
    "Cannot open ZER file\n\n- file has been created by later version of Zorvu Data Modeller.";
inline constexpr const char* MSG_OTHER_SERVER =
    "This version limit -\nYou cannot import attribute repository\nfrom model designed for "
    "different DB server.";
inline constexpr const char* MSG_REPOSITORY_NOT_EMPTY =
    "This version limit -\nYou can import attribute repository\nonly into empty model.";

// Sets the stamp's modified date, then writes the model to `path` (keeping the previous
// file as the ".bak" backup when the path has a three-letter extension). True when the whole
// file reached the disk; otherwise false with the reason in `message` (when given).
bool saveModel(Model& model, const std::string& path, std::string* message);

// Reads `path`. Full mode: on success the model is cleared and then holds exactly the file's
// records. Repository mode: the file's attributes are added to the model's empty repository.
// On failure the model is unchanged and `message` (when given) says why; a file that cannot
// be opened, a later version, a foreign or damaged file (with its line) all have a message.
bool loadModel(Model& model, const std::string& path, LoadMode mode, std::string* message);

// The same two steps on bytes in memory, for tests and fuzzing. modelFileBytes writes the
// model as it stands (it does not touch the modified date).
std::string modelFileBytes(const Model& model);
// The same bytes handed to `sink` piece by piece, in order (saving streams them to the file).
using ModelFileSink = std::function<void(std::string_view bytes)>;
void writeModelFile(const Model& model, const ModelFileSink& sink);
bool readModelBytes(Model& model, std::string_view bytes, LoadMode mode, std::string* message);

// The ".bak" path of a model file: the last three characters replaced by "bak" when the
// path is longer than 4 characters and its fourth character from the end is "."; else empty.
std::string backupPath(const std::string& path);

} // namespace zdm
