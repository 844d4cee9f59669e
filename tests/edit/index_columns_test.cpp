// Replacing the columns of an index in one step: a secondary index takes any list of up to
// ten columns; the primary-key index only its own columns in a new order and direction.
#include "zdm/edit/model_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdm::test {
namespace {

constexpr std::int16_t INTEGER_TYPE = 22;

// SetUp builds a fresh entity with the key columns K1 and K2 followed by the plain columns A and
// B. The tests pick attributes by position in ids, so ids[0] is K1 and ids[3] is B.
class IndexColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        entity = editor.createEntity(0, 0).id;
        for (const char* name : {"K1", "K2", "A", "B"})
            ids.push_back(
                editor.createAttribute(0, name, name, {.data_type_id = INTEGER_TYPE}, "").id);
        editor.addColumn(entity, ids[0], PK | NN);
        editor.addColumn(entity, ids[1], PK | NN);
        editor.addColumn(entity, ids[2], 0);
        editor.addColumn(entity, ids[3], 0);
    }
    std::string columnsOf(std::int16_t index_id) const {
        return model.indexColumnList(model.findIndex(index_id));
    }
    std::int16_t keyIndex() const { return model.findEntity(entity)->primary_key->id; }

    // The model must stay declared before the editor, because members are built in declaration
    // order and the editor is built from the model.
    Model model;
    ModelEditor editor{model};
    std::int16_t entity = 0;
    std::vector<std::int16_t> ids;
};

TEST_F(IndexColumnsTest, SecondaryIndexTakesTheNewListWhole) {
    const std::int16_t index = editor.createIndex(entity, "I_AB", 0).id;
    editor.addIndexColumn(index, ids[2], false);
    // The flag beside an attribute means descending. The old column A must vanish, and K1 shows
    // that a secondary index may also hold a key column.
    const EditOutcome set = editor.setIndexColumns(index, {{ids[3], true}, {ids[0], false}});
    EXPECT_TRUE(set.done);
    EXPECT_EQ(set.afterwards, Afterwards(AFTER_MODIFIED));
    EXPECT_EQ(columnsOf(index), "B DESC, K1 ASC");
    // An empty list is a valid request here and leaves the index standing with no columns.
    EXPECT_TRUE(editor.setIndexColumns(index, {}).done);
    EXPECT_EQ(model.findIndex(index)->column_count, 0);
}

TEST_F(IndexColumnsTest, ElevenColumnsAndUnknownIndexesAreRefusedAndChangeNothing) {
    const std::int16_t index = editor.createIndex(entity, "I_A", 0).id;
    editor.addIndexColumn(index, ids[2], false);
    const std::vector<IndexColumn> eleven(11, IndexColumn{ids[3], false});
    EXPECT_EQ(editor.setIndexColumns(index, eleven).refusal, EditRefusal::Full);
    EXPECT_EQ(columnsOf(index), "A ASC");
    // Ten copies of B pass, so the limit counts entries and a secondary index does not refuse
    // repeats.
    const std::vector<IndexColumn> ten(10, IndexColumn{ids[3], false});
    EXPECT_TRUE(editor.setIndexColumns(index, ten).done);
    EXPECT_EQ(model.findIndex(index)->column_count, 10);
    EXPECT_EQ(editor.setIndexColumns(9999, {}).refusal, EditRefusal::NotFound);
}

TEST_F(IndexColumnsTest, PrimaryKeyIndexIsOnlyReorderedAndTurned) {
    EXPECT_EQ(columnsOf(keyIndex()), "K1 ASC, K2 ASC");
    EXPECT_TRUE(editor.setIndexColumns(keyIndex(), {{ids[1], true}, {ids[0], false}}).done);
    EXPECT_EQ(columnsOf(keyIndex()), "K2 DESC, K1 ASC");

    const struct {
        const char* name;
        std::vector<IndexColumn> columns;
    } refused_cases[] = {
        {"a column dropped", {{ids[1], false}}},
        {"a column added", {{ids[1], false}, {ids[0], false}, {ids[2], false}}},
        {"a column replaced", {{ids[1], false}, {ids[2], false}}},
        {"a column twice", {{ids[1], false}, {ids[1], false}}},
        {"no columns", {}},
    };
    // The cases share one key index, so the order left by the accepted call above is checked again
    // after each refusal. "a column twice" has the right count of two but lacks K1, so comparing
    // counts alone would let it through.
    for (const auto& c : refused_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor.setIndexColumns(keyIndex(), c.columns).refusal, EditRefusal::KeyBlock);
        EXPECT_EQ(columnsOf(keyIndex()), "K2 DESC, K1 ASC");
    }
}

} // namespace
} // namespace zdm::test
