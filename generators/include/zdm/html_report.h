// The HTML report: a frameset page with the navigation list (left) and the model info, the
// attribute list and one page per table (right), all in the folder of the chosen file.
#pragma once

#include "zdm/model.h"

#include <string>

namespace zdm {

// Writes the frameset page at `path` and, beside it, "rep_left.htm", "rep_info.htm",
// "rep_atr.htm" and "e_<id>.htm" for every entity, then copies "key29x15.gif" from `data_dir`
// into the folder (a failed copy is ignored). Sorts the entity store and the attribute store
// by physical name; that is the report's one change to the model. Every model text is
// escaped for HTML. `model_file` is the model's file name shown as "FILENAME:" (empty for an
// unsaved model).
//
// True when every page was written. False when `path` has no folder part ("/"), or when a
// page cannot be created or written; `error` (when given) says why. The pages replace those
// of an earlier report only after all of them have been written, so a failed run leaves the
// folder's earlier report whole.
bool writeHtmlReport(Model& model, const std::string& path, const std::string& data_dir,
                     const std::string& model_file, std::string* error);
// The same for an unsaved model (empty "FILENAME:").
bool writeHtmlReport(Model& model, const std::string& path, const std::string& data_dir,
                     std::string* error);

} // namespace zdm
