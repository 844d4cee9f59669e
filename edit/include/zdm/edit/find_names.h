// Finding tables and columns by a part of their names, for the window's Find: the matches in
// the order the model keeps its tables, each table before its matching columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zdm {

class Model;

struct NameMatch {
    std::int16_t entity_id = 0;
    int column = -1;  // the column's position in the entity; -1 for the table itself
    std::string text; // "TABLE" or "TABLE.COLUMN" in the names of the view (CP1250)
};

// Every table and column whose name holds `part` (ASCII letters fold, other bytes compare as
// they are): physical names, or logical names when `logical`. An empty part finds nothing;
// at most `limit` matches are given.
std::vector<NameMatch> findNames(const Model& model, std::string_view part, bool logical,
                                 std::size_t limit = 1000);

} // namespace zdm
