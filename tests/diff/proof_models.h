// Random pairs of models for the proofs on real servers: a random model built through the
// editor, then a random series of edits through the editor (tables and columns created,
// renamed, retyped, NULL and key changes, foreign keys and indexes), on a copy read from the
// old model's file bytes, so identifiers stay as the modeller keeps them.
//
// Rows follow one rule that every key, unique index and foreign key allows: row i holds the
// value i in every column (as text "v<i>", as a date 2020-01-0<i>), so a parent's row i is
// there for every child's row i.
#pragma once

#include "zdm/model.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zdm::test {

struct ProofPair {
    std::unique_ptr<Model> old_model = std::make_unique<Model>();
    std::unique_ptr<Model> new_model = std::make_unique<Model>();
    std::vector<std::string> edits; // what was done, for the failure message
};

// A pair for `server`: destructive edits (tables, columns and foreign keys deleted, NOT NULL
// set, types narrowed) only when `allow_drop`.
ProofPair randomPair(std::int32_t server, unsigned seed, bool allow_drop);

// The INSERT statements of rows 1 .. `rows` of every table of the model, parents first,
// one statement a line, ended by ";".
std::vector<std::string> insertStatements(const Model& model, int rows);

} // namespace zdm::test
