// The ALTER script of a comparison: the statements that take a database made by the old
// model's script to what the new model's script makes, in the dialect of the server.
//
// The order keeps every statement possible: foreign keys that change or go are dropped
// first, then primary keys and indexes; then the tables are altered (tables that go, renames,
// added columns, type and NULL changes, columns that go), new tables are created, keys and
// indexes added, and foreign keys last.
//
// Statements that may lose data (DROP TABLE, DROP COLUMN, a type that may not hold every old
// value, NOT NULL on a column that may hold NULLs, which every added column does) are written
// as comments after a warning line, unless they are allowed; a statement that needs one left
// out (a primary key on such a column, a foreign key to that key) is left out with it. The
// script's header lists the changes in words.
#pragma once

#include "zdm/model_diff.h"

#include <string>

namespace zdm::diff {

struct AlterOptions {
    bool allow_drop = false; // write the statements that may lose data
    std::string old_label;   // how the header names the two sides ("OLD.zer", a data source)
    std::string new_label;
};

// The whole script with CR LF line ends; empty when the comparison has no changes.
std::string alterScript(const Comparison& comparison, const AlterOptions& options);

// The script written to `path` (completely or not at all); false with the reason in `error`.
bool writeAlterScript(const Comparison& comparison, const AlterOptions& options,
                      const std::string& path, std::string* error);

// The lines of the header that say how the models were matched and what to watch, without
// the comment marks (the command line and the dialog show them too).
std::vector<std::string> matchNotes(const Comparison& comparison);

} // namespace zdm::diff
