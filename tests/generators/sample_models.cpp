// Small models for the generator tests and the golden-file helpers.
#include "sample_models.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace zdm::test {

namespace {
// Ids of types in the catalogue that buildDataTypeCatalogue() makes. VARCHAR_N is used with a
// length, DECIMAL_NP with a length and decimals.
constexpr std::int16_t INTEGER = 22, VARCHAR_N = 49, DATE = 10, SMALLINT = 40, DECIMAL_NP = 15;
} // namespace

// The order of the steps matters: entities take their columns by attribute id, relationships bring
// the key columns of an existing parent into an existing child, and indexes name their columns by
// attribute id as well.
void buildShopModel(Model& model, std::int32_t server) {
    model.catalogue.buildDataTypeCatalogue();
    model.setStampTexts({.project = "Shop",
                         .version = "1.0",
                         .author = "A. Author",
                         .company = "Zorvu & Sons <Ltd>",
                         .created = "01.02.2003 04:05",
                         .modified = "06.07.2008 09:10",
                         .db_server = server,
                         .x = 10,
                         .y = 10});
    model.setBeginText("-- begin of the shop script\r\n");
    model.setEndText("-- end of the shop script\r\n");

    // The two numbers after the type are its length and decimals, so QTY with 8 and 2 is written
    // DECIMAL (8,2).
    model.createAttribute(1, 0, "Customer id", "CUST_ID", INTEGER, 0, 0, "Number of the customer");
    model.createAttribute(2, 0, "Customer name", "CUST_NAME", VARCHAR_N, 40, 0, "");
    model.createAttribute(3, 0, "Note", "NOTE", VARCHAR_N, 200, 0, "Free <b>note</b> & more");
    model.createAttribute(4, 0, "Order id", "ORDER_ID", INTEGER, 0, 0, "");
    model.createAttribute(5, 0, "Order date", "ORDER_DATE", DATE, 0, 0, "");
    model.createAttribute(6, 0, "Line number", "LINE_NO", SMALLINT, 0, 0, "");
    model.createAttribute(7, 0, "Quantity", "QTY", DECIMAL_NP, 8, 2, "");
    // The physical name holds blanks, double quotes, brackets and back quotes, so whichever of
    // them a dialect quotes with, one inside the name has to be doubled.
    model.createAttribute(8, 0, "Remark", "Remark \"x\" [y] `z`", VARCHAR_N, 80, 0, "");
    model.deriveAttribute(model.findAttribute(1)); // 9: __CUST_ID, used by no table

    Entity* customer = model.createEntity(10001, "Customer", "CUSTOMER", 20, 20,
                                          "People who buy.\r\nSecond line & \"quotes\"");
    model.addEntityAttribute(customer, 1, PK | NN, 0, 0);
    model.addEntityAttribute(customer, 2, NN, 0, 0);
    // WD matters to SQLBase, which writes this column WITH DEFAULT; Oracle writes NULL for the
    // same column.
    model.addEntityAttribute(customer, 3, WD, 0, 0);

    Entity* orders = model.createEntity(10002, "Order", "ORDERS", 220, 20, "");
    model.addEntityAttribute(orders, 4, PK | NN, 0, 0);
    model.addEntityAttribute(orders, 5, NN | WD, 0, 0);

    Entity* line = model.createEntity(10003, "Order line", "ORDER_LINE", 420, 20, "");
    // The line's own key comes first; relationship 2 later adds ORDER_ID to it, which gives the
    // key (LINE_NO,ORDER_ID).
    model.addEntityAttribute(line, 6, PK | NN, 0, 0);
    model.addEntityAttribute(line, 7, WD, 0, 0);

    Entity* notes = model.createEntity(10004, "Notes of <orders>", "Order Notes", 220, 220, "");
    model.addEntityAttribute(notes, 8, 0, 0, 0);

    model.createEntity(10005, "Empty", "EMPTY_TABLE", 420, 220, "");

    // The three relationships come out with three delete rules in the SQLBase script: SET NULL,
    // CASCADE and, for the last one, which names no rule, RESTRICT.
    model.createRelationship({.id = 1,
                              .parent_id = 10001,
                              .child_id = 10002,
                              .nulls_allowed = 1,
                              .on_delete = SetNull,
                              .name = "FK_ORDERS_CUSTOMER"});
    model.createRelationship({.id = 2,
                              .parent_id = 10002,
                              .child_id = 10003,
                              .identifying = 1,
                              .on_delete = Cascade,
                              .name = "FK_LINE_ORDERS"});
    model.createRelationship(
        {.id = 3, .parent_id = 10002, .child_id = 10004, .name = "fk order-notes"});

    Index* by_name = model.createIndex(model.next_index_id, "IX_CUST_NAME", 10001, 0);
    Model::addIndexColumn(by_name, 2, 0);
    Index* by_date = model.createIndex(model.next_index_id, "UX_ORDER_DATE", 10002, INDEX_UNIQUE);
    // A last argument of 1 makes the column descending: this index is written (ORDER_DATE DESC,
    // ORDER_ID ASC).
    Model::addIndexColumn(by_date, 5, 1);
    Model::addIndexColumn(by_date, 4, 0);
    Index* remark = model.createIndex(model.next_index_id, "ix notes", 10004, 0);
    Model::addIndexColumn(remark, 8, 0);
}

// Binary mode keeps CR LF pairs as they are on every platform. A file that cannot be opened gives
// an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the file's content. An ofstream creates no folders, so the folder has to exist first.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void expectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZDM_TEST_DATA) + "/generators/" + name;
    // Any value of the variable, even an empty one, rewrites the golden file from the actual text
    // and ends without comparing.
    if (std::getenv("ZDM_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden file " << path;
    const std::string expected = readFile(path);
    if (expected == actual) return;
    // Finds the first differing byte; where one text is the beginning of the other, that is the
    // shorter one's length. The message starts up to 40 bytes earlier: a difference at byte 100
    // prints bytes 60 to 179.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    ADD_FAILURE() << name << " differs from its golden file at byte " << at << " (expected "
                  << expected.size() << " bytes, got " << actual.size() << ")\nexpected: ..."
                  << expected.substr(at > 40 ? at - 40 : 0, 120) << "\ngot:      ..."
                  << actual.substr(at > 40 ? at - 40 : 0, 120);
}

// Gives an empty folder for the running test, so it cannot be called outside one. A second call
// with the same name in the same test deletes what the first one left.
std::string freshFolder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per build tree: other builds run the same tests at the same time.
    static const std::string build_tree = std::to_string(std::hash<std::string>{}(ZDM_BINARY_DIR));
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zdm-generators-tests-" + build_tree) /
        (std::string(info->test_suite_name()) + "." + info->name()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace zdm::test
