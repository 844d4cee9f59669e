// The figures of the model statistics, with the labels they are shown under: the statistics
// dialog, the HTML report and `zdm stats` list the same five.
#pragma once

#include <array>

namespace zdm {

class Model;

struct ModelFigure {
    const char* label; // "Number of tables"
    int value;
};

// Attributes in the repository, used attributes, tables, relationships, and indexes with at
// least one column (primary-key indexes included), in that order.
std::array<ModelFigure, 5> modelStatistics(const Model& model);

} // namespace zdm
