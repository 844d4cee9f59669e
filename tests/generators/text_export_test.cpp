// The repository text export.
#include "sample_models.h"
#include "zdm/text_export.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::freshFolder;
using test::readFile;

// These ids must exist in the catalogue that buildDataTypeCatalogue fills; the expected lines
// below show them printed as INT and, with length 5, as CHAR (5).
constexpr std::int16_t INT = 21, CHAR_N = 7;

// The model is not const because the export reorders its attributes. A failed write is recorded
// but does not stop the test, so the file is still read afterwards.
std::string exportText(Model& model) {
    const std::string path = freshFolder("txt") + "/repository.txt";
    std::string error;
    EXPECT_TRUE(writeTextExport(model, path, &error)) << error;
    return readFile(path);
}

// Fills short text with blanks up to 20 characters and never cuts: "ZIP" gains 17 blanks, while a
// name of 25 characters comes back unchanged.
std::string padded(std::string text) {
    text.resize(std::max<std::size_t>(text.size(), 20), ' ');
    return text;
}

TEST(TextExport, ShopModelMatchesGoldenFile) {
    Model model;
    test::buildShopModel(model, DB_ORACLE);
    test::expectGolden("shop_repository.txt", exportText(model));
}

// CUST_NO (INT) used by ORDERS and CUSTOMERS, ZIP used by nobody, a name longer than 20.
class TextExportLines : public ::testing::Test {
protected:
    void SetUp() override {
        model.catalogue.buildDataTypeCatalogue();
        // The attributes are created in reverse alphabetical order, ZIP, CUST_NO,
        // A_RATHER_LONG_COLUMN_NAME, so the sorting test cannot pass by creation order alone.
        model.createAttribute({.id = 1,
                               .logical_name = "Zip",
                               .physical_name = "ZIP",
                               .data_type_id = CHAR_N,
                               .length = 5});
        model.createAttribute(
            {.id = 2, .logical_name = "Customer", .physical_name = "CUST_NO", .data_type_id = INT});
        model.createAttribute({.id = 3,
                               .logical_name = "Long",
                               .physical_name = "A_RATHER_LONG_COLUMN_NAME",
                               .data_type_id = INT});
        // ORDERS comes before CUSTOMERS on purpose: an alphabetical table list would differ from
        // the expected "ORDERS, CUSTOMERS".
        Entity* orders = model.createEntity(10001, "Orders", "ORDERS", 0, 0, "");
        Entity* customers = model.createEntity(10002, "Customers", "CUSTOMERS", 0, 0, "");
        model.addEntityAttribute(orders, 2, 0, 0, 0);
        model.addEntityAttribute(customers, 2, PK | NN, 0, 0);
        model.addEntityAttribute(customers, 3, 0, 0, 0);
        text = exportText(model);
    }
    Model model;
    std::string text;
};

TEST_F(TextExportLines, HeadingAndRules) {
    const std::string rule = std::string(64, '-') + "\r\n";
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    // The heading is 20 + 1 + 20 + 1 + 22 = 64 characters, as long as the rule.
    EXPECT_EQ(text.rfind(padded("Physical name") + " " + padded("Datatype") +
                             " Tables cross reference\r\n" + rule,
                         0),
              0u);
    EXPECT_NE(text.find(rule + "Total: 3 attributes\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Total: 3 attributes\r\n"));
}

TEST_F(TextExportLines, UsedAttributeListsItsTablesInStoreOrder) {
    EXPECT_NE(
        text.find("\r\n" + padded("CUST_NO") + " " + padded("INT") + " ORDERS, CUSTOMERS\r\n"),
        std::string::npos);
}

TEST_F(TextExportLines, UnusedAttributeEndsWithTheBlankAfterItsType) {
    // The separator after the type column is written even when no table follows, so the line is 42
    // characters long.
    EXPECT_NE(text.find("\r\n" + padded("ZIP") + " " + padded("CHAR (5)") + " \r\n"),
              std::string::npos);
}

TEST_F(TextExportLines, LongNamePushesTheLineRight) {
    // The 25 character name is kept whole, which moves the later columns five places to the right.
    EXPECT_NE(text.find("\r\nA_RATHER_LONG_COLUMN_NAME " + padded("INT") + " CUSTOMERS\r\n"),
              std::string::npos);
}

TEST_F(TextExportLines, RepositoryIsSortedByPhysicalNameAfterwards) {
    ASSERT_EQ(model.attributeCount(), 3);
    EXPECT_EQ(model.attributeAt(0)->physical_name, "A_RATHER_LONG_COLUMN_NAME");
    EXPECT_EQ(model.attributeAt(1)->physical_name, "CUST_NO");
    EXPECT_EQ(model.attributeAt(2)->physical_name, "ZIP");
    EXPECT_LT(text.find("A_RATHER"), text.find("CUST_NO"));
    EXPECT_LT(text.find("CUST_NO"), text.find("ZIP"));
}

TEST(TextExport, TableListStopsAt200Characters) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.createAttribute(
        {.id = 1, .logical_name = "Shared", .physical_name = "SHARED", .data_type_id = INT});
    for (int i = 0; i < 20; ++i) {
        // Counting from 100 keeps every name equally long; all twenty joined by ", " would need 20
        // * 16 + 19 * 2 = 358 characters.
        const std::string name = "TABLE_NUMBER_" + std::to_string(100 + i); // 16 characters
        Entity* entity =
            model.createEntity(static_cast<std::int16_t>(10001 + i), name, name, 0, 0, "");
        model.addEntityAttribute(entity, 1, 0, 0, 0);
    }
    const std::string text = exportText(model);
    const std::size_t start = text.find("SHARED");
    const std::string line = text.substr(start, text.find("\r\n", start) - start);
    // The table list starts after two columns of 20 and their two blanks.
    const std::string tables = line.substr(42);
    // The limit includes the ",..." ending: eleven names take 11 * 16 + 10 * 2 = 196 characters,
    // and the ending brings them to exactly 200.
    EXPECT_LE(tables.size(), 200u);
    EXPECT_TRUE(tables.ends_with(",...")) << tables;
    EXPECT_EQ(tables.rfind("TABLE_NUMBER_100, TABLE_NUMBER_101", 0), 0u);
}

} // namespace
} // namespace zdm::test
