// The order of a set of renames, so that no name is taken while another still holds it.
#pragma once

#include <string>
#include <vector>

namespace zdm::diff {

struct Rename {
    std::string from;
    std::string to;
};

// The renames in an order that works one by one: a rename whose new name another still holds
// waits for that one; names that swap or go round go through a temporary name
// ("ZDM_RENAME_1", ...). Names are compared with the letter case aside.
std::vector<Rename> orderedRenames(std::vector<Rename> renames);

} // namespace zdm::diff
