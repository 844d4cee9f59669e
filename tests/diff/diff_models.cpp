// Models for the comparison tests.
#include "diff_models.h"

#include <gtest/gtest.h>

namespace zdm::test {

ModelPair::ModelPair(std::int32_t server, const Edit& edit) {
    // Built twice from the same description, so the two models have equal identifiers but share no
    // objects, and an edit of the new one cannot reach the old one.
    buildShop(old_model, generatorShop(server));
    buildShop(new_model, generatorShop(server));
    // A default-made Edit holds no function, and calling it would throw; such a pair stays equal.
    if (edit) edit(new_model);
}

// Compares the name exactly, letter case included, and returns the first match. After a rename a
// table is found by its new name. A name not found fails the test and gives null.
Entity* table(Model& model, const char* physical_name) {
    for (int e = 0; e < model.entityCount(); ++e)
        if (model.entityAt(e)->physical_name == physical_name) return model.entityAt(e);
    ADD_FAILURE() << "no table " << physical_name;
    return nullptr;
}

// Positions move when columns are added or removed, so look one up right before using it.
int columnPosition(const Entity* entity, std::int16_t attribute_id) {
    for (int c = 0; c < entity->attribute_count(); ++c)
        if (entity->attributeAt(c)->attribute_id == attribute_id) return c;
    ADD_FAILURE() << "no column of attribute " << attribute_id;
    return -1;
}

void deleteTable(Model& model, const char* physical_name) {
    Entity* entity = table(model, physical_name);
    // The relationships go first, while the entity they hang on still exists.
    model.detachRelationships(entity);
    model.destroyEntity(entity);
}

void editEverything(Model& model) {
    // Looked up before anything is renamed; the pointers stay good when ORDERS becomes PURCHASE.
    Entity* customer = table(model, "CUSTOMER");
    Entity* orders = table(model, "ORDERS");
    Entity* line = table(model, "ORDER_LINE");
    model.setPhysicalName(orders, "PURCHASE");
    Attribute* note = model.findAttribute(3);
    model.updateAttribute(note, note->logical_name, "REMARKS",
                          {.data_type_id = VARCHAR_N, .length = 200}, "");
    model.setDataType(model.findAttribute(2), {.data_type_id = VARCHAR_N, .length = 60}); // wider
    // From DECIMAL (8,2) to (6,2): the digits before the point go from 6 to 4, so stored values
    // may no longer fit.
    model.setDataType(model.findAttribute(7),
                      {.data_type_id = DECIMAL_NP, .length = 6, .decimals = 2}); // narrower
    model.setEntityAttributeFlagsAt(orders, columnPosition(orders, 5), WD);
    // The flags are replaced as a whole, so NN is named again wherever the column is to be NOT
    // NULL.
    model.setEntityAttributeFlagsAt(customer, columnPosition(customer, 3), NN | WD);
    model.createAttribute({.id = 20,
                           .logical_name = "E-mail",
                           .physical_name = "EMAIL",
                           .data_type_id = VARCHAR_N,
                           .length = 80});
    model.addEntityAttribute(customer, 20, NN, 0, 0);
    deleteTable(model, "Order Notes");
    // A key column more, not null in rows that exist: the key needs the NOT NULL.
    model.createAttribute({.id = 21,
                           .logical_name = "Line kind",
                           .physical_name = "LINE_KIND",
                           .data_type_id = INTEGER});
    model.addEntityAttribute(line, 21, PK | NN, 0, 0);
    model.createAttribute({.id = 22,
                           .logical_name = "Shipment id",
                           .physical_name = "SHIP_ID",
                           .data_type_id = INTEGER});
    Entity* shipment = model.createEntity(10010, "Shipment", "SHIPMENT", 20, 300, "");
    model.addEntityAttribute(shipment, 22, PK | NN, 0, 0);
    model.createRelationship({.id = 10,
                              .parent_id = orders->id,
                              .child_id = shipment->id,
                              .nulls_allowed = 1,
                              .name = "FK_SHIPMENT_PURCHASE"});
    // Picks the index by name, leaving the customer's key index as it is.
    for (Index* index : model.indexesOf(customer))
        if (index->name == "IX_CUST_NAME") Model::setIndexFlags(index, INDEX_UNIQUE);
    Index* email = model.createIndex(40, "IX_EMAIL", customer->id, 0);
    // Column 20 is the EMAIL attribute added to the customer above, so this index has to be made
    // after it.
    Model::addIndexColumn(email, 20, 0);
}

std::vector<std::string> changeTexts(const diff::Comparison& comparison) {
    std::vector<std::string> texts;
    // Keeps the order of the comparison, and marks the destructive changes with a suffix the tests
    // compare as part of the text.
    for (const diff::Change& change : comparison.changes)
        texts.push_back(diff::changeText(comparison, change) +
                        (change.destructive ? " [may lose data]" : ""));
    return texts;
}

} // namespace zdm::test
