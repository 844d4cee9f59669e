// The sample model examples/shop.zer: a small shop built through the model operations.
// Run with ZDM_UPDATE_EXAMPLES=1 to write the file after a deliberate change.
#include "zdm/zer_file.h"

#include "model_compare.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zdm;
using namespace zdm::test;

namespace {

struct Column {
    const char* physical;
    std::uint16_t flags;
};

void buildShop(Model& m) {
    m.setStampTexts({.project = "Shop",
                     .version = "1.0",
                     .author = "Zorvu sample",
                     .company = "Zorvu",
                     .created = "01.03.2024 09:00",
                     .modified = "",
                     .db_server = DB_MSSQL,
                     .x = 40,
                     .y = 620});
    const DataTypeCatalogue& types = m.catalogue;
    const std::int16_t integer = types.findDataTypeId("INTEGER", 0);
    const std::int16_t varchar = types.findDataTypeId("VARCHAR", 1);
    const std::int16_t decimal = types.findDataTypeId("DECIMAL", 2);
    const std::int16_t datetime = types.findDataTypeId("DATETIME", 0);
    const std::int16_t character = types.findDataTypeId("CHAR", 1);

    struct Repository {
        const char* logical;
        const char* physical;
        std::int16_t type, length, decimals;
        const char* description;
    };
    const Repository repository[] = {
        {"Category identifier", "CATEGORY_ID", integer, 0, 0, "Number of a product category"},
        {"Category name", "CATEGORY_NAME", varchar, 60, 0, ""},
        {"Product identifier", "PRODUCT_ID", integer, 0, 0, "Number of a product"},
        {"Product name", "PRODUCT_NAME", varchar, 100, 0, "Name printed on invoices"},
        {"Unit price", "UNIT_PRICE", decimal, 10, 2, "Price of one unit\r\nwithout tax"},
        {"Customer identifier", "CUSTOMER_ID", integer, 0, 0, ""},
        {"First name", "FIRST_NAME", varchar, 40, 0, ""},
        {"Last name", "LAST_NAME", varchar, 60, 0, ""},
        {"E-mail address", "EMAIL", varchar, 120, 0, "Unique login of the customer"},
        {"Order identifier", "ORDER_ID", integer, 0, 0, ""},
        {"Order date", "ORDER_DATE", datetime, 0, 0, "When the order was placed"},
        {"Order status", "STATUS", character, 1, 0, "N new, P paid, S shipped, C cancelled"},
        {"Line number", "LINE_NO", integer, 0, 0, "Position of the line in its order"},
        {"Quantity", "QUANTITY", decimal, 8, 2, ""},
    };
    for (const Repository& a : repository)
        m.createAttribute(m.next_attribute_id, 0, a.logical, a.physical, a.type, a.length,
                          a.decimals, a.description);
    auto attribute = [&](const char* physical) {
        for (int i = 0; i < m.attributeCount(); ++i)
            if (m.attributeAt(i)->physical_name == physical) return m.attributeAt(i)->id;
        return std::int16_t(0);
    };
    auto entity = [&](const char* logical, const char* physical, int x, int y,
                      const char* description, std::initializer_list<Column> columns) {
        Entity* e =
            m.createEntity(m.next_entity_id, logical, physical, static_cast<std::int16_t>(x),
                           static_cast<std::int16_t>(y), description);
        for (const Column& c : columns)
            m.addEntityAttribute(e, attribute(c.physical), c.flags, 0, 0);
        return e->id;
    };
    const auto category = entity("Category", "CATEGORY", 40, 40, "Groups of products",
                                 {{"CATEGORY_ID", PK | NN}, {"CATEGORY_NAME", NN}});
    const auto product =
        entity("Product", "PRODUCT", 40, 240, "Goods the shop sells",
               {{"PRODUCT_ID", PK | NN}, {"PRODUCT_NAME", NN}, {"UNIT_PRICE", NN}});
    const auto customer =
        entity("Customer", "CUSTOMER", 520, 40, "People who buy in the shop",
               {{"CUSTOMER_ID", PK | NN}, {"FIRST_NAME", 0}, {"LAST_NAME", NN}, {"EMAIL", NN}});
    const auto order = entity("Order", "CUSTOMER_ORDER", 520, 240, "An order of one customer",
                              {{"ORDER_ID", PK | NN}, {"ORDER_DATE", NN}, {"STATUS", NN}});
    const auto line = entity("Order line", "ORDER_LINE", 300, 440, "One product of an order",
                             {{"LINE_NO", PK | NN}, {"QUANTITY", NN}, {"UNIT_PRICE", NN}});

    m.createRelationship({.id = m.next_relationship_id,
                          .parent_id = category,
                          .child_id = product,
                          .name = "FK_PRODUCT_CATEGORY",
                          .description = "Every product belongs to one category"});
    m.createRelationship({.id = m.next_relationship_id,
                          .parent_id = customer,
                          .child_id = order,
                          .name = "FK_ORDER_CUSTOMER"});
    m.createRelationship({.id = m.next_relationship_id,
                          .parent_id = order,
                          .child_id = line,
                          .x = 420,
                          .y = 380,
                          .identifying = 1,
                          .on_delete = Cascade,
                          .name = "FK_LINE_ORDER",
                          .description = "Lines go with their order"});
    m.createRelationship({.id = m.next_relationship_id,
                          .parent_id = product,
                          .child_id = line,
                          .nulls_allowed = 1,
                          .on_delete = SetNull,
                          .name = "FK_LINE_PRODUCT",
                          .description = "A line keeps its place when a product is withdrawn"});

    auto index = [&](const char* name, std::int16_t entity_id, std::uint16_t flags,
                     std::initializer_list<std::pair<const char*, int>> columns) {
        Index* ix = m.createIndex(m.next_index_id, name, entity_id, flags);
        for (const auto& [physical, descending] : columns)
            Model::addIndexColumn(ix, attribute(physical), static_cast<std::int16_t>(descending));
    };
    index("IX_CUSTOMER_EMAIL", customer, INDEX_UNIQUE, {{"EMAIL", 0}});
    index("IX_CUSTOMER_NAME", customer, 0, {{"LAST_NAME", 0}, {"FIRST_NAME", 0}});
    index("IX_ORDER_DATE", order, 0, {{"ORDER_DATE", 1}});
    index("IX_PRODUCT_NAME", product, 0, {{"PRODUCT_NAME", 0}});

    m.setBeginText("-- Shop sample schema\r\n");
    m.setEndText("-- End of the shop sample schema\r\n");
}

std::string examplePath() {
    return std::string(ZDM_SOURCE_DIR) + "/examples/shop.zer";
}

} // namespace

TEST(ShopExample, SampleModelIsTheShopBuiltThroughTheModel) {
    FixedDate date("01.03.2024 09:30");
    Model model;
    buildShop(model);
    if (const char* update = std::getenv("ZDM_UPDATE_EXAMPLES"); update && *update == '1') {
        ASSERT_TRUE(saveModel(model, examplePath(), nullptr));
    }
    model.touchModified();
    EXPECT_EQ(readFile(examplePath()), modelFileBytes(model));

    Model back;
    std::string message;
    ASSERT_TRUE(loadModel(back, examplePath(), LoadMode::Full, &message)) << message;
    expectSameModel(model, back);
    EXPECT_EQ(back.entityCount(), 5);
    EXPECT_EQ(back.relationshipCount(), 4);
    // the identifying relationship carried the order's key into the line's key
    const Entity* line = back.entityAt(4);
    EXPECT_EQ(line->key_count, 2);
    EXPECT_EQ(std::string(line->attributeAt(1)->physicalName()), "ORDER_ID");
    EXPECT_EQ(line->attributeAt(1)->flags & (PK | FK), PK | FK);
}
