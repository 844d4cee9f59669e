// The attribute repository: data type texts, derived attributes, families and in-use tests.
#include "model_fixture.h"
#include "zdm/text.h"

#include <algorithm>

namespace zdm::test {
namespace {

// Exercises the model's attribute store: the type texts it builds, the families formed by
// deriving, the reports of where attributes are used, and sorting by name. A test creates
// attributes, often places them in entities as columns, then asks the model again after a change.
// Identifiers hold the parts together: a derived attribute stores its parent's identifier, and
// look-ups by identifier must keep working when sorting changes positions. The type text is stored
// in the attribute, so a change to the root's type must also refresh its derived attributes.
class AttributeRepositoryTest : public ModelTest {};

struct TypeTextCase {
    // Printed when an expectation fails; the test's own name is made from the case index.
    const char* name;
    std::int16_t type;
    // Passed whether or not the type shows it: DATE_TYPE with 5 and 1 still gives "DATE".
    std::int16_t length;
    std::int16_t decimals;
    const char* expected;
};

// The model comes from ModelTest and the row from WithParamInterface, so one row's attribute
// cannot affect the next.
class DataTypeText : public ModelTest, public ::testing::WithParamInterface<TypeTextCase> {};

TEST_P(DataTypeText, IsTheBareNameWithItsParameters) {
    const TypeTextCase& c = GetParam();
    // Two ways lead to the text: it is stored when the attribute is created, and buildDataTypeText
    // makes it from a bare specification. Both must agree.
    Attribute* a = attribute("A", c.type, c.length, c.decimals);
    EXPECT_EQ(a->data_type_text, c.expected) << c.name;
    EXPECT_EQ(model.buildDataTypeText(
                  {.data_type_id = c.type, .length = c.length, .decimals = c.decimals}),
              c.expected)
        << c.name;
}

// The type decides how many of the two numbers show: 8 and 2 give "DECIMAL (8,2)", while 10 and 3
// give "CHAR (10)" with the 3 left out. An identifier the catalogue does not hold gives "UNKNOWN"
// without numbers, zero and negative ones included. Tests are named by index because gtest refuses
// the blanks in the case names.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataTypeText,
    ::testing::Values(TypeTextCase{"two parameters", DECIMAL_N_P_TYPE, 8, 2, "DECIMAL (8,2)"},
                      TypeTextCase{"no parameter", DATE_TYPE, 5, 1, "DATE"},
                      TypeTextCase{"one parameter", CHAR_N_TYPE, 10, 3, "CHAR (10)"},
                      TypeTextCase{"name with a blank", 17, 0, 0, "DOUBLE PRECISION"},
                      TypeTextCase{"unknown type identifier", 96, 12, 4, "UNKNOWN"},
                      TypeTextCase{"zero type identifier", 0, 0, 0, "UNKNOWN"},
                      TypeTextCase{"negative type identifier", -5, 1, 1, "UNKNOWN"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Only the text falls back for an unknown type; the identifier and both numbers stay as they were
// given.
TEST_F(AttributeRepositoryTest, UnknownTypeKeepsLengthAndDecimals) {
    Attribute* a = attribute("A", 150, 12, 4);
    EXPECT_EQ(a->data_type_id, 150);
    EXPECT_EQ(a->length, 12);
    EXPECT_EQ(a->decimals, 4);
}

// The type is looked up in the catalogue as it stands when the attribute is created, so a type
// added at run time is found like the built-in ones.
TEST_F(AttributeRepositoryTest, TypeAddedByReverseEngineeringIsFoundByIdentifier) {
    DataType* added = model.catalogue.createDataTypeWithNextId("MYTYPE", 0, DB_ORACLE);
    Attribute* a = attribute("A", added->id);
    EXPECT_EQ(a->data_type_text, "MYTYPE");
}

TEST_F(AttributeRepositoryTest, DerivingMakesAFamilyMember) {
    Attribute* customer = model.createAttribute({.id = model.next_attribute_id,
                                                 .logical_name = "Customer number",
                                                 .physical_name = "CUST_NO",
                                                 .data_type_id = CHAR_N_TYPE,
                                                 .length = 10,
                                                 .description = "the customer"});
    // Read before deriving, because the call uses up this identifier and moves the counter on.
    const std::int16_t expected_id = model.next_attribute_id;
    const std::int16_t id = model.deriveAttribute(customer);
    ASSERT_EQ(id, expected_id);
    // deriveAttribute returns an identifier, not a pointer, so the new attribute has to be looked
    // up; with a full store that look-up finds nothing.
    const Attribute* derived = model.findAttribute(id);
    ASSERT_NE(derived, nullptr);
    // Both names get two underscores in front and the type is copied, but the description is a
    // fixed text and not the parent's "the customer".
    EXPECT_EQ(derived->physical_name, "__CUST_NO");
    EXPECT_EQ(derived->logical_name, "__Customer number");
    EXPECT_EQ(derived->data_type_text, "CHAR (10)");
    EXPECT_EQ(derived->description, "automatically derived attribute");
    EXPECT_EQ(derived->parent_id, customer->id);
    // An attribute without a parent is its own root, so parent and derived attribute give the same
    // value and can be compared as one family.
    EXPECT_EQ(Model::familyRoot(derived), customer->id);
    EXPECT_EQ(Model::familyRoot(customer), customer->id);
    EXPECT_STREQ(model.parentPhysicalName(derived), "CUST_NO");
    EXPECT_STREQ(model.parentLogicalName(derived), "Customer number");
    // A missing parent is reported as null and not as an empty text, so the result must be tested
    // before it is read as a string.
    EXPECT_EQ(model.parentPhysicalName(customer), nullptr);
    EXPECT_EQ(model.hasDerivedAttributes(customer), 1);
    EXPECT_EQ(model.hasDerivedAttributes(derived), 0);
}

// The underscores count towards the limit: 2 + 28 = 30, so the last two letters of a name of
// thirty are lost.
TEST_F(AttributeRepositoryTest, DerivedNamesAreCutToThirtyCharacters) {
    Attribute* a = attribute(std::string(30, 'P'));
    const Attribute* derived = model.findAttribute(model.deriveAttribute(a));
    EXPECT_EQ(derived->physical_name, "__" + std::string(28, 'P'));
    EXPECT_EQ(derived->logical_name, "__" + std::string(28, 'P'));
}

TEST_F(AttributeRepositoryTest, RootTypeChangeReachesDerivedAttributes) {
    Attribute* root = attribute("CODE", CHAR_N_TYPE, 10);
    Attribute* first = model.findAttribute(model.deriveAttribute(root));
    Attribute* second = model.findAttribute(model.deriveAttribute(root));
    // Has the same type as the root but no parent link, which shows that the change follows the
    // family and not the type.
    Attribute* other = attribute("OTHER", CHAR_N_TYPE, 10);
    // Length 20 reaches both derived attributes, in the stored number as well as in the text.
    // Their names stay: the first is still "__CODE".
    model.updateAttribute(root, "CODE", "CODE", {.data_type_id = CHAR_N_TYPE, .length = 20}, "");
    EXPECT_EQ(root->data_type_text, "CHAR (20)");
    EXPECT_EQ(first->data_type_text, "CHAR (20)");
    EXPECT_EQ(second->data_type_text, "CHAR (20)");
    EXPECT_EQ(second->length, 20);
    EXPECT_EQ(other->data_type_text, "CHAR (10)");
    EXPECT_EQ(first->physical_name, "__CODE");

    // A change does not travel upwards or sideways: the derived attribute goes to 30, while the
    // root and the other derived one stay at 20.
    model.updateAttribute(first, "__CODE", "__CODE", {.data_type_id = CHAR_N_TYPE, .length = 30},
                          "");
    EXPECT_EQ(first->data_type_text, "CHAR (30)");
    EXPECT_EQ(root->data_type_text, "CHAR (20)");
    EXPECT_EQ(second->data_type_text, "CHAR (20)");
}

TEST_F(AttributeRepositoryTest, UpdateReplacesNamesAndDescription) {
    Attribute* a = attribute("A");
    // The stored text has to be rebuilt along with the type, or it would still describe the type
    // the attribute was created with.
    model.updateAttribute(a, "Amount", "AMOUNT",
                          {.data_type_id = DECIMAL_N_P_TYPE, .length = 10, .decimals = 2}, "money");
    EXPECT_EQ(a->logical_name, "Amount");
    EXPECT_EQ(a->physical_name, "AMOUNT");
    EXPECT_EQ(a->description, "money");
    EXPECT_EQ(a->data_type_text, "DECIMAL (10,2)");
}

struct UsageTextCase {
    const char* name;
    // One entity is created for each name, in this order, and the text lists them in the same
    // order.
    std::vector<std::string> tables;
    // Limits the length of the text only; the returned count does not depend on it.
    int max;
    const char* expected;
};

class TablesUsingText : public ModelTest, public ::testing::WithParamInterface<UsageTextCase> {};

TEST_P(TablesUsingText, ListsNamesAsLongAsTheyFit) {
    const UsageTextCase& c = GetParam();
    Attribute* a = attribute("A");
    for (const std::string& table : c.tables)
        addColumn(entity(table), a);
    // Starts with old content because the call must replace it even when it lists nothing, as for
    // "no table" and "tiny maximum".
    std::string text = "old";
    // Tables whose names did not fit are counted too, so the result can be larger than the number
    // of names in the text.
    EXPECT_EQ(model.tablesUsing(a, &text, c.max), static_cast<int>(c.tables.size())) << c.name;
    EXPECT_EQ(text, c.expected) << c.name;
    // The bound never goes below zero, so a case with a negative maximum would have to give an
    // empty text.
    EXPECT_LE(static_cast<int>(text.size()), std::max(c.max, 0)) << c.name;
}

// A name goes in only with two characters to spare for a separator: "ABC" needs 3 + 2 = 5 and fits
// in 5, "ABCD" needs 6 and gives ",...". After 16 letters the four characters ",..." just reach
// 20. After 18 letters they would reach 22, so the text is cut to 17 and closed with "...", again
// 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, TablesUsingText,
    ::testing::Values(
        UsageTextCase{
            "second name does not fit", {"ABCDEFGHIJKLMNOP", "XYZ"}, 20, "ABCDEFGHIJKLMNOP,..."},
        UsageTextCase{
            "all fit", {"ORDERS", "ITEMS", "CUSTOMERS"}, 1000, "ORDERS, ITEMS, CUSTOMERS"},
        UsageTextCase{"no table", {}, 1000, ""},
        UsageTextCase{"first needs room for a separator", {"ABCD"}, 5, ",..."},
        UsageTextCase{"first fits exactly with two to spare", {"ABC"}, 5, "ABC"},
        UsageTextCase{"ellipsis once, later names only end it",
                      {"ABCDEFGHIJKLMNOP", "XYZ", "UVW", "RST"},
                      20,
                      "ABCDEFGHIJKLMNOP,..."},
        UsageTextCase{"text reaching the end ends in dots",
                      {"ABCDEFGHIJKLMNOPQR", "XYZ"},
                      20,
                      "ABCDEFGHIJKLMNOPQ..."},
        UsageTextCase{"tiny maximum", {"ABC", "DEF"}, 2, ""},
        UsageTextCase{"zero maximum", {"ABC"}, 0, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AttributeRepositoryTest, TablesUsingCountsATableOnceAndFollowsStoreOrder) {
    Attribute* a = attribute("A");
    Entity* first = entity("FIRST");
    Entity* second = entity("SECOND");
    Entity* third = entity("THIRD");
    // THIRD gets its column before FIRST, so the expected "FIRST, THIRD" shows that the order
    // comes from the entity store and not from the adding.
    addColumn(third, a);
    addColumn(first, a);
    // A second column with the same attribute in one entity must raise neither the count nor the
    // names listed.
    addColumn(first, a);
    addColumn(second, attribute("B"));
    std::string text;
    EXPECT_EQ(model.tablesUsing(a, &text, 1000), 2);
    EXPECT_EQ(text, "FIRST, THIRD");
    // With a null text only the count is wanted, and the maximum does not matter.
    EXPECT_EQ(model.tablesUsing(a, nullptr, 0), 2);
    model.destroyEntity(first); // THIRD moves to the front
    EXPECT_EQ(model.tablesUsing(a, &text, 1000), 1);
    EXPECT_EQ(text, "THIRD");
}

TEST_F(AttributeRepositoryTest, AttributeWithDerivedOneIsProtectedUntilItGoes) {
    Attribute* root = attribute("ROOT");
    Attribute* derived = model.findAttribute(model.deriveAttribute(root));
    // Use in tables and derived attributes are separate questions: here the first answers 0 and
    // the second 1. Code that decides whether an attribute may go has to ask both.
    EXPECT_EQ(model.tablesUsing(root, nullptr, 0), 0);
    EXPECT_EQ(model.hasDerivedAttributes(root), 1);
    model.destroyAttribute(derived);
    EXPECT_EQ(model.hasDerivedAttributes(root), 0);
}

TEST_F(AttributeRepositoryTest, CountUsedAttributesCountsEachAttributeOnce) {
    Attribute* shared = attribute("SHARED");
    Attribute* single = attribute("SINGLE");
    attribute("UNUSED");
    for (const char* name : {"A", "B", "C"})
        addColumn(entity(name), shared);
    // The entity at position 0 is A, created first, so it now holds SHARED at position 0 and
    // SINGLE at position 1.
    addColumn(model.entityAt(0), single);
    EXPECT_EQ(model.countUsedAttributes(), 2);
    // Takes away the only use of SINGLE; SHARED, still in three entities, counts as one.
    model.removeEntityAttributeAt(model.entityAt(0), 1);
    EXPECT_EQ(model.countUsedAttributes(), 1);
}

TEST_F(AttributeRepositoryTest, DuplicateNameComparesLogicalNamesOnly) {
    Attribute* a = model.createAttribute({.id = model.next_attribute_id,
                                          .logical_name = "Order number",
                                          .physical_name = "ORDER_NO",
                                          .data_type_id = INTEGER_TYPE});
    // The logical name matches without regard to case, although the physical name differs.
    EXPECT_EQ(model.duplicateAttributeName("ORDER NUMBER", "X", nullptr), 1);
    // The attribute passed last is left out of the comparison, so an attribute being edited does
    // not clash with itself.
    EXPECT_EQ(model.duplicateAttributeName("Order number", "ORDER_NO", a), 0);
    EXPECT_EQ(model.duplicateAttributeName("Other", "ORDER_NO", nullptr), 0);
}

TEST_F(AttributeRepositoryTest, SortingByPhysicalNameKeepsLookUps) {
    Attribute* c = attribute("c_col");
    Attribute* a = attribute("A_COL");
    Attribute* b = attribute("b_col");
    model.sortAttributesByPhysicalName();
    EXPECT_EQ(model.attributeAt(0), a);
    EXPECT_EQ(model.attributeAt(1), b);
    EXPECT_EQ(model.attributeAt(2), c);
    // Sorting changes positions but neither pointers nor identifiers, so pointers held by columns
    // stay valid.
    EXPECT_EQ(model.findAttribute(c->id), c);
    EXPECT_EQ(model.attributePosition(a), 0);
}

// The order of compareIgnoreCase: letters folded to capitals (so "Z" comes before "[" and "_"),
// bytes compared unsigned (accented letters of code page 1250 last), a shorter name before the
// longer one it begins; names equal but for their case keep the order they had.
TEST_F(AttributeRepositoryTest, SortingOrdersNamesAsTheCaseBlindComparisonTiesInStoreOrder) {
    // Past the 16 bytes the sort compares as numbers, names are read on.
    const std::vector<std::string> created = {"A_B",
                                              "same",
                                              "aab",
                                              "\xC1la",
                                              "customer_address_b",
                                              "AZB",
                                              "SAME",
                                              "CUSTOMER_ADDRESS_",
                                              "a",
                                              "A[",
                                              "Same",
                                              "CUSTOMER_ADDRESS_A",
                                              "zeta",
                                              "customer_address",
                                              "A",
                                              "a`"};
    // Filled in creation order, which is the store order that names equal but for their case must
    // keep.
    std::vector<const Attribute*> expected;
    for (const std::string& name : created)
        expected.push_back(attribute(name));
    // The sort must be stable here, or the expected order of "same", "SAME" and "Same" would be
    // left open.
    std::stable_sort(expected.begin(), expected.end(), [](const Attribute* x, const Attribute* y) {
        return compareIgnoreCase(x->physical_name, y->physical_name) < 0;
    });
    model.sortAttributesByPhysicalName();
    std::vector<std::string> order;
    for (int i = 0; i < model.attributeCount(); ++i) {
        EXPECT_EQ(model.attributeAt(i), expected[static_cast<std::size_t>(i)]) << i;
        order.push_back(model.attributeAt(i)->physical_name);
        EXPECT_EQ(model.findAttribute(model.attributeAt(i)->id), model.attributeAt(i));
    }
    // Written out as well, so that a change in compareIgnoreCase itself shows; the list above
    // would simply follow it. Four names share the 16 bytes of "customer_address" and differ only
    // after them.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "A", "aab", "AZB", "A[", "A_B", "a`",
                                               "customer_address", "CUSTOMER_ADDRESS_",
                                               "CUSTOMER_ADDRESS_A", "customer_address_b", "same",
                                               "SAME", "Same", "zeta", "\xC1la"}));
}

TEST_F(AttributeRepositoryTest, FullRepositoryLeavesTheAttributeOutside) {
    for (int i = 0; i < MAX_ATTRIBUTES; ++i)
        attribute("A" + std::to_string(i));
    EXPECT_FALSE(model.attribute_store_full);
    Attribute* root = model.attributeAt(0);
    // An identifier is still handed out and the counter moves on, but the attribute is not in the
    // store. The returned identifier alone therefore does not prove success; the flag or a look-up
    // does.
    const std::int16_t id = model.deriveAttribute(root);
    EXPECT_TRUE(model.attribute_store_full);
    EXPECT_EQ(id, MAX_ATTRIBUTES + 1);
    EXPECT_EQ(model.attributeExists(id), 0);
    EXPECT_EQ(model.next_attribute_id, id + 1);
    // A column cannot be made for an identifier that the store does not hold.
    EXPECT_EQ(model.addEntityAttribute(entity("E"), id, 0, 0, 0), 0);
    EXPECT_EQ(model.hasDerivedAttributes(root), 0);
}

TEST_F(AttributeRepositoryTest, DestroyingAnAttributeStillInUseLeavesNoStalePointer) {
    Attribute* k = attribute("K");
    Entity* e = entityWithKey("E", {k});
    model.destroyAttribute(k);
    // The column itself stays in the entity, with its pointer cleared. Code that walks columns
    // must therefore expect a null attribute.
    EXPECT_EQ(e->attributeAt(0)->attribute, nullptr);
    EXPECT_EQ(e->attributeAt(0)->physicalName(), nullptr);
    EXPECT_EQ(Model::familyRootOfColumn(e->attributeAt(0)), 0);
    EXPECT_EQ(model.keyList(e), "");
    // The key index keeps its column too: the name is empty and only the sort direction is left.
    EXPECT_EQ(model.indexColumnList(e->primary_key), " ASC");
    EXPECT_EQ(model.countUsedAttributes(), 0);
}

} // namespace
} // namespace zdm::test
