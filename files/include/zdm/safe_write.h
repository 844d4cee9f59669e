// Replacing a file on disk so that a failure never loses the previous contents.
#pragma once

#include <string>
#include <string_view>

namespace zdm {

// Writes `bytes` as the new contents of `path`. A regular file (or a new one) is written to
// a temporary file in the same folder, synced and then renamed over `path`; with a
// non-empty `backup` the previous file is kept under that name first. A path that names a
// device or a pipe is written directly. True only when every byte reached the file; on
// failure `path` still holds its previous contents (or the backup does), the temporary file
// is removed and `error` (when given) holds the reason.
bool replaceFile(const std::string& path, std::string_view bytes, const std::string& backup,
                 std::string* error);

// The whole file, at most `max_size` bytes; false with the reason in `error` when it cannot
// be read or is larger.
bool readWholeFile(const std::string& path, std::size_t max_size, std::string& bytes,
                   std::string* error);

} // namespace zdm
