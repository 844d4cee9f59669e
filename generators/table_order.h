// The tables of a model with every parent before its children.
#pragma once

#include "zdm/model.h"

#include <vector>

namespace zdm::generators {

struct TableOrder {
    std::vector<const Entity*> tables; // every entity once
    std::vector<const Entity*> cycle;  // those on a cycle of relationships, in store order
};

// Parents first (a relationship of a table to itself does not count), otherwise store order.
// Tables that a cycle of relationships keeps from their place follow the others in store
// order; those on the cycle itself are listed in `cycle`.
TableOrder parentsFirst(const Model& model);

} // namespace zdm::generators
