// The multidimensional (star-schema) model generator: one fact table, one table per listed
// name, each dimension's tables joined to the fact table as a chain of relationships.
#pragma once

#include "zdm/model.h"

#include <string>
#include <string_view>
#include <vector>

namespace zdm {

// A dimension groups table names; its name does not reach the model.
struct MultidimDimension {
    std::string name;
    std::vector<std::string> tables;
};

constexpr int MAX_MULTIDIM_DIMENSIONS = 8;
constexpr int MAX_MULTIDIM_TABLES = 8;       // per dimension
constexpr int MAX_MULTIDIM_NAME_LENGTH = 25; // dimension and table names

// The physical name of the fact table the generator makes.
inline constexpr const char* MULTIDIM_FACT_TABLE = "FACT";

// The message that refuses `name` as a new table of the dimension list, or "" when it may be
// added: "Incorrect physical name of table..." for a name that is not a valid physical name,
// "Duplicate physical name of table..." for a name (letter case ignored) already listed in
// any dimension or equal to the fact table's.
std::string checkMultidimTableName(const std::vector<MultidimDimension>& dimensions,
                                   std::string_view name);

// The message that refuses `name` as a new dimension, or "": "Duplicate name of
// dimension..." for a name (letter case ignored) the list already has.
std::string checkMultidimDimensionName(const std::vector<MultidimDimension>& dimensions,
                                       std::string_view name);

// Checks a whole list as if its tables had been added one after the other: the message for
// the first refused table (whose name goes to `refused_table` when given), or "".
std::string checkMultidimDimensions(const std::vector<MultidimDimension>& dimensions,
                                    std::string* refused_table = nullptr);

// Whether the model's stores have room for everything the list generates.
bool multidimModelFits(const Model& model, const std::vector<MultidimDimension>& dimensions);

// Adds the star to the model (normally a new, empty one): the entity FACT, for each table of
// each dimension an entity with the attributes <name>_ID (key) and <name>_NAME and the
// relationship R_<dimension>_<table> (identifying into FACT for a dimension's first table,
// non-identifying into the table before otherwise), and the attribute VALUE of FACT.
// Expects a list that checkMultidimDimensions accepts; it stops early, leaving what was made,
// when a store of the model is full (multidimModelFits tells beforehand).
void generateMultidimModel(Model& model, const std::vector<MultidimDimension>& dimensions);

} // namespace zdm
