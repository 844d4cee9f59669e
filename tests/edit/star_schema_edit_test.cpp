// The star schema as one editing operation: the generator's model, what must follow it, and
// the lists and models it refuses without changing anything.
#include "zdm/edit/model_editor.h"
#include "zdm/multidim.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

// Two dimensions, the first with two levels and the second with one. The room check below relies
// on this star needing more than three entities.
const std::vector<MultidimDimension> kTimeAndShop = {{"Time", {"DAY", "MONTH"}},
                                                     {"Shop", {"SHOP"}}};

TEST(StarSchemaEdit, MakesTheGeneratorsModelAsOneChange) {
    Model model;
    ModelEditor editor{model};
    const EditOutcome made = editor.generateStarSchema(kTimeAndShop);
    ASSERT_TRUE(made.done);
    EXPECT_EQ(made.afterwards, Afterwards(AFTER_REBUILD | AFTER_MODIFIED));
    // In an empty model the first entity identifier is 10001, and the outcome's id leads to the
    // fact table, so FACT is the first table made.
    EXPECT_EQ(made.id, 10001);
    EXPECT_EQ(model.findEntity(made.id)->physical_name, "FACT");
    const EditResult changes = editor.takeChanges();
    EXPECT_TRUE(changes.done);
    EXPECT_TRUE(changes.removed_objects.empty());

    // Runs the generator directly on a second empty model. Equal file bytes show that going
    // through the editor adds and loses nothing.
    Model expected;
    generateMultidimModel(expected, kTimeAndShop);
    EXPECT_EQ(modelFileBytes(model), modelFileBytes(expected));
}

TEST(StarSchemaEdit, JoinsAModelThatHasTables) {
    Model model;
    ModelEditor editor{model};
    const std::int16_t own = editor.createEntity(0, 0).id;
    const EditOutcome made = editor.generateStarSchema({{"Shop", {"SHOP"}}});
    ASSERT_TRUE(made.done);
    EXPECT_NE(made.id, own);
    // The entity that was there, FACT and one table for the single level SHOP make three.
    EXPECT_EQ(model.entityCount(), 3);
    EXPECT_EQ(model.findEntity(made.id)->physical_name, "FACT");
}

TEST(StarSchemaEdit, RefusesWithoutChangingAnything) {
    struct Case {
        const char* name;
        std::vector<MultidimDimension> dimensions;
        int entities_before; // the model is filled with this many entities first
        EditRefusal refusal;
    };
    // The name cases fail for a leading digit, for DAY and day in different dimensions, and for a
    // level named like the fact table. The last one leaves three free places, too few for the
    // star, so it must be refused as a whole and not built in part.
    const Case cases[] = {
        {"IncorrectName", {{"Time", {"DAY", "2ND"}}}, 0, EditRefusal::Failed},
        {"DuplicateInOtherCase", {{"Time", {"DAY"}}, {"Other", {"day"}}}, 0, EditRefusal::Failed},
        {"FactTablesName", {{"Time", {"FACT"}}}, 0, EditRefusal::Failed},
        {"NoRoomForTheWholeStar", kTimeAndShop, MAX_ENTITIES - 3, EditRefusal::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        ModelEditor editor{model};
        for (int i = 0; i < c.entities_before; ++i)
            ASSERT_TRUE(editor.createEntity(0, 0).done);
        // Drops what filling the model gathered. Without this, the take after the refusal would
        // report those creations and the check would fail.
        editor.takeChanges();
        const std::string before = modelFileBytes(model);
        const EditOutcome refused = editor.generateStarSchema(c.dimensions);
        EXPECT_FALSE(refused.done);
        EXPECT_EQ(refused.refusal, c.refusal);
        EXPECT_TRUE(refused.afterwards.none());
        EXPECT_FALSE(editor.takeChanges().done);
        EXPECT_EQ(modelFileBytes(model), before);
    }
}

} // namespace
} // namespace zdm::test
