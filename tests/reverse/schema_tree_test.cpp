/*
 * Checks the in-memory schema tree, where each node has a kind, a name, a number, a parent and an
 * ordered list of children. A test grows a tree from newSchemaRoot with appendChild, then asks for
 * nodes by name or kind, or reads a fact derived from child nodes. Raw pointers to nodes are kept
 * across later appends, removals and sorts, so the tests also rely on nodes staying at one address
 * while they are in the tree. The order of children matters, because the lookups take the first
 * match and sortSchemaTree can change which node that is.
 */
#include "zdm/schema_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zdm;

namespace {

// Renders the direct children as "kind:name", so that one comparison checks order, numeric kind
// and stored text. It does not descend, so a nested node needs a call of its own, and an unnamed
// child shows nothing after the colon, as in "8:".
std::vector<std::string> describeChildren(const SchemaNode* node) {
    std::vector<std::string> out;
    for (const auto& c : node->children)
        out.push_back(std::to_string(c->kind) + ":" + c->name);
    return out;
}

} // namespace

TEST(SchemaTree, NewRootIsEmpty) {
    auto root = newSchemaRoot();
    EXPECT_EQ(root->kind, ROOT);
    EXPECT_FALSE(root->hasName());
    EXPECT_EQ(root->count(), 0);
    EXPECT_EQ(root->number, 0);
    EXPECT_EQ(root->parent, nullptr);
}

TEST(SchemaTree, AppendChildLinksAndCopiesTheName) {
    auto root = newSchemaRoot();
    std::string name = "Orders";
    SchemaNode* t = appendChild(root.get(), TABLE, name);
    // Changing the caller's string after the append shows that the node holds its own copy.
    name = "changed";
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Orders");
    EXPECT_EQ(t->parent, root.get());
    EXPECT_EQ(root->count(), 1);
    EXPECT_EQ(appendChild(nullptr, TABLE, "x"), nullptr);
}

// appendChild decides by kind whether to fold the text. SQL words such as types, rules and
// qualifiers become upper case, so "varchar(20)" is stored as "VARCHAR(20)", while names of
// tables, columns, indexes and keys keep their case.
TEST(SchemaTree, UpperCaseOnlyForTextKinds) {
    struct Case {
        int kind;
        const char* in;
        const char* out;
    } cases[] = {
        {QUALIFIER, "not null", "NOT NULL"},
        {DATA_TYPE, "varchar(20)", "VARCHAR(20)"},
        {INDEX_STRUCTURE, "btree", "BTREE"},
        {DELETE_RULE, "cascade", "CASCADE"},
        {USER_TYPE, "money2", "MONEY2"},
        {TABLE, "Orders", "Orders"},
        {COLUMN, "OrderId", "OrderId"},
        {INDEX, "ix_Name", "ix_Name"},
        {FOREIGN_KEY, "fk_One", "fk_One"},
        {REFERENCED_TABLE, "Parent", "Parent"},
        {QUALIFIER, "\xe8\xe9 abc", "\xe8\xe9 ABC"}, // only a to z change
    };
    auto root = newSchemaRoot();
    for (const Case& c : cases) {
        SchemaNode* n = appendChild(root.get(), c.kind, c.in);
        EXPECT_EQ(n->name, c.out) << c.in;
    }
}

TEST(SchemaTree, EmptyNameIsNoneAndNeverFound) {
    auto root = newSchemaRoot();
    SchemaNode* t = appendChild(root.get(), TABLE, "");
    EXPECT_FALSE(t->hasName());
    // A table with an empty name does exist here, so a null result means that the empty string is
    // treated as no name and not as a key that can match.
    EXPECT_EQ(findTable(root.get(), ""), nullptr);
    SchemaNode* k = appendChild(t, PRIMARY_KEY, "");
    (void)k;
    EXPECT_EQ(findChild(t, ""), nullptr);
    // The primary key child is present but has no text, and that reads the same as having no such
    // child.
    EXPECT_EQ(textOfKind(t, PRIMARY_KEY), nullptr);
}

TEST(SchemaTree, RemoveLastChild) {
    auto root = newSchemaRoot();
    removeLastChild(root.get()); // nothing to remove
    EXPECT_EQ(root->count(), 0);
    SchemaNode* a = appendChild(root.get(), TABLE, "a");
    SchemaNode* b = appendChild(root.get(), TABLE, "b");
    // The child under b makes the removal take a whole subtree and not just a leaf.
    appendChild(b, COLUMN, "c");
    removeLastChild(root.get());
    ASSERT_EQ(root->count(), 1);
    // The sibling that stays keeps its address, so pointers to it remain usable after the removal.
    EXPECT_EQ(root->child(0), a);
    EXPECT_EQ(findTable(root.get(), "b"), nullptr);
}

// Children are ordered by the number of their kind, and equal kinds keep the order they were
// appended in. Columns a, b and c were interleaved with keys and an index, yet come out as a, b,
// c, and f1 stays ahead of f2.
TEST(SchemaTree, SortIsStableByKindAndPostOrder) {
    auto root = newSchemaRoot();
    appendChild(root.get(), USER_TYPE, "u");
    SchemaNode* t = appendChild(root.get(), TABLE, "t");
    appendChild(t, COLUMN, "a");
    SchemaNode* pk = appendChild(t, PRIMARY_KEY, "");
    appendChild(pk, INDEX_STRUCTURE, "BTREE");
    appendChild(pk, COLUMN, "a");
    appendChild(t, COLUMN, "b");
    appendChild(t, FOREIGN_KEY, "f1");
    appendChild(t, INDEX, "i");
    appendChild(t, COLUMN, "c");
    appendChild(t, FOREIGN_KEY, "f2");
    sortSchemaTree(root.get());
    // The user type was appended as "u" and reads "U" because its kind is folded to upper case on
    // append, not by the sort.
    EXPECT_EQ(describeChildren(root.get()), (std::vector<std::string>{"2:t", "21:U"}));
    EXPECT_EQ(describeChildren(t),
              (std::vector<std::string>{"6:a", "6:b", "6:c", "8:", "9:i", "10:f1", "10:f2"}));
    // The sort reaches nested nodes too: under the key, the column (6) moves ahead of the index
    // structure (13).
    EXPECT_EQ(describeChildren(pk), (std::vector<std::string>{"6:a", "13:BTREE"}));
}

TEST(SchemaTree, LookupsReturnTheFirstOfAName) {
    auto root = newSchemaRoot();
    SchemaNode* first = appendChild(root.get(), TABLE, "t");
    appendChild(root.get(), TABLE, "t");
    EXPECT_EQ(findTable(root.get(), "t"), first);
    EXPECT_EQ(findTable(root.get(), "T"), nullptr); // case matters
    // findTable and findChild answer only on the node kinds they are meant for.
    EXPECT_EQ(findTable(first, "t"), nullptr);
    SchemaNode* idx = appendChild(first, INDEX, "a");
    SchemaNode* col = appendChild(first, COLUMN, "a");
    EXPECT_EQ(findChild(first, "a"), idx); // unsorted: the index comes first
    EXPECT_EQ(findColumn(first, "a"), col);
    sortSchemaTree(root.get());
    EXPECT_EQ(findChild(first, "a"), col); // sorted: the column wins
    EXPECT_EQ(findChild(root.get(), "t"), nullptr);
}

TEST(SchemaTree, LookupsStayRightOnLargeNodes) {
    // Enough children that lookups go through the name index.
    auto root = newSchemaRoot();
    // The 500 tables share 250 names, so "t7" stands at positions 7 and 257 and the lookup must
    // give the earlier one.
    for (int i = 0; i < 500; ++i)
        appendChild(root.get(), TABLE, "t" + std::to_string(i % 250));
    EXPECT_EQ(findTable(root.get(), "t7"), root->child(7));
    // This append comes after a lookup has already run, so the new name must be found even if the
    // name index was built by then.
    SchemaNode* late = appendChild(root.get(), TABLE, "late");
    EXPECT_EQ(findTable(root.get(), "late"), late);
    removeLastChild(root.get());
    EXPECT_EQ(findTable(root.get(), "late"), nullptr);
    appendChild(root.get(), TABLE, "t3");
    removeLastChild(root.get()); // removing a later duplicate keeps the first
    EXPECT_EQ(findTable(root.get(), "t3"), root->child(3));

    SchemaNode* t = root->child(0);
    for (int i = 0; i < 100; ++i) {
        // The index goes in before the column of the same name, so findChild gives the index until
        // the sort puts columns first. An answer remembered from before the sort would fail the
        // checks at the end.
        appendChild(t, INDEX, "c" + std::to_string(i));
        appendChild(t, COLUMN, "c" + std::to_string(i));
    }
    EXPECT_EQ(findChild(t, "c5")->kind, INDEX);
    EXPECT_EQ(findColumn(t, "c5")->kind, COLUMN);
    sortSchemaTree(root.get());
    EXPECT_EQ(findChild(t, "c5")->kind, COLUMN);
    EXPECT_EQ(findChild(t, "c5")->name, "c5");
}

TEST(SchemaTree, DerivedReadings) {
    auto root = newSchemaRoot();
    SchemaNode* t = appendChild(root.get(), TABLE, "t");
    SchemaNode* c = appendChild(t, COLUMN, "a");
    appendChild(c, DATA_TYPE, "number(10,2)");
    appendChild(c, QUALIFIER, "not null");
    // The readings return a pointer that may be null, so this check must pass before the text is
    // dereferenced.
    ASSERT_NE(typeText(c), nullptr);
    EXPECT_EQ(*typeText(c), "NUMBER(10,2)");
    EXPECT_EQ(*constraintText(c), "NOT NULL");

    SchemaNode* i = appendChild(t, INDEX, "i");
    appendChild(i, QUALIFIER, "UNIQUE");
    appendChild(i, INDEX_STRUCTURE, "CLUSTERED");
    SchemaNode* ic = appendChild(i, COLUMN, "a");
    // The lower case "desc" is folded on append, since it is a qualifier, and is still recognised
    // as descending.
    appendChild(ic, QUALIFIER, "desc");
    EXPECT_TRUE(indexIsUnique(i));
    EXPECT_FALSE(indexIsPrimary(i));
    EXPECT_TRUE(indexIsClustered(i));
    EXPECT_TRUE(indexColumnIsDescending(ic));

    // The second index has the opposite answers, which shows that unique, primary and clustered
    // are read separately and that PRIMARY does not imply unique.
    SchemaNode* j = appendChild(t, INDEX, "j");
    appendChild(j, QUALIFIER, "PRIMARY");
    appendChild(j, INDEX_STRUCTURE, "BTREE");
    EXPECT_FALSE(indexIsUnique(j));
    EXPECT_TRUE(indexIsPrimary(j));
    EXPECT_FALSE(indexIsClustered(j));
    EXPECT_EQ(childOfKind(t, FOREIGN_KEY), nullptr);
}
