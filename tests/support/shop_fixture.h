// The shop models of the tests, built through the model operations: one description of a
// shop (its stamp, repository, tables with their columns, relationships, indexes and add-in
// texts), one builder, and a named shop for each use:
// - `diagramShop()`: four tables on the diagram, an identifying and two non-identifying
//   relationships, the stamp's date and server left to the new model (window and view tests);
// - `sampleShop()`: the sample model examples/shop.zer;
// - `generatorShop(server)`: what the scripts, the report and the export must write out:
//   a keyless table whose names need quoting, a table without columns, a derived attribute
//   no table uses, WD columns, unique, descending and badly named indexes, add-in texts.
// Records take the model's next identifiers in the order of the description, so in a new
// model the first attribute is 1, the first table 10001 and the first relationship 1.
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zdm::test {

// Filled by position in the shops below, so the order of the members matters: {"Price", "PRICE",
// "DECIMAL", 2, 8, 2} means form 2, length 8 and 2 decimals. Trailing members may be left out and
// keep their defaults.
struct ShopAttribute {
    const char* logical;
    const char* physical;
    const char* type; // a catalogue name, with `form` the form of its entry
    std::int16_t form = 0;
    std::int16_t length = 0;
    std::int16_t decimals = 0;
    const char* description = "";
};

// Refers to an attribute by name, so several tables can use one repository record. An entry such
// as {"CITY"} has no flags set.
struct ShopColumn {
    const char* physical; // the repository attribute's physical name
    std::uint16_t flags = 0;
};

// The columns are added in the order listed here. Each must name an attribute of the same shop,
// since the builder looks its identifier up by that name.
struct ShopTable {
    const char* logical;
    const char* physical;
    std::int16_t x = 0, y = 0;
    const char* description = "";
    std::vector<ShopColumn> columns = {};
};

// Parent and child by physical name; `options` gives the rest of the new relationship (its
// identifier, parent and child are the builder's).
struct ShopRelationship {
    const char* parent;
    const char* child;
    // Whatever identifier, parent or child is set here is overwritten by buildRelationships.
    NewRelationship options = {};
};

// The table and the columns are given by physical name and resolved when the index is built, so
// both must already be in the model by then.
struct ShopIndex {
    const char* name;
    const char* table;
    std::uint16_t flags = 0;
    std::vector<std::pair<const char*, std::int16_t>> columns = {}; // physical name, descending
};

// A plain description that touches no model until buildShop reads it. The shops fill it with
// designated initializers, which C++ accepts only in the order of declaration, so moving a member
// means moving it in every shop too.
struct Shop {
    // With `stamp_texts_only` the four texts alone; the date, server and place stay those of
    // the new model.
    Stamp stamp;
    // Selects the branch in buildStamp. When true, the other members of `stamp` are ignored,
    // whatever they hold.
    bool stamp_texts_only = false;
    AddInText add_in;
    std::vector<ShopAttribute> attributes;
    // Each name must also appear in `attributes`, because the source of the derivation is looked
    // up by it.
    std::vector<const char*> derived; // derived once each, after the repository
    std::vector<ShopTable> tables;
    std::vector<ShopRelationship> relationships;
    std::vector<ShopIndex> indexes;
};

namespace shop_detail {

// A linear search that answers the first match, so among attributes with the same physical name
// the one at the lowest position wins. Null means that no attribute has the name.
inline const Attribute* attributeNamed(const Model& model, std::string_view physical) {
    for (int i = 0; i < model.attributeCount(); ++i)
        if (model.attributeAt(i)->physical_name == physical) return model.attributeAt(i);
    return nullptr;
}

// An unknown name becomes 0 instead of an error. Identifiers in a new model start at 1, so 0
// matches no attribute there, but a misspelt column name is not reported here; it goes on to the
// model as 0.
inline std::int16_t attributeId(const Model& model, std::string_view physical) {
    const Attribute* attribute = attributeNamed(model, physical);
    return attribute ? attribute->id : 0;
}

// Works as attributeId does, with the first match winning and 0 for an unknown table. A wrong
// parent, child or index table therefore reaches the model as identifier 0.
inline std::int16_t tableId(const Model& model, std::string_view physical) {
    for (int i = 0; i < model.entityCount(); ++i)
        if (model.entityAt(i)->physical_name == physical) return model.entityAt(i)->id;
    return 0;
}

// Runs one of two ways: the whole stamp in one call, or four single setters that leave the model's
// own date, server and place untouched.
inline void buildStamp(Model& model, const Shop& shop) {
    if (!shop.stamp_texts_only) {
        model.setStampTexts(shop.stamp);
        return;
    }
    // Only these four are copied. Calling setStampTexts here instead would also hand over the
    // empty dates of diagramShop().
    model.setProject(shop.stamp.project);
    model.setVersion(shop.stamp.version);
    model.setAuthor(shop.stamp.author);
    model.setCompany(shop.stamp.company);
}

// The next identifier is read again for each attribute, so the order of the list decides the
// numbers: in a new model CUST_NO of diagramShop() becomes 1 and PRICE, the ninth, becomes 9. The
// data type is found by name and form together, so both must fit one catalogue entry.
inline void buildRepository(Model& model, const Shop& shop) {
    for (const ShopAttribute& a : shop.attributes)
        model.createAttribute({.id = model.next_attribute_id,
                               .logical_name = a.logical,
                               .physical_name = a.physical,
                               .data_type_id = model.catalogue.findDataTypeId(a.type, a.form),
                               .length = a.length,
                               .decimals = a.decimals,
                               .description = a.description});
    // Runs after the whole repository exists, so a name may stand anywhere in the list and the
    // listed attributes keep their numbers: the eight of generatorShop() take 1 to 8 in a new
    // model before CUST_ID is derived. An unknown name would pass a null pointer on.
    for (const char* physical : shop.derived)
        model.deriveAttribute(attributeNamed(model, physical));
}

// Needs the repository to be complete, because each column is turned into an attribute identifier
// here. Tables are numbered by their place in the list, from 10001 in a new model.
inline void buildTables(Model& model, const Shop& shop) {
    for (const ShopTable& t : shop.tables) {
        // The returned entity is used only for its own columns, before the next table is created.
        Entity* entity = model.createEntity(model.next_entity_id, t.logical, t.physical, t.x, t.y,
                                            t.description);
        for (const ShopColumn& c : t.columns)
            model.addEntityAttribute(entity, attributeId(model, c.physical), c.flags, 0, 0);
    }
}

// Needs every table to exist, since a parent or child may stand anywhere in the table list.
inline void buildRelationships(Model& model, const Shop& shop) {
    for (const ShopRelationship& r : shop.relationships) {
        // The shop is const, so a copy takes the three identifiers, while the name, position,
        // delete rule and other options stay as described.
        NewRelationship made = r.options;
        made.id = model.next_relationship_id;
        made.parent_id = tableId(model, r.parent);
        made.child_id = tableId(model, r.child);
        model.createRelationship(made);
    }
}

// Columns are added in the order listed, which is their order within the index.
inline void buildIndexes(Model& model, const Shop& shop) {
    for (const ShopIndex& x : shop.indexes) {
        Index* index =
            model.createIndex(model.next_index_id, x.name, tableId(model, x.table), x.flags);
        // The name is looked up in the whole repository, not among the columns of the indexed
        // table, so nothing here checks that the table has that column.
        for (const auto& [physical, descending] : x.columns)
            Model::addIndexColumn(index, attributeId(model, physical), descending);
    }
}

} // namespace shop_detail

// The order is needed: tables look up attributes, and relationships and indexes look up tables, so
// an earlier call would find nothing and pass 0. Meant for a new model: lookups take the first
// match, so in a filled model an older record of the same name could be used instead.
inline void buildShop(Model& model, const Shop& shop) {
    shop_detail::buildStamp(model, shop);
    model.setBeginText(shop.add_in.begin_text);
    model.setEndText(shop.add_in.end_text);
    shop_detail::buildRepository(model, shop);
    shop_detail::buildTables(model, shop);
    shop_detail::buildRelationships(model, shop);
    shop_detail::buildIndexes(model, shop);
}

// In a new model the tables become 10001 (CUSTOMER) to 10004 (PRODUCT) and the relationships 1 to
// 3, so inserting an entry before the end shifts the numbers after it. Only the first relationship
// sets a position of its own, (250, 240); the others keep the defaults of NewRelationship.
inline Shop diagramShop() {
    return {
        .stamp = {.project = "Shop",
                  .version = "1.0",
                  .author = "Ann Author",
                  .company = "Shop Ltd",
                  .created = "", // the new model's
                  .modified = ""},
        .stamp_texts_only = true,
        .add_in = {},
        .attributes = {{"Customer number", "CUST_NO", "CHAR", 1, 10},
                       {"Customer name", "NAME", "VARCHAR", 1, 40},
                       {"City", "CITY", "VARCHAR", 1, 30},
                       {"Order number", "ORDER_NO", "INTEGER"},
                       {"Order date", "ORDER_DATE", "DATE"},
                       {"Item number", "ITEM_NO", "INTEGER"},
                       {"Quantity", "QTY", "INTEGER"},
                       {"Product number", "PROD_NO", "INTEGER"},
                       {"Price", "PRICE", "DECIMAL", 2, 8, 2}},
        .derived = {},
        .tables = {{"Customer",
                    "CUSTOMER",
                    40,
                    200,
                    "People who buy.",
                    {{"CUST_NO", PK | NN}, {"NAME", NN}, {"CITY"}}},
                   {"Order", "ORDERS", 360, 200, "", {{"ORDER_NO", PK | NN}, {"ORDER_DATE", NN}}},
                   {"Order item", "ORDER_ITEM", 360, 420, "", {{"ITEM_NO", PK | NN}, {"QTY", NN}}},
                   {"Product", "PRODUCT", 40, 420, "", {{"PROD_NO", PK | NN}, {"PRICE"}}}},
        .relationships = {{"CUSTOMER", "ORDERS", {.x = 250, .y = 240}},
                          {"ORDERS", "ORDER_ITEM", {.identifying = 1}},
                          {"PRODUCT", "ORDER_ITEM", {.nulls_allowed = 1}}},
        .indexes = {},
    };
}

// The creation date is fixed, so the stamp does not depend on the day of the run. UNIT_PRICE is
// listed once, as attribute 5 in a new model, and used by both PRODUCT and ORDER_LINE. The key of
// a parent is not listed among a child's columns; ORDER_LINE, for example, names neither ORDER_ID
// nor PRODUCT_ID, and only the relationships connect them.
inline Shop sampleShop() {
    return {
        .stamp = {.project = "Shop",
                  .version = "1.0",
                  .author = "Zorvu sample",
                  .company = "Zorvu",
                  .created = "01.03.2024 09:00",
                  .modified = "",
                  .db_server = DB_MSSQL,
                  .x = 40,
                  .y = 620},
        .stamp_texts_only = false,
        .add_in = {.begin_text = "-- Shop sample schema\r\n",
                   .end_text = "-- End of the shop sample schema\r\n"},
        .attributes =
            {{"Category identifier", "CATEGORY_ID", "INTEGER", 0, 0, 0,
              "Number of a product category"},
             {"Category name", "CATEGORY_NAME", "VARCHAR", 1, 60},
             {"Product identifier", "PRODUCT_ID", "INTEGER", 0, 0, 0, "Number of a product"},
             {"Product name", "PRODUCT_NAME", "VARCHAR", 1, 100, 0, "Name printed on invoices"},
             {"Unit price", "UNIT_PRICE", "DECIMAL", 2, 10, 2, "Price of one unit\r\nwithout tax"},
             {"Customer identifier", "CUSTOMER_ID", "INTEGER"},
             {"First name", "FIRST_NAME", "VARCHAR", 1, 40},
             {"Last name", "LAST_NAME", "VARCHAR", 1, 60},
             {"E-mail address", "EMAIL", "VARCHAR", 1, 120, 0, "Unique login of the customer"},
             {"Order identifier", "ORDER_ID", "INTEGER"},
             {"Order date", "ORDER_DATE", "DATETIME", 0, 0, 0, "When the order was placed"},
             {"Order status", "STATUS", "CHAR", 1, 1, 0, "N new, P paid, S shipped, C cancelled"},
             {"Line number", "LINE_NO", "INTEGER", 0, 0, 0, "Position of the line in its order"},
             {"Quantity", "QUANTITY", "DECIMAL", 2, 8, 2}},
        .derived = {},
        .tables = {{"Category",
                    "CATEGORY",
                    40,
                    40,
                    "Groups of products",
                    {{"CATEGORY_ID", PK | NN}, {"CATEGORY_NAME", NN}}},
                   {"Product",
                    "PRODUCT",
                    40,
                    240,
                    "Goods the shop sells",
                    {{"PRODUCT_ID", PK | NN}, {"PRODUCT_NAME", NN}, {"UNIT_PRICE", NN}}},
                   {"Customer",
                    "CUSTOMER",
                    520,
                    40,
                    "People who buy in the shop",
                    {{"CUSTOMER_ID", PK | NN}, {"FIRST_NAME"}, {"LAST_NAME", NN}, {"EMAIL", NN}}},
                   {"Order",
                    "CUSTOMER_ORDER",
                    520,
                    240,
                    "An order of one customer",
                    {{"ORDER_ID", PK | NN}, {"ORDER_DATE", NN}, {"STATUS", NN}}},
                   {"Order line",
                    "ORDER_LINE",
                    300,
                    440,
                    "One product of an order",
                    {{"LINE_NO", PK | NN}, {"QUANTITY", NN}, {"UNIT_PRICE", NN}}}},
        .relationships = {{"CATEGORY",
                           "PRODUCT",
                           {.name = "FK_PRODUCT_CATEGORY",
                            .description = "Every product belongs to one category"}},
                          {"CUSTOMER", "CUSTOMER_ORDER", {.name = "FK_ORDER_CUSTOMER"}},
                          {"CUSTOMER_ORDER",
                           "ORDER_LINE",
                           {.x = 420,
                            .y = 380,
                            .identifying = 1,
                            .on_delete = Cascade,
                            .name = "FK_LINE_ORDER",
                            .description = "Lines go with their order"}},
                          {"PRODUCT",
                           "ORDER_LINE",
                           {.nulls_allowed = 1,
                            .on_delete = SetNull,
                            .name = "FK_LINE_PRODUCT",
                            .description = "A line keeps its place when a product is withdrawn"}}},
        .indexes = {{"IX_CUSTOMER_EMAIL", "CUSTOMER", INDEX_UNIQUE, {{"EMAIL", 0}}},
                    {"IX_CUSTOMER_NAME", "CUSTOMER", 0, {{"LAST_NAME", 0}, {"FIRST_NAME", 0}}},
                    {"IX_ORDER_DATE", "CUSTOMER_ORDER", 0, {{"ORDER_DATE", 1}}},
                    {"IX_PRODUCT_NAME", "PRODUCT", 0, {{"PRODUCT_NAME", 0}}}},
    };
}

// Only the stamp's server depends on the argument; the rest is the same for every server, so
// results for two servers can be compared directly. The name of the Remark attribute holds double
// quotes, square brackets and backticks at once, so each of these quoting styles meets its own
// character inside a name. EMPTY_TABLE leaves out its last members and so gets an empty
// description and no columns, and UX_ORDER_DATE mixes a descending column with an ascending one.
inline Shop generatorShop(std::int32_t server) {
    return {
        .stamp = {.project = "Shop",
                  .version = "1.0",
                  .author = "A. Author",
                  .company = "Zorvu & Sons <Ltd>",
                  .created = "01.02.2003 04:05",
                  .modified = "06.07.2008 09:10",
                  .db_server = server,
                  .x = 10,
                  .y = 10},
        .stamp_texts_only = false,
        .add_in = {.begin_text = "-- begin of the shop script\r\n",
                   .end_text = "-- end of the shop script\r\n"},
        .attributes = {{"Customer id", "CUST_ID", "INTEGER", 0, 0, 0, "Number of the customer"},
                       {"Customer name", "CUST_NAME", "VARCHAR", 1, 40},
                       {"Note", "NOTE", "VARCHAR", 1, 200, 0, "Free <b>note</b> & more"},
                       {"Order id", "ORDER_ID", "INTEGER"},
                       {"Order date", "ORDER_DATE", "DATE"},
                       {"Line number", "LINE_NO", "SMALLINT"},
                       {"Quantity", "QTY", "DECIMAL", 2, 8, 2},
                       {"Remark", "Remark \"x\" [y] `z`", "VARCHAR", 1, 80}},
        .derived = {"CUST_ID"},
        .tables =
            {{"Customer",
              "CUSTOMER",
              20,
              20,
              "People who buy.\r\nSecond line & \"quotes\"",
              {{"CUST_ID", PK | NN}, {"CUST_NAME", NN}, {"NOTE", WD}}},
             {"Order", "ORDERS", 220, 20, "", {{"ORDER_ID", PK | NN}, {"ORDER_DATE", NN | WD}}},
             {"Order line", "ORDER_LINE", 420, 20, "", {{"LINE_NO", PK | NN}, {"QTY", WD}}},
             {"Notes of <orders>", "Order Notes", 220, 220, "", {{"Remark \"x\" [y] `z`"}}},
             {"Empty", "EMPTY_TABLE", 420, 220}},
        .relationships =
            {{"CUSTOMER",
              "ORDERS",
              {.nulls_allowed = 1, .on_delete = SetNull, .name = "FK_ORDERS_CUSTOMER"}},
             {"ORDERS",
              "ORDER_LINE",
              {.identifying = 1, .on_delete = Cascade, .name = "FK_LINE_ORDERS"}},
             {"ORDERS", "Order Notes", {.name = "fk order-notes"}}},
        .indexes = {{"IX_CUST_NAME", "CUSTOMER", 0, {{"CUST_NAME", 0}}},
                    {"UX_ORDER_DATE", "ORDERS", INDEX_UNIQUE, {{"ORDER_DATE", 1}, {"ORDER_ID", 0}}},
                    {"ix notes", "Order Notes", 0, {{"Remark \"x\" [y] `z`", 0}}}},
    };
}

} // namespace zdm::test
