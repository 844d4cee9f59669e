// A whole reverse engineering run from an SQL script, as the worker and the dialog perform
// it: parse, sort, resolve, close the log, then build the model on the calling thread.
#pragma once

#include "zdm/model.h"
#include "zdm/model_fill.h"
#include "zdm/reverse_figures.h"
#include "zdm/schema_tree.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zdm {

struct ScriptRunSummary : ReverseFigures {
    int log_entries = 0;  // statements and keys the log reports
    std::string log_path; // empty when no log was written (the script could not be opened)
    ModelFill fill;       // what the model kept and left out (fillUpSummary tells the user)
};

// The worker's part of a run: parse, sort, resolve, close the log. The tree goes to the
// user-interface thread, which builds the model from it (buildModelFromSchema).
std::unique_ptr<SchemaNode> readAndResolveScript(const std::string& script_path,
                                                 std::uint32_t db_server,
                                                 ScriptRunSummary& summary);

// Both parts on the calling thread. The model should be empty and carry the DbServer of the run
// (the caller clears it and sets the stamp's server first, as starting a run does).
ScriptRunSummary reverseEngineerScript(Model& model, const std::string& script_path,
                                       std::uint32_t db_server);

} // namespace zdm
