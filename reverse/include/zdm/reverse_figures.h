// The figures every reverse engineering run reports, from a script or from a database.
#pragma once

#include "zdm/model.h"

#include <string>

namespace zdm {

// What a reverse engineering run put into the model, counted the same way for every source.
struct ReverseFigures {
    int tables = 0;     // entities in the model
    int attributes = 0; // repository attributes
    int relationships = 0;
    int indexes = 0; // indexes that have columns, as the model file counts them
};
ReverseFigures reverseFigures(const Model& model);

// "7 tables, 13 attributes, 3 relationships, 9 indexes"
std::string reverseFiguresText(const ReverseFigures& figures);

} // namespace zdm
