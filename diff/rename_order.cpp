// Ordering renames.
#include "rename_order.h"

#include "zdm/text.h"

#include <algorithm>

namespace zdm::diff {

namespace {

// Puts renames in an order that can be run one at a time. orderedRenames moves each rename whose
// target is free from the pending list to the result, and breaks a cycle with a temporary name. A
// rename never blocks itself, so one that only changes letter case is ready at once.
bool held(const std::vector<Rename>& pending, std::size_t except, const std::string& name) {
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (i != except && equalsIgnoreCase(pending[i].from, name)) return true;
    return false;
}

bool inUse(const std::vector<Rename>& pending, const std::string& name) {
    return std::any_of(pending.begin(), pending.end(), [&](const Rename& r) {
        return equalsIgnoreCase(r.from, name) || equalsIgnoreCase(r.to, name);
    });
}

} // namespace

std::vector<Rename> orderedRenames(std::vector<Rename> renames) {
    std::vector<Rename> ordered;
    int temporary = 0;
    while (!renames.empty()) {
        std::size_t ready = renames.size();
        for (std::size_t i = 0; i < renames.size() && ready == renames.size(); ++i)
            if (!held(renames, i, renames[i].to)) ready = i;
        if (ready < renames.size()) {
            ordered.push_back(renames[ready]);
            renames.erase(renames.begin() + static_cast<std::ptrdiff_t>(ready));
            continue;
        }
        // Every name wanted is held: a cycle. Its first name steps aside.
        std::string aside;
        // The number keeps rising across cycles, and names still pending are passed over.
        do
            aside = "ZDM_RENAME_" + std::to_string(++temporary);
        while (inUse(renames, aside));
        ordered.push_back({renames.front().from, aside});
        // A to B with B to A gives A to ZDM_RENAME_1, B to A, ZDM_RENAME_1 to B.
        renames.front().from = aside;
    }
    return ordered;
}

} // namespace zdm::diff
