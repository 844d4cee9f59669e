// Small models for the generator tests, built through the model operations, and the
// golden-file helpers.
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <string>

namespace zdm::test {

// The generators' shop (the fixture's `generatorShop`): CUSTOMER, ORDERS and ORDER_LINE joined
// by a non-identifying and an identifying relationship, a keyless table "Order Notes" whose
// names need quoting, an entity without columns, secondary indexes (unique, descending, badly
// named), WD columns and add-in texts.
void buildShopModel(Model& model, std::int32_t server);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Compares `actual` with the golden file tests/data/generators/<name> byte for byte; with the
// environment variable ZDM_UPDATE_GOLDEN set, rewrites the golden file instead.
void expectGolden(const std::string& name, const std::string& actual);

// A fresh, empty folder under the test's temporary folder.
std::string freshFolder(const std::string& name);

} // namespace zdm::test
