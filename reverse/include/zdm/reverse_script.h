// A whole reverse engineering run from an SQL script, as the worker and the dialog perform
// it: parse, sort, resolve, close the log, then build the model on the calling thread.
#pragma once

#include "zdm/model.h"
#include "zdm/model_fill.h"
#include "zdm/reverse_figures.h"
#include "zdm/schema_tree.h"
#include "zdm/script_parser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zdm {

struct ScriptRunSummary : ReverseFigures {
    int log_entries = 0;  // statements and keys the log reports
    std::string log_path; // empty when no log was written (the script could not be opened)
    ModelFill fill;       // what the model kept and left out (fillUpSummary tells the user)
};

// The parser reads a script it cannot open as an empty one, so a run checks first: empty when
// the script can be read, else "<path>: cannot open the script: <reason>".
std::string scriptOpenFailure(const std::string& script_path);

// The worker's part of a run: parse, sort, resolve, close the log. The tree goes to the
// user-interface thread, which builds the model from it (buildModelFromSchema).
// The extended grammar also maps the column types to the server's types and matches names
// that differ only in letter case, as the servers that fold names do.
std::unique_ptr<SchemaNode> readAndResolveScript(const std::string& script_path,
                                                 std::uint32_t db_server, ScriptRunSummary& summary,
                                                 ScriptGrammar grammar = ScriptGrammar::Extended);

// Both parts on the calling thread. The model should be empty and carry the DbServer of the run
// (the caller clears it and sets the stamp's server first, as starting a run does).
ScriptRunSummary reverseEngineerScript(Model& model, const std::string& script_path,
                                       std::uint32_t db_server,
                                       ScriptGrammar grammar = ScriptGrammar::Extended);

// The grammar the profile asks for: "StrictScriptGrammar" of section "ZORVUDM_ini", 1 for
// the strict grammar, anything else (or nothing) for the extended one.
ScriptGrammar scriptGrammarSetting(std::string_view value);

} // namespace zdm
