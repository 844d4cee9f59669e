// Copy and paste of entities through the editor: within one model (new names, shared
// attributes, the relationship among the copied entities, their indexes), into another
// model, one undo step, and copies that cannot be pasted.
#include "zdm/edit/model_editor.h"

#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdm::test {
namespace {

// Each test starts from PARENT and CHILD joined by an identifying relationship, CHILD also having
// a descending index on NOTE. SetUp builds all of it through the same editor that later copies and
// pastes, so the tests work on what real edits leave behind, migrated column included.
class ClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        // Switched on before the first edit. The setup itself thus lands in the history, and a
        // test that undoes must compare with a snapshot taken after SetUp.
        editor.keepUndoHistory();
        const std::int16_t integer = model.catalogue.findDataTypeId("INTEGER", 0);
        p_id = editor.createAttribute(0, "Parent id", "P_ID", {.data_type_id = integer}, "").id;
        c_no = editor.createAttribute(0, "Child number", "C_NO", {.data_type_id = integer}, "").id;
        note = editor.createAttribute(0, "Note", "NOTE", {.data_type_id = integer}, "a note").id;
        parent = entity("Parent", "PARENT", 40, 40);
        editor.addColumn(parent, p_id, PK | NN);
        child = entity("Child", "CHILD", 40, 300);
        editor.addColumn(child, c_no, PK | NN);
        editor.addColumn(child, note, 0);
        // PARENT must have its key by now: the relationship is what carries P_ID into CHILD, as no
        // addColumn call here does. Since C_NO was added earlier, the key of CHILD reads C_NO,
        // P_ID.
        relationship = editor.createRelationship(parent, child, true, false).id;
        editor.changeRelationship(relationship, false, Cascade, "FK_CHILD_PARENT", "");
        index = editor.createIndex(child, "I_NOTE", 0).id;
        editor.addIndexColumn(index, note, true);
    }
    // Creating sets only the place; the names follow in a second edit. Hands back the id, which is
    // what the editor's calls take.
    std::int16_t entity(const char* logical, const char* physical, int x, int y) {
        const std::int16_t id = editor.createEntity(x, y).id;
        editor.changeEntity(id, logical, physical, "");
        return id;
    }
    // Dereferences without a check, so the id must belong to an entity of this model.
    const Entity& at(std::int16_t id) const { return *model.findEntity(id); }
    // Writes each column as name and flags in the entity's order, a plain column as NOTE:0.
    // Comparing two such lists therefore covers names, order and flags at once, but not reference
    // counts.
    std::vector<std::string> columns(std::int16_t id) const {
        std::vector<std::string> names;
        const Entity& e = at(id);
        for (int k = 0; k < e.attribute_count(); ++k)
            names.push_back(e.attributeAt(k)->attribute->physical_name + ":" +
                            std::to_string(e.attributeAt(k)->flags));
        return names;
    }

    // Must stay declared before the editor, which is initialised with a reference to it and is
    // destroyed first.
    Model model;
    ModelEditor editor{model};
    std::int16_t p_id = 0, c_no = 0, note = 0, parent = 0, child = 0, relationship = 0, index = 0;
};

TEST_F(ClipboardTest, PastedIntoTheSameModelUnderNewNames) {
    const std::string copy = editor.copyEntities({parent, child});
    ASSERT_FALSE(copy.empty());
    // Taken after SetUp and before the paste, so the single undo at the end has to remove the
    // whole paste and nothing more.
    const std::string before = modelFileBytes(model);
    const int attributes = model.attributeCount();
    std::vector<std::int16_t> pasted;
    const EditOutcome outcome = editor.pasteEntities(copy, 20, 20, &pasted);
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.afterwards.has(AFTER_REPLACE));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(outcome.id, pasted[0]);
    EXPECT_EQ(model.attributeCount(), attributes) << "attributes of the same name are shared";

    // PARENT precedes CHILD both in the request and in the model, so the indexes 0 and 1 hold
    // whichever of the two orders the paste follows.
    const Entity& p2 = at(pasted[0]);
    const Entity& c2 = at(pasted[1]);
    EXPECT_EQ(p2.physical_name, "PARENT_2");
    EXPECT_EQ(p2.logical_name, "Parent 2");
    EXPECT_EQ(c2.physical_name, "CHILD_2");
    // The offset is added to the original's place: PARENT goes from x 40 to 60, and CHILD below
    // from y 300 to 320.
    EXPECT_EQ(p2.x, at(parent).x + 20);
    EXPECT_EQ(c2.y, at(child).y + 20);
    // The flags must match too, so P_ID arrives as a foreign key column here, unlike in the test
    // that copies CHILD alone.
    EXPECT_EQ(columns(pasted[1]), columns(child));

    // The relationship among them, its migrated column naming it, its name made free.
    ASSERT_EQ(model.relationshipCount(), 2);
    // Position 0 is the relationship from SetUp; the pasted one is appended after it.
    const Relationship& r2 = *model.relationshipAt(1);
    EXPECT_EQ(r2.parent_id, pasted[0]);
    EXPECT_EQ(r2.child_id, pasted[1]);
    EXPECT_EQ(r2.identifying, 1);
    EXPECT_EQ(r2.on_delete, Cascade);
    EXPECT_EQ(r2.name, "FK_CHILD_PARENT_2");
    EXPECT_EQ(model.foreignKeyList(&c2, &r2), "P_ID");
    // P_ID is in the key as well as in the foreign key because the relationship is identifying.
    EXPECT_EQ(model.keyList(&c2), "C_NO,P_ID");

    // The secondary index with its column, and the key index made from the key columns.
    std::vector<std::string> indexes;
    for (const Index* x : model.indexesOf(&c2))
        indexes.push_back(model.indexColumnList(x));
    EXPECT_EQ(indexes, (std::vector<std::string>{"C_NO ASC, P_ID ASC", "NOTE DESC"}));

    ASSERT_TRUE(editor.undo().done);
    EXPECT_EQ(modelFileBytes(model), before) << "one step";
}

// A relationship is copied only when both its ends are. P_ID still stays in the table and in its
// key, but loses the foreign key flag and its reference count.
TEST_F(ClipboardTest, AChildWithoutItsParentKeepsTheColumnsPlain) {
    std::vector<std::int16_t> pasted;
    ASSERT_TRUE(editor.pasteEntities(editor.copyEntities({child}), 0, 0, &pasted).done);
    ASSERT_EQ(pasted.size(), 1u);
    // The one left is the original between PARENT and CHILD.
    EXPECT_EQ(model.relationshipCount(), 1);
    const Entity& c2 = at(pasted[0]);
    // Looking it up by the original's attribute id works because a paste into the same model
    // shares attributes.
    const EntityAttribute* migrated = model.findEntityAttribute(&c2, p_id);
    ASSERT_NE(migrated, nullptr);
    EXPECT_EQ(migrated->flags, PK | NN) << "no longer a foreign key";
    EXPECT_EQ(migrated->reference_count, 0);
}

TEST_F(ClipboardTest, PastedIntoAnotherModel) {
    Model other;
    ModelEditor into(other);
    // Takes the logical name Note under a different physical name. The paste must not mistake it
    // for NOTE: sharing goes by the physical name, and a clash of logical names alone leads to a
    // new attribute with a changed one.
    const std::int16_t taken =
        into.createAttribute(0, "Note", "REMARK",
                             {.data_type_id = model.catalogue.findDataTypeId("INTEGER", 0)}, "")
            .id;
    std::vector<std::int16_t> pasted;
    ASSERT_TRUE(into.pasteEntities(editor.copyEntities({parent, child}), 0, 0, &pasted).done);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(other.findEntity(pasted[0])->physical_name, "PARENT") << "no collision there";
    EXPECT_EQ(other.attributeCount(), 4) << "the three attributes created beside REMARK";
    const Attribute* made = nullptr;
    for (int i = 0; i < other.attributeCount(); ++i)
        if (other.attributeAt(i)->physical_name == "NOTE") made = other.attributeAt(i);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->id, taken);
    EXPECT_EQ(made->logical_name, "Note 2") << "the logical name was taken";
    EXPECT_EQ(made->description, "a note");
    EXPECT_EQ(other.relationshipCount(), 1);
    EXPECT_EQ(other.foreignKeyList(other.findEntity(pasted[1]), other.relationshipAt(0)), "P_ID");
}

TEST_F(ClipboardTest, CopiesThatCannotBePasted) {
    const std::string before = modelFileBytes(model);
    struct Case {
        const char* name;
        std::string bytes;
        EditRefusal why;
    };
    Model empty;
    // An empty model is a readable file with nothing in it to paste, and is refused the same way
    // as bytes that cannot be read.
    const Case cases[] = {
        {"not a model", "garbage\r\n", EditRefusal::Failed},
        {"no entities", modelFileBytes(empty), EditRefusal::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditOutcome outcome = editor.pasteEntities(c.bytes, 0, 0);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.refusal, c.why);
    }
    EXPECT_TRUE(editor.copyEntities({12345}).empty()) << "no such entity";
    // A model that has room for one more entity takes no copy of two.
    const std::string two = editor.copyEntities({parent, child});
    // Leaves exactly one place free, so PARENT alone would fit. The refusal must come before
    // anything is added, which the unchanged bytes below show.
    while (model.entityCount() < MAX_ENTITIES - 1)
        editor.createEntity(0, 0);
    const std::string full = modelFileBytes(model);
    EXPECT_EQ(editor.pasteEntities(two, 0, 0).refusal, EditRefusal::Full);
    EXPECT_EQ(modelFileBytes(model), full);
    // Proves that the loop did change the model, so the comparison above was made on a filled one.
    EXPECT_NE(before, full);
}

} // namespace
} // namespace zdm::test
