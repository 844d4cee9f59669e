// Models for the comparison tests: the shop of the generator tests as the old model, and the
// edits that make new models of it.
#pragma once

#include "golden_files.h"
#include "shop_fixture.h"

#include "zdm/model_diff.h"

#include <functional>
#include <string>
#include <vector>

namespace zdm::test {

inline constexpr std::int16_t INTEGER = 22, VARCHAR_N = 49, DECIMAL_NP = 15, DATE = 10;

using Edit = std::function<void(Model&)>;

// The shop model of `server`, and the same with `edit` applied.
struct ModelPair {
    Model old_model;
    Model new_model;
    ModelPair(std::int32_t server, const Edit& edit);
};

// Every kind of change at once: renames, added, retyped, NULL-changed and dropped columns,
// a dropped and a new table, a key, indexes and foreign keys changed.
void editEverything(Model& model);

// The changes in words, one per change.
std::vector<std::string> changeTexts(const diff::Comparison& comparison);

// Edits of the tests.
Entity* table(Model& model, const char* physical_name);
int columnPosition(const Entity* entity, std::int16_t attribute_id);
void deleteTable(Model& model, const char* physical_name);

} // namespace zdm::test
