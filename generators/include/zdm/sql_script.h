// The SQL script generator: the model as a DDL script in the dialect of its database server.
#pragma once

#include "zdm/model.h"

#include <string>
#include <vector>

namespace zdm {

// Writes the script for the model's server (the stamp's db_server): the begin add-in text,
// one CREATE TABLE per entity with columns, with its primary key and primary-key index, the
// foreign keys of the relationships, the secondary indexes and the end add-in text, with CR LF
// line ends. Names that are not valid identifiers or are reserved words of the server are
// quoted in the dialect's way. What the script's header reports (a cycle of foreign keys, a
// foreign key left out) goes into `notes` too, one line each, when given.
//
// True when the whole file was written. On failure (the file cannot be created, a write,
// flush or close fails) the result is false, `error` (when given) says why, and a file that
// existed at `path` keeps its previous content. The model is not changed.
bool writeSqlScript(const Model& model, const std::string& path, std::string* error,
                    std::vector<std::string>* notes = nullptr);

} // namespace zdm
