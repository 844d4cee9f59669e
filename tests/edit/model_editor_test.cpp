// The editing operations of the GUI on a model without a window: what each changes, what it
// refuses, and what it says must follow.
#include "zdm/edit/model_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zdm::test {
namespace {

constexpr std::int16_t INTEGER_TYPE = 22;
// What is expected of edits that alter how an entity is shown, as opposed to a creation or a move,
// which report AFTER_MODIFIED alone.
constexpr Afterwards kChanged = AFTER_REFRESH | AFTER_MODIFIED;

// Each test gets its own empty model with an editor over it. The helpers make records through the
// editor and check that it agreed, so a test can go on with the plain identifier.
class ModelEditorTest : public ::testing::Test {
protected:
    std::int16_t attribute(const std::string& name) {
        // One text serves as logical and physical name, so columns() can be compared with the
        // names given here. The check is EXPECT because ASSERT needs a function that returns void.
        const EditOutcome made =
            editor.createAttribute(0, name, name, {.data_type_id = INTEGER_TYPE}, "");
        EXPECT_TRUE(made.done);
        return made.id;
    }
    std::int16_t entity(int x = 0, int y = 0) {
        const EditOutcome made = editor.createEntity(x, y);
        EXPECT_TRUE(made.done);
        return made.id;
    }
    // Lists physical names in column order. An unknown entity gives an empty list just like an
    // entity without columns, so a test that must tell them apart has to look the entity up
    // itself.
    std::vector<std::string> columns(std::int16_t entity_id) const {
        std::vector<std::string> names;
        const Entity* e = model.findEntity(entity_id);
        for (int i = 0; e && i < e->attribute_count(); ++i)
            names.push_back(e->attributeAt(i)->physicalName());
        return names;
    }

    Model model;
    ModelEditor editor{model};
};

TEST_F(ModelEditorTest, NewEntityIsNamedAfterItsIdentifierAndPlacedAtTheClick) {
    const EditOutcome made = editor.createEntity(123, 456);
    ASSERT_TRUE(made.done);
    // The first entity of an empty model gets 10001, and both default names are formed from that
    // number.
    EXPECT_EQ(made.id, 10001);
    EXPECT_EQ(made.afterwards, Afterwards(AFTER_MODIFIED));
    const Entity* e = model.findEntity(10001);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->logical_name, "Entity 10001");
    EXPECT_EQ(e->physical_name, "ENT_10001");
    EXPECT_EQ(e->x, 123);
    EXPECT_EQ(e->y, 456);
}

TEST_F(ModelEditorTest, FullEntityStoreRefusesAndChangesNothing) {
    // ASSERT stops the loop at the first refusal, so the call after it is known to meet a store
    // holding exactly MAX_ENTITIES.
    for (int i = 0; i < MAX_ENTITIES; ++i)
        ASSERT_TRUE(editor.createEntity(0, 0).done);
    const EditOutcome refused = editor.createEntity(0, 0);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.refusal, EditRefusal::Full);
    EXPECT_TRUE(refused.afterwards.none());
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
}

TEST_F(ModelEditorTest, ChangeEntityRenamesItsKeyIndex) {
    const std::int16_t id = entity();
    const EditOutcome changed = editor.changeEntity(id, "Customer", "CUSTOMER", "who buys");
    EXPECT_TRUE(changed.done);
    EXPECT_EQ(changed.afterwards, kChanged);
    const Entity* e = model.findEntity(id);
    EXPECT_EQ(e->logical_name, "Customer");
    EXPECT_EQ(e->description, "who buys");
    // The key index exists although the entity has no columns, and its name is made from the new
    // physical name: CUSTOMER gives IPK_CUSTOMER.
    EXPECT_EQ(e->primary_key->name, "IPK_CUSTOMER");
    EXPECT_EQ(editor.changeEntity(999, "x", "X", "").refusal, EditRefusal::NotFound);
}

TEST_F(ModelEditorTest, DeleteEntityNamesEveryObjectThatGoes) {
    const std::int16_t key = attribute("ID");
    const std::int16_t parent = entity();
    const std::int16_t child = entity();
    const std::int16_t other = entity();
    // The key column has to be in the parent before the relationships are made, since it is what
    // migrates into the children.
    ASSERT_TRUE(editor.addColumn(parent, key, PK | NN).done);
    const std::int16_t r1 = editor.createRelationship(parent, child, true, false).id;
    const std::int16_t r2 = editor.createRelationship(parent, other, false, false).id;
    EXPECT_EQ(columns(child), std::vector<std::string>{"ID"});

    const EditOutcome deleted = editor.deleteEntity(parent);
    ASSERT_TRUE(deleted.done);
    EXPECT_EQ(deleted.afterwards, kChanged);
    // The vectors are compared in order: the relationships as they were created, then the entity
    // they hung on.
    EXPECT_EQ(deleted.removed_objects,
              (std::vector<RemovedObject>{{RemovedObject::Relationship, r1},
                                          {RemovedObject::Relationship, r2},
                                          {RemovedObject::Entity, parent}}));
    EXPECT_EQ(model.findEntity(parent), nullptr);
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_TRUE(columns(child).empty()) << "the migrated key goes with the relationship";
}

TEST_F(ModelEditorTest, MovesChangeTheModelOnlyWhenThePlaceChanges) {
    const std::int16_t a = entity(10, 20);
    const std::int16_t b = entity();
    const std::int16_t r = editor.createRelationship(a, b, false, false).id;
    // A plain function pointer is enough because the lambdas capture nothing. The shared signature
    // lets one loop drive three different calls, and the stamp's lambda ignores the identifier
    // that moveStamp does not take.
    struct Case {
        const char* name;
        EditOutcome (*move)(ModelEditor&, std::int16_t, int, int);
        std::int16_t id;
    };
    const Case cases[] = {
        {"entity",
         [](ModelEditor& e, std::int16_t id, int x, int y) { return e.moveEntity(id, x, y); }, a},
        {"junction",
         [](ModelEditor& e, std::int16_t id, int x, int y) { return e.moveJunction(id, x, y); }, r},
        {"stamp", [](ModelEditor& e, std::int16_t, int x, int y) { return e.moveStamp(x, y); },
         STAMP_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditOutcome moved = c.move(editor, c.id, 300, 400);
        EXPECT_TRUE(moved.done);
        EXPECT_EQ(moved.afterwards, Afterwards(AFTER_MODIFIED));
        // The second move aims at the place the object already has. It must be refused as
        // Unchanged and ask for nothing, or a click without a drag would count as a change.
        const EditOutcome again = c.move(editor, c.id, 300, 400);
        EXPECT_FALSE(again.done);
        EXPECT_EQ(again.refusal, EditRefusal::Unchanged);
        EXPECT_TRUE(again.afterwards.none());
    }
    // The outcome alone does not prove a move, so the stored places are read back from the model.
    EXPECT_EQ(model.findEntity(a)->x, 300);
    EXPECT_EQ(model.findRelationship(r)->y, 400);
    EXPECT_EQ(model.stamp.x, 300);
    EXPECT_EQ(editor.moveEntity(999, 1, 1).refusal, EditRefusal::NotFound);
}

TEST_F(ModelEditorTest, ColumnFlagsMoveTheColumnIntoAndOutOfTheKeyBlock) {
    const std::int16_t e = entity();
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(editor.addColumn(e, attribute(name), NN).done);
    // C at position 2 becomes the first key column. The key block was empty, so C lands at
    // position 0 and pushes A and B down. The outcome carries the new position because the old one
    // no longer points to C.
    const EditOutcome keyed = editor.setColumnFlags(e, 2, PK | NN);
    EXPECT_TRUE(keyed.done);
    EXPECT_EQ(keyed.position, 0);
    EXPECT_EQ(keyed.afterwards, kChanged);
    EXPECT_EQ(columns(e), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(model.findEntity(e)->key_count, 1);
    // C is the only key column, so when it leaves the block it becomes the first non-key column
    // and stays at position 0, while key_count falls from 1 to 0.
    const EditOutcome unkeyed = editor.setColumnFlags(e, 0, NN);
    EXPECT_EQ(unkeyed.position, 0);
    EXPECT_EQ(model.findEntity(e)->key_count, 0);
    EXPECT_EQ(editor.setColumnFlags(e, 7, NN).refusal, EditRefusal::NotFound);
}

TEST_F(ModelEditorTest, UpAndDownKeepTheKeyBlockFirst) {
    const std::int16_t e = entity();
    for (const char* name : {"K1", "K2"})
        ASSERT_TRUE(editor.addColumn(e, attribute(name), PK | NN).done);
    for (const char* name : {"N1", "N2"})
        ASSERT_TRUE(editor.addColumn(e, attribute(name), 0).done);
    struct Case {
        const char* name;
        int position, step;
        EditRefusal refusal;
        std::vector<std::string> after;
    };
    // The cases run in sequence on one entity, so each list builds on the one before. The first
    // swaps K1 and K2, and the fourth swaps N1 and N2. The refused ones repeat the list they
    // started from, so reordering the cases means working out the lists again.
    const Case cases[] = {
        {"down inside the key", 0, +1, EditRefusal::None, {"K2", "K1", "N1", "N2"}},
        {"key below a non-key", 1, +1, EditRefusal::KeyBlock, {"K2", "K1", "N1", "N2"}},
        {"non-key above a key", 2, -1, EditRefusal::KeyBlock, {"K2", "K1", "N1", "N2"}},
        {"up among non-keys", 3, -1, EditRefusal::None, {"K2", "K1", "N2", "N1"}},
        {"up from the top", 0, -1, EditRefusal::NotFound, {"K2", "K1", "N2", "N1"}},
        {"down from the bottom", 3, +1, EditRefusal::NotFound, {"K2", "K1", "N2", "N1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is position plus step. Crossing the border between positions 1 and 2 is
        // refused as KeyBlock in both directions, while a target of -1 or 4 lies outside the four
        // columns and is refused as NotFound.
        const EditOutcome moved = editor.moveColumn(e, c.position, c.step);
        EXPECT_EQ(moved.refusal, c.refusal);
        EXPECT_EQ(moved.done, c.refusal == EditRefusal::None);
        if (moved.done) {
            EXPECT_EQ(moved.position, c.position + c.step);
        }
        EXPECT_EQ(columns(e), c.after);
    }
    // No index call was made, so the order K2 first can only have come from moving the column in
    // the entity.
    const Index* key = model.findEntity(e)->primary_key;
    ASSERT_EQ(key->column_count, 2);
    EXPECT_EQ(model.findAttribute(key->column_attribute[0])->physical_name, "K2")
        << "the key index follows the new order";
}

TEST_F(ModelEditorTest, RolenameReplacesTheMigratedColumnsAttribute) {
    const std::int16_t id = attribute("ID");
    const std::int16_t role = attribute("BUYER_ID");
    const std::int16_t parent = entity();
    const std::int16_t child = entity();
    editor.addColumn(parent, id, PK | NN);
    editor.createRelationship(parent, child, false, false);
    // Position 0 of the child is the ID column that the relationship brought in. The new attribute
    // takes over that place, so the child still has one column afterwards.
    const EditOutcome renamed = editor.changeRolename(child, 0, role);
    EXPECT_TRUE(renamed.done);
    EXPECT_EQ(renamed.afterwards, kChanged);
    EXPECT_EQ(columns(child), std::vector<std::string>{"BUYER_ID"});
    // 999 is no attribute of this model, so the column cannot be given to it.
    EXPECT_EQ(editor.changeRolename(child, 0, 999).refusal, EditRefusal::NotFound);
}

TEST_F(ModelEditorTest, AttributesAreCreatedDerivedChangedAndDeletedUnlessUsed) {
    const std::int16_t root = attribute("CODE");
    const EditOutcome derived = editor.deriveAttribute(root);
    ASSERT_TRUE(derived.done);
    // The link to the root is held in the derived attribute's parent_id.
    EXPECT_EQ(model.findAttribute(derived.id)->parent_id, root);
    EXPECT_TRUE(editor
                    .changeAttribute(root, "Code", "CODE",
                                     {.data_type_id = INTEGER_TYPE, .length = 0, .decimals = 0},
                                     "a code")
                    .done);
    EXPECT_EQ(model.findAttribute(root)->logical_name, "Code");

    const std::int16_t e = entity();
    editor.addColumn(e, derived.id, 0);
    // An attribute that an entity holds as a column is refused as InUse and stays in the model.
    // Once removeColumn has taken the column out, the same call succeeds.
    const EditOutcome in_use = editor.deleteAttribute(derived.id);
    EXPECT_EQ(in_use.refusal, EditRefusal::InUse);
    EXPECT_NE(model.findAttribute(derived.id), nullptr);
    ASSERT_TRUE(editor.removeColumn(e, 0).done);
    const EditOutcome deleted = editor.deleteAttribute(derived.id);
    EXPECT_TRUE(deleted.done);
    EXPECT_EQ(deleted.afterwards, kChanged);
    EXPECT_EQ(model.findAttribute(derived.id), nullptr);
}

TEST_F(ModelEditorTest, RelationshipRefusedByTheChildLeavesNothing) {
    const std::int16_t parent = entity();
    const std::int16_t child = entity();
    const std::int16_t key = attribute("ID");
    editor.addColumn(parent, key, PK | NN);
    // The loop starts at 1 and so adds one column less than the limit. LAST then fills the entity
    // exactly, leaving no place for the ID that the relationship has to bring in.
    for (int i = 1; i < MAX_ENTITY_ATTRIBUTES; ++i)
        ASSERT_TRUE(editor.addColumn(child, attribute("C" + std::to_string(i)), 0).done);
    ASSERT_TRUE(editor.addColumn(child, attribute("LAST"), 0).done);
    const EditOutcome refused = editor.createRelationship(parent, child, true, false);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.refusal, EditRefusal::Full);
    // The refusal has to come without a half-made result: neither a relationship lacking its
    // migrated key nor a child with a changed column count.
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_EQ(model.findEntity(child)->attribute_count(), MAX_ENTITY_ATTRIBUTES);
}

TEST_F(ModelEditorTest, RelationshipOptionsCarryTheNullsRuleToTheChild) {
    const std::int16_t parent = entity();
    const std::int16_t child = entity();
    editor.addColumn(parent, attribute("ID"), PK | NN);
    const std::int16_t r = editor.createRelationship(parent, child, false, false).id;
    // With false as the third argument of createRelationship, the migrated column is NN.
    ASSERT_TRUE(model.findEntity(child)->attributeAt(0)->flags & NN);
    // A rule that sets the foreign key to null needs a column that can hold null, so the change
    // has to reach the child's column and clear NN there.
    const EditOutcome changed = editor.changeRelationship(r, true, SetNull, "R_ORDERS", "");
    EXPECT_TRUE(changed.done);
    EXPECT_EQ(model.findRelationship(r)->name, "R_ORDERS");
    EXPECT_FALSE(model.findEntity(child)->attributeAt(0)->flags & NN);
    const EditOutcome deleted = editor.deleteRelationship(r);
    EXPECT_EQ(deleted.removed_objects,
              (std::vector<RemovedObject>{{RemovedObject::Relationship, r}}));
    // The child's one column came from the relationship and goes with it.
    EXPECT_EQ(model.findEntity(child)->attribute_count(), 0);
}

TEST_F(ModelEditorTest, IndexesStampAndAddInTexts) {
    const std::int16_t e = entity();
    const std::int16_t a = attribute("NAME");
    editor.addColumn(e, a, 0);
    const EditOutcome index = editor.createIndex(e, "I_NAME", 0);
    ASSERT_TRUE(index.done);
    // Making an index asks for no refresh, unlike changing an entity or its columns.
    EXPECT_EQ(index.afterwards, Afterwards(AFTER_MODIFIED));
    // The flag true means descending, which the column list further down shows as "NAME DESC".
    EXPECT_TRUE(editor.addIndexColumn(index.id, a, true).done);
    EXPECT_TRUE(editor.changeIndex(index.id, "I_NAME2", 1).done);
    EXPECT_EQ(model.findIndex(index.id)->name, "I_NAME2");
    EXPECT_EQ(model.indexColumnList(model.findIndex(index.id)), "NAME DESC");
    EXPECT_TRUE(editor.deleteIndex(index.id).done);
    EXPECT_EQ(model.findIndex(index.id), nullptr);

    const EditOutcome stamp = editor.changeStamp("Shop", "1.0", "Ann", "Zorvu");
    EXPECT_EQ(stamp.afterwards, AFTER_MODIFIED | AFTER_STAMP);
    EXPECT_EQ(model.stamp.project, "Shop");
    // Only the server changes here. The project set by changeStamp has to survive, which the check
    // after the next one confirms.
    EXPECT_EQ(editor.setDbServer(DB_ORACLE).afterwards, AFTER_MODIFIED | AFTER_STAMP);
    EXPECT_EQ(model.stamp.db_server, DB_ORACLE);
    EXPECT_EQ(model.stamp.project, "Shop");
    EXPECT_TRUE(editor.setAddInTexts("-- begin", "-- end").done);
    EXPECT_EQ(model.add_in.end_text, "-- end");
}

TEST_F(ModelEditorTest, ClearSaveAndLoadSayWhatFollows) {
    const std::int16_t a = entity();
    const std::int16_t b = entity();
    const std::int16_t r = editor.createRelationship(a, b, false, false).id;
    const auto path =
        (std::filesystem::path(::testing::TempDir()) / "model_editor_test.zer").string();
    std::string reason;
    // Saving asks for the stamp to be shown again besides reporting the saved state. The reason
    // text is printed only when the check fails.
    EXPECT_EQ(editor.saveModel(path, &reason).afterwards, AFTER_SAVED | AFTER_STAMP) << reason;

    const EditOutcome cleared = editor.clearModel();
    EXPECT_EQ(cleared.afterwards, Afterwards(AFTER_SAVED));
    // Relationships go before the entities they join, and the entities go from last to first, so b
    // comes before a.
    EXPECT_EQ(cleared.removed_objects, (std::vector<RemovedObject>{{RemovedObject::Relationship, r},
                                                                   {RemovedObject::Entity, b},
                                                                   {RemovedObject::Entity, a}}));
    EXPECT_EQ(model.entityCount(), 0);

    const EditOutcome loaded = editor.loadModel(path, LoadMode::Full, &reason);
    // The load is judged by its refusal, and the two entities counted below prove that the file's
    // content is back after the clearing.
    EXPECT_EQ(loaded.refusal, EditRefusal::None) << reason;
    EXPECT_EQ(loaded.afterwards, AFTER_REBUILD | AFTER_SAVED);
    EXPECT_EQ(model.entityCount(), 2);
    const EditOutcome missing =
        editor.loadModel(path + ".missing", LoadMode::RepositoryOnly, &reason);
    EXPECT_EQ(missing.refusal, EditRefusal::Failed);
    EXPECT_FALSE(reason.empty());
    // The folder does not exist, so the file cannot be created and the save must report that it
    // was not done.
    EXPECT_FALSE(editor.saveModel("/nonexistent-folder/x.zer", &reason).done);
    // The checks in this test are EXPECT, so a failed one does not skip this removal.
    std::filesystem::remove(path);
}

TEST_F(ModelEditorTest, TakeChangesGathersEverythingSinceTheLastTake) {
    const std::int16_t a = entity();
    // Throws away what creating the entity gathered, so the later take holds just the edits made
    // from here on.
    editor.takeChanges();
    EXPECT_FALSE(editor.moveEntity(a, 0, 0).done); // unchanged: not gathered
    editor.changeStamp("P", "", "", "");
    const std::int16_t b = entity();
    editor.deleteEntity(b);
    // The flags of the edits are joined: the stamp change adds AFTER_STAMP and the deletion adds
    // AFTER_REFRESH. Entity b is listed as removed although it was also created since the last
    // take.
    const EditResult changes = editor.takeChanges();
    EXPECT_TRUE(changes.done);
    EXPECT_EQ(changes.afterwards, AFTER_REFRESH | AFTER_MODIFIED | AFTER_STAMP);
    EXPECT_EQ(changes.removed_objects, (std::vector<RemovedObject>{{RemovedObject::Entity, b}}));
    // Taking empties the store, so a second take straight after the first has nothing to report.
    const EditResult none = editor.takeChanges();
    EXPECT_FALSE(none.done);
    EXPECT_TRUE(none.afterwards.none());
}

} // namespace
} // namespace zdm::test
