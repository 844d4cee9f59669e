// How the records of two models are paired: tables, their columns, indexes and foreign keys,
// by identifier or by name.
#pragma once

#include "zdm/model_diff.h"

#include <string_view>

namespace zdm::diff {

// A table the script writes: one with columns.
inline bool isTable(const Entity* entity) {
    return entity && entity->attribute_count() > 0;
}

// Two names that the server takes for one: equal, or plain identifiers that differ only in
// letter case (servers fold or ignore the case of names they are given unquoted).
bool sameSqlName(std::string_view a, std::string_view b);

// The tables of both models paired, in the new model's order, with their columns.
// `disagreeing` (matching by identifiers) receives the count of new tables whose identifier
// and name point to different old tables.
std::vector<TableMatch> matchTables(const Model& old_model, const Model& new_model, MatchBy by,
                                    int* disagreeing);

} // namespace zdm::diff
