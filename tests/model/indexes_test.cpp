// Indexes: the store, the primary-key index, column lists and CREATE INDEX statements.
#include "model_fixture.h"

namespace zdm::test {
namespace {

// Builds indexes in the fixture's model and checks the text generated for them, their order in the
// store and their tie to the owning entity. The tests create an entity, read its primary_key index
// or add others with createIndex under the id in model.next_index_id, then compare columns, names
// or positions. Destroying a stored index moves the last one into its slot, so the expected lists
// depend on the order of creation.
class IndexesTest : public ModelTest {
protected:
    Entity* orders() {
        return entityWithKey("ORDERS", {attribute("ORDER_ID"), attribute("LINE_NO")});
    }
};

TEST_F(IndexesTest, PrimaryKeyIndexListsTheKeyAscending) {
    Entity* e = orders();
    EXPECT_EQ(model.indexColumnList(e->primary_key), "ORDER_ID ASC, LINE_NO ASC");
    // UNIQUE is written although the test sets no flag, and a line break follows the terminator.
    EXPECT_EQ(model.createIndexStatement(e->primary_key, ";"),
              "CREATE UNIQUE INDEX IPK_ORDERS ON ORDERS (ORDER_ID ASC, LINE_NO ASC);\r\n");
}

// Entry i of descending belongs to column i of ORDERS, so a case may list at most two entries.
struct StatementCase {
    const char* name;
    std::uint16_t flags;
    std::vector<std::int16_t> descending;
    const char* terminator;
    const char* expected;
};

class CreateIndexStatement : public IndexesTest,
                             public ::testing::WithParamInterface<StatementCase> {};

TEST_P(CreateIndexStatement, WritesFlagsColumnsAndTerminator) {
    const StatementCase& c = GetParam();
    Entity* e = orders();
    Index* index = model.createIndex(model.next_index_id, "IX_ORDERS", e->id, c.flags);
    for (std::size_t i = 0; i < c.descending.size(); ++i)
        Model::addIndexColumn(index, e->attributeAt(static_cast<int>(i))->attribute_id,
                              c.descending[i]);
    EXPECT_EQ(model.createIndexStatement(index, c.terminator), c.expected) << c.name;
}

// A line break follows the terminator even when that is empty. The case names hold spaces, which
// gtest does not accept in test names, so the lambda numbers the cases instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateIndexStatement,
    ::testing::Values(
        StatementCase{
            "non-unique", 0, {0}, ";", "CREATE INDEX IX_ORDERS ON ORDERS (ORDER_ID ASC);\r\n"},
        StatementCase{"unique, descending",
                      INDEX_UNIQUE,
                      {1, 0},
                      "",
                      "CREATE UNIQUE INDEX IX_ORDERS ON ORDERS (ORDER_ID DESC, LINE_NO ASC)\r\n"},
        StatementCase{"clustered is not written",
                      INDEX_CLUSTERED,
                      {0},
                      "\r\ngo",
                      "CREATE INDEX IX_ORDERS ON ORDERS (ORDER_ID ASC)\r\ngo\r\n"},
        StatementCase{"any non-zero is descending",
                      0,
                      {-3},
                      ";",
                      "CREATE INDEX IX_ORDERS ON ORDERS (ORDER_ID DESC);\r\n"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(IndexesTest, EleventhColumnIsRefused) {
    Index* index = model.createIndex(model.next_index_id, "IX", entity("E")->id, 0);
    // addIndexColumn is static and gets no model, and it accepts the same attribute id repeatedly.
    // It returns 1 on success; the refused call below returns 0 and leaves the count as it was.
    for (int i = 0; i < MAX_INDEX_COLUMNS; ++i)
        EXPECT_EQ(Model::addIndexColumn(index, 1, 0), 1);
    EXPECT_EQ(Model::addIndexColumn(index, 2, 1), 0);
    EXPECT_EQ(index->column_count, MAX_INDEX_COLUMNS);
}

TEST_F(IndexesTest, LoadedPrimaryIndexReplacesTheOneMadeWithTheEntity) {
    Entity* e = orders();
    Index* secondary = model.createIndex(model.next_index_id, "IX_ORDERS", e->id, 0);
    // Copied before the next call, because creating an index with INDEX_PRIMARY destroys the key
    // index the entity has now.
    const std::int16_t old_id = e->primary_key->id;
    Index* loaded = model.createIndex(model.next_index_id, "PK_ORDERS", e->id, INDEX_PRIMARY);
    EXPECT_EQ(e->primary_key, loaded);
    EXPECT_EQ(model.findIndex(old_id), nullptr);
    // The new index was last, so it moved into the old one's place.
    EXPECT_EQ(model.indexesOf(e), (std::vector<Index*>{loaded, secondary}));
    // The test adds no columns to the loaded index itself; after the rebuild it lists the entity's
    // key in order.
    model.rebuildPrimaryKey(e);
    EXPECT_EQ(indexColumns(loaded), names({"ORDER_ID", "LINE_NO"}));
}

TEST_F(IndexesTest, RenamingTheTableRenamesOnlyTheKeyIndex) {
    Entity* e = orders();
    Index* secondary = model.createIndex(model.next_index_id, "IX_ORDERS", e->id, 0);
    model.setPhysicalName(e, "SALES");
    EXPECT_EQ(e->primary_key->name, "IPK_SALES");
    EXPECT_EQ(secondary->name, "IX_ORDERS");
}

TEST_F(IndexesTest, RemovingAKeyColumnInASecondaryIndex) {
    Entity* e = orders();
    Index* secondary = model.createIndex(model.next_index_id, "IX_LINE", e->id, 0);
    Model::addIndexColumn(secondary, e->attributeAt(1)->attribute_id, 0);
    // LINE_NO is the sole column of this index, so removing it from the entity deletes the whole
    // index. The id is kept because the pointer cannot be used afterwards. The key index merely
    // loses one column.
    const std::int16_t secondary_id = secondary->id;
    model.removeEntityAttributeAt(e, 1);
    EXPECT_EQ(model.findIndex(secondary_id), nullptr);
    EXPECT_EQ(indexColumns(e->primary_key), names({"ORDER_ID"}));
}

TEST_F(IndexesTest, EmptyKeyIndexIsNotCounted) {
    Entity* keyed = orders();
    entity("NO_KEY");
    Index* secondary = model.createIndex(model.next_index_id, "IX", keyed->id, 0);
    // Three indexes exist here, but those named IX and IPK_NO_KEY have no columns, so the count is
    // 1 until IX gets one.
    EXPECT_EQ(model.countIndexesWithColumns(), 1);
    Model::addIndexColumn(secondary, keyed->attributeAt(0)->attribute_id, 0);
    EXPECT_EQ(model.countIndexesWithColumns(), 2);
}

TEST_F(IndexesTest, DuplicateIndexNameIgnoresCaseAndEntity) {
    Entity* a = entity("A");
    entity("B");
    Index* first = model.createIndex(model.next_index_id, "IX_NAME", a->id, 0);
    EXPECT_EQ(model.duplicateIndexName("ix_name", nullptr), 1);
    // The index given as second argument is left out of the search, so it does not clash with its
    // own name.
    EXPECT_EQ(model.duplicateIndexName("IX_NAME", first), 0);
    // This name belongs to the key index that came with entity B.
    EXPECT_EQ(model.duplicateIndexName("ipk_b", nullptr), 1);
    EXPECT_EQ(model.duplicateIndexName("IX_OTHER", nullptr), 0);
}

TEST_F(IndexesTest, IndexesOfFollowStoreOrder) {
    Entity* a = entity("A");
    Entity* b = entity("B");
    Index* a1 = model.createIndex(model.next_index_id, "A1", a->id, 0);
    Index* b1 = model.createIndex(model.next_index_id, "B1", b->id, 0);
    Index* a2 = model.createIndex(model.next_index_id, "A2", a->id, 0);
    const Model& view = model;
    EXPECT_EQ(view.indexesOf(a), (std::vector<const Index*>{a->primary_key, a1, a2}));
    // The store goes from key A, key B, A1, B1, A2 to A2, key B, A1, B1. findIndex supplies a
    // pointer that may be changed, since primary_key is a const Index*.
    model.destroyIndex(model.findIndex(a->primary_key->id)); // a2 moves to the front
    EXPECT_EQ(a->primary_key, nullptr);
    EXPECT_EQ(view.indexesOf(a), (std::vector<const Index*>{a2, a1}));
    EXPECT_EQ(view.indexesOf(b), (std::vector<const Index*>{b->primary_key, b1}));
    model.setIndexName(a1, "RENAMED");
    Model::setIndexFlags(a1, INDEX_UNIQUE);
    EXPECT_EQ(a1->name, "RENAMED");
    EXPECT_EQ(a1->flags, INDEX_UNIQUE);
}

TEST_F(IndexesTest, FullIndexStoreLeavesTheIndexOutside) {
    Entity* e = entity("E");
    while (model.indexCount() < MAX_INDEXES)
        model.createIndex(model.next_index_id, "IX", e->id, 0);
    // Taking the last free slot does not raise the flag; the next createIndex does.
    EXPECT_FALSE(model.index_store_full);
    Index* extra = model.createIndex(model.next_index_id, "EXTRA", e->id, INDEX_PRIMARY);
    EXPECT_TRUE(model.index_store_full);
    // The index that found no room is still returned, but it has no position, and INDEX_PRIMARY
    // does not make it the entity's key.
    EXPECT_EQ(model.indexPosition(extra), -1);
    EXPECT_NE(e->primary_key, extra);
    model.destroyIndex(extra);
    EXPECT_EQ(model.indexCount(), MAX_INDEXES);
    // An entity made now has no room for its key index.
    Entity* late = entity("LATE");
    EXPECT_EQ(late->primary_key, nullptr);
    Attribute* k = attribute("K");
    // The key column is accepted and counted even though there is no key index to list it.
    EXPECT_EQ(model.addEntityAttribute(late, k->id, PK, 0, 0), 1);
    EXPECT_EQ(late->key_count, 1);
}

} // namespace
} // namespace zdm::test
