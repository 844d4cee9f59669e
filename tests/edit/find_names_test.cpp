// Find: tables and columns by a part of their names, in the model's order, letter case aside.
#include "zdm/edit/find_names.h"

#include "zdm/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdm::test {
namespace {

// Three tables with five columns, made directly in the model. ORDER_NO and CUST_NO each sit in two
// tables, so one attribute can be found more than once.
class FindNamesTest : public testing::Test {
protected:
    void SetUp() override {
        const std::int16_t integer = model.catalogue.findDataTypeId("INTEGER", 0);
        auto attribute = [&](const char* logical, const char* physical) {
            // Read before the call and used as the new id; createAttribute has to move the counter
            // on, or the next attribute would get the same id.
            const std::int16_t id = model.next_attribute_id;
            model.createAttribute({.id = id,
                                   .logical_name = logical,
                                   .physical_name = physical,
                                   .data_type_id = integer});
            return id;
        };
        const auto order_no = attribute("Order number", "ORDER_NO");
        const auto cust_no = attribute("Customer number", "CUST_NO");
        const auto line_no = attribute("Line", "LINE_NO");
        // The order of creation, tables and then columns within them, is the order the expected
        // results are written in.
        Entity* customer = model.createEntity(10001, "Customer", "CUSTOMER", 0, 0, "");
        model.addEntityAttribute(customer, cust_no, PK | NN, 0, 0);
        Entity* orders = model.createEntity(10002, "Order", "ORDERS", 0, 0, "");
        model.addEntityAttribute(orders, order_no, PK | NN, 0, 0);
        model.addEntityAttribute(orders, cust_no, 0, 0, 0);
        Entity* lines = model.createEntity(10003, "Order line", "ORDER_LINE", 0, 0, "");
        model.addEntityAttribute(lines, order_no, PK | NN, 0, 0);
        model.addEntityAttribute(lines, line_no, PK | NN, 0, 0);
    }
    // The default limit of 99 is far above the eight names there are, so it cuts nothing off
    // unless a test passes its own.
    std::vector<std::string> texts(const char* part, bool logical = false, std::size_t limit = 99) {
        std::vector<std::string> found;
        for (const NameMatch& m : findNames(model, part, logical, limit))
            found.push_back(m.text);
        return found;
    }
    Model model;
};

TEST_F(FindNamesTest, Cases) {
    using Texts = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* part;
        bool logical;
        Texts found;
    };
    // The part is looked for in a column's own name, not in the joined text: "order" does not find
    // ORDERS.CUST_NO, although the table's name stands in that text.
    const Case cases[] = {
        {"tables and columns in the model's order",
         "order",
         false,
         {"ORDERS", "ORDERS.ORDER_NO", "ORDER_LINE", "ORDER_LINE.ORDER_NO"}},
        {"letter case aside", "cUsT", false, {"CUSTOMER", "CUSTOMER.CUST_NO", "ORDERS.CUST_NO"}},
        {"a column only",
         "_no",
         false,
         {"CUSTOMER.CUST_NO", "ORDERS.ORDER_NO", "ORDERS.CUST_NO", "ORDER_LINE.ORDER_NO",
          "ORDER_LINE.LINE_NO"}},
        {"logical names in the logical view", "line", true, {"Order line", "Order line.Line"}},
        {"physical names are not logical ones", "_", true, {}},
        {"nothing matches", "invoice", false, {}},
        {"an empty part finds nothing", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(c.part, c.logical), c.found);
    }
}

TEST_F(FindNamesTest, MatchesNameTheirBoxAndColumnAndStopAtTheLimit) {
    const std::vector<NameMatch> found = findNames(model, "line_no", false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entity_id, 10003);
    // Columns count from 0: ORDER_NO is 0 in ORDER_LINE and LINE_NO is 1.
    EXPECT_EQ(found[0].column, 1);
    // Tables and columns count together toward the limit. ORDERS.ORDER_NO also holds an "o" and
    // would be the fourth.
    EXPECT_EQ(texts("o", false, 3),
              (std::vector<std::string>{"CUSTOMER", "CUSTOMER.CUST_NO", "ORDERS"}));
}

} // namespace
} // namespace zdm::test
