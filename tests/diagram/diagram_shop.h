// The diagram tests' shop (the fixture's `diagramShop()`: customers, orders, order items and
// products, with an identifying and two non-identifying relationships) and a repository helper.
#pragma once

#include "shop_fixture.h"
#include "zdm/model.h"

#include <cstdint>
#include <string>

namespace zdm::test {

struct ShopIds {
    std::int16_t customer = 0, orders = 0, item = 0, product = 0;
    std::int16_t customer_orders = 0, orders_item = 0, product_item = 0;
};

inline std::int16_t addAttribute(Model& model, const char* logical, const char* physical,
                                 const char* type, std::int16_t form, std::int16_t length = 0,
                                 std::int16_t decimals = 0) {
    const std::int16_t id = model.next_attribute_id;
    model.createAttribute({.id = id,
                           .logical_name = logical,
                           .physical_name = physical,
                           .data_type_id = model.catalogue.findDataTypeId(type, form),
                           .length = length,
                           .decimals = decimals});
    return id;
}

// The diagram's shop (diagramShop) and the identifiers of its records.
inline ShopIds buildShopModel(Model& model) {
    buildShop(model, diagramShop());
    const auto table = [&](const char* physical) { return shop_detail::tableId(model, physical); };
    ShopIds ids{table("CUSTOMER"), table("ORDERS"), table("ORDER_ITEM"), table("PRODUCT")};
    const Relationship* customer_orders = model.relationshipAt(0);
    const Relationship* orders_item = model.relationshipAt(1);
    const Relationship* product_item = model.relationshipAt(2);
    ids.customer_orders = customer_orders->id;
    ids.orders_item = orders_item->id;
    ids.product_item = product_item->id;
    return ids;
}

} // namespace zdm::test
