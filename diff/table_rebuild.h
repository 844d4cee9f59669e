// A table made again with its new definition, for a server that alters little of a table:
// the new table under a name of its own, the rows copied from the old one column by column,
// the old table dropped, the new one renamed, its indexes made.
#pragma once

#include "zdm/model_diff.h"
#include "zdm/sql_statements.h"

#include <string>

namespace zdm::diff {

// The statements, each ended as the dialect ends them, for a point of the script where the
// table and its columns have their new names already; `rename_form` renames the new table
// ({t} to {n}).
std::string rebuildStatements(const TableMatch& match, const generators::SqlStatements& sql,
                              const char* rename_form);

// Whether the changes of the table need it made again on such a server.
bool needsRebuild(const Comparison& comparison, const Entity* new_table, bool allow_drop);

} // namespace zdm::diff
