// A small shop model built in code for the diagram tests: customers, orders, order items
// and products, with an identifying and two non-identifying relationships.
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <string>

namespace zdm::test {

// Builds the shop model in code and returns the ids of its entities and relationships, so that
// callers look them up by id and not by position. buildShopModel works in three stages that must
// keep their order: attributes go into the model first, entities then take them as rows, and
// relationships finally join entities whose keys are already in place. An id of 0 means the field
// has not been filled yet.
struct ShopIds {
    std::int16_t customer = 0, orders = 0, item = 0, product = 0;
    std::int16_t customer_orders = 0, orders_item = 0, product_item = 0;
};

// Adds an attribute under the model's next free id and returns that id. In the calls below form 0
// goes with no length, 1 with a length and 2 with length and decimals, as in DECIMAL with 8 and 2.
inline std::int16_t addAttribute(Model& model, const char* logical, const char* physical,
                                 const char* type, std::int16_t form, std::int16_t length = 0,
                                 std::int16_t decimals = 0) {
    // Read before createAttribute is called, because the id is both an argument of that call and
    // the result.
    const std::int16_t id = model.next_attribute_id;
    model.createAttribute(id, 0, logical, physical, model.catalogue.findDataTypeId(type, form),
                          length, decimals, "");
    return id;
}

inline ShopIds buildShopModel(Model& model) {
    ShopIds ids;
    const auto cust_no = addAttribute(model, "Customer number", "CUST_NO", "CHAR", 1, 10);
    const auto name = addAttribute(model, "Customer name", "NAME", "VARCHAR", 1, 40);
    const auto city = addAttribute(model, "City", "CITY", "VARCHAR", 1, 30);
    const auto order_no = addAttribute(model, "Order number", "ORDER_NO", "INTEGER", 0);
    const auto order_date = addAttribute(model, "Order date", "ORDER_DATE", "DATE", 0);
    const auto item_no = addAttribute(model, "Item number", "ITEM_NO", "INTEGER", 0);
    const auto qty = addAttribute(model, "Quantity", "QTY", "INTEGER", 0);
    const auto prod_no = addAttribute(model, "Product number", "PROD_NO", "INTEGER", 0);
    const auto price = addAttribute(model, "Price", "PRICE", "DECIMAL", 2, 8, 2);

    // The one entity with a description; the empty ones let a test see what the diagram shows in
    // its place.
    Entity* customer =
        model.createEntity(10001, "Customer", "CUSTOMER", 40, 200, "People who buy.");
    model.addEntityAttribute(customer, cust_no, PK | NN, 0, 0);
    model.addEntityAttribute(customer, name, NN, 0, 0);
    model.addEntityAttribute(customer, city, 0, 0, 0);
    Entity* orders = model.createEntity(10002, "Order", "ORDERS", 360, 200, "");
    model.addEntityAttribute(orders, order_no, PK | NN, 0, 0);
    model.addEntityAttribute(orders, order_date, NN, 0, 0);
    Entity* item = model.createEntity(10003, "Order item", "ORDER_ITEM", 360, 420, "");
    model.addEntityAttribute(item, item_no, PK | NN, 0, 0);
    model.addEntityAttribute(item, qty, NN, 0, 0);
    Entity* product = model.createEntity(10004, "Product", "PRODUCT", 40, 420, "");
    model.addEntityAttribute(product, prod_no, PK | NN, 0, 0);
    model.addEntityAttribute(product, price, 0, 0, 0);
    // Assigns the whole struct, which puts the three relationship ids back to 0, so it has to come
    // before they are filled in.
    ids = {customer->id, orders->id, item->id, product->id};

    ids.customer_orders = model.next_relationship_id;
    // The one relationship given a junction position; the other two leave the diagram to place
    // theirs.
    model.createRelationship({.id = ids.customer_orders,
                              .parent_id = ids.customer,
                              .child_id = ids.orders,
                              .x = 250,
                              .y = 240});
    ids.orders_item = model.next_relationship_id;
    // Being identifying, it brings ORDER_NO into ORDER_ITEM as part of the key.
    model.createRelationship(
        {.id = ids.orders_item, .parent_id = ids.orders, .child_id = ids.item, .identifying = 1});
    ids.product_item = model.next_relationship_id;
    // Not identifying, so PROD_NO arrives in ORDER_ITEM as a plain foreign key, after QTY.
    model.createRelationship({.id = ids.product_item,
                              .parent_id = ids.product,
                              .child_id = ids.item,
                              .nulls_allowed = 1});
    model.setProject("Shop");
    model.setVersion("1.0");
    model.setAuthor("Ann Author");
    model.setCompany("Shop Ltd");
    return ids;
}

} // namespace zdm::test
