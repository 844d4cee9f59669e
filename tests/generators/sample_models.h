// The models of the generator tests, and the golden-file helpers.
#pragma once

#include "golden_files.h"
#include "shop_fixture.h"
#include "zdm/model.h"

#include <cstdint>

namespace zdm::test {

// The generators' shop (the fixture's `generatorShop`): CUSTOMER, ORDERS and ORDER_LINE joined
// by a non-identifying and an identifying relationship, a keyless table "Order Notes" whose
// names need quoting, an entity without columns, secondary indexes (unique, descending, badly
// named), WD columns and add-in texts.
inline void buildShopModel(Model& model, std::int32_t server) {
    buildShop(model, generatorShop(server));
}

} // namespace zdm::test
