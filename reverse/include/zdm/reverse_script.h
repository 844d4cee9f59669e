// A whole reverse engineering run from an SQL script, as the worker and the dialog perform
// it: parse, sort, resolve, close the log, then build the model on the calling thread.
#pragma once

#include "zdm/model.h"
#include "zdm/model_fill.h"
#include "zdm/profile.h"
#include "zdm/reverse_figures.h"
#include "zdm/schema_tree.h"
#include "zdm/script_parser.h"
#include "zdm/script_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zdm {

struct ScriptRunSummary : ReverseFigures {
    int log_entries = 0;        // statements and keys the log reports
    std::string log_path;       // empty when no log was written (the script could not be opened)
    ModelFill fill;             // what the model kept and left out (fillUpSummary tells the user)
    std::string refusal;        // why the script was not read (empty: it was)
    std::string log_problem;    // why the log beside the script was not written (empty: it was);
                                // its entries are counted all the same
    int log_entries_cut = 0;    // entries left out of the log when it reached its limit
    bool script_cut = false;    // only the first ScriptLimits::script_bytes were read
    std::uint64_t replaced = 0; // characters of the script read as "?"
    std::uint64_t script_limit = 0; // bytes of the script a run reads at most
    // Columns ("table.column") whose type the model's server has no type for: UNKNOWN in the
    // model, to be given one before a script is generated (extended grammar).
    std::vector<std::string> untyped_columns;
    // Columns whose type the server's nearest type narrows (the log says what each loses).
    int narrowed_columns = 0;
};

// The parser reads a script it cannot read as an empty one, so a run checks first: empty when
// the script can be read, else "<path>: <why not>" (it cannot be opened, it is a folder, a
// device or a pipe, it holds binary data; see ScriptSource).
std::string scriptOpenFailure(const std::string& script_path);

// What the user should know of a run from `script_path` beyond its figures, one line each:
// why the script was not read, why no log was written, what the log and the reading left out.
std::vector<std::string> scriptRunNotices(const ScriptRunSummary& summary,
                                          const std::string& script_path);

// The worker's part of a run: parse, sort, resolve, close the log. The tree goes to the
// user-interface thread, which builds the model from it (buildModelFromSchema).
// The extended grammar also maps the column types to the server's types and matches names
// that differ only in letter case, as the servers that fold names do.
std::unique_ptr<SchemaNode> readAndResolveScript(const std::string& script_path,
                                                 std::uint32_t db_server, ScriptRunSummary& summary,
                                                 ScriptGrammar grammar = ScriptGrammar::Extended,
                                                 const ScriptLimits& limits = {});

// The same part on the bytes of a script in memory, at most `byte_limit` of them, the entries
// going to `log` (fuzzing and tests).
std::unique_ptr<SchemaNode> readAndResolveBytes(std::string_view bytes, std::uint32_t db_server,
                                                ScriptGrammar grammar, ReverseLog& log,
                                                std::uint64_t byte_limit);

// Both parts on the calling thread. The model should be empty and carry the DbServer of the run
// (the caller clears it and sets the stamp's server first, as starting a run does).
ScriptRunSummary reverseEngineerScript(Model& model, const std::string& script_path,
                                       std::uint32_t db_server,
                                       ScriptGrammar grammar = ScriptGrammar::Extended,
                                       const ScriptLimits& limits = {});

// The grammar the settings ask for: the strict one when "StrictScriptGrammar" is on, else the
// extended one.
ScriptGrammar scriptGrammarSetting(const ProfileSettings& settings);

} // namespace zdm
