// The repository text export: one line per repository attribute with its physical name, its
// data type and the tables that use it.
#pragma once

#include "zdm/model.h"

#include <string>

namespace zdm {

// Writes the export with CR LF line ends. Sorts the attribute store by physical name (the
// export's one change to the model), after the file was created.
//
// True when the whole file was written. On failure the result is false, `error` (when given)
// says why, and a file that existed at `path` keeps its previous content.
bool writeTextExport(Model& model, const std::string& path, std::string* error);

} // namespace zdm
