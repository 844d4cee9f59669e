// Box sizes from the texts a box shows: what each level shows, the room for icons and the
// corner mark, the limits of a box, and the stamp's two columns.
#include "zdm/measure/box_measure.h"

#include "zdm/model.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using namespace zdm::measure;

const BoxMeasurer& boxes() {
    static const auto measurer = BoxMeasurer::open(ZDM_BUILD_DATA_DIR, nullptr);
    return *measurer;
}

struct Fixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(BoxMeasurer::open(ZDM_BUILD_DATA_DIR, nullptr));
        model.catalogue.buildDataTypeCatalogue();
        customer = model.createEntity(10001, "Customer", "CUSTOMER", 0, 0, "");
        ASSERT_TRUE(customer);
    }
    Model model;
    Entity* customer = nullptr;
};

TEST_F(Fixture, EachLevelShowsItsTexts) {
    const EntityBoxText entity = entityBoxText(*customer, NameView::Physical, Detail::Entity);
    EXPECT_EQ(entity.title, "CUSTOMER");
    EXPECT_FALSE(entity.has_rows);
    EXPECT_FALSE(entity.has_paragraph);
    EXPECT_EQ(entityBoxText(*customer, NameView::Logical, Detail::Entity).title, "Customer");
    const EntityBoxText definition =
        entityBoxText(*customer, NameView::Physical, Detail::Definition);
    EXPECT_TRUE(definition.has_paragraph);
    EXPECT_EQ(definition.paragraph, kNoDescription);
}

TEST_F(Fixture, SizesFollowTheWidestTextWithinTheLimits) {
    const FontMeasure& title = boxes().titleFont();
    // Title only: its width with the corner mark's 20 pixels and the frame's 8.
    const BoxSize entity = boxes().entityBox(*customer, NameView::Physical, Detail::Entity);
    EXPECT_EQ(entity.width, title.width("CUSTOMER") + 28);
    EXPECT_EQ(entity.height, title.lineHeight() + 6 + 2);
    // A definition is at least 100 pixels wide, and its paragraph wraps to the box.
    const BoxSize definition = boxes().entityBox(*customer, NameView::Physical, Detail::Definition);
    EXPECT_GE(definition.width, 108);
    EXPECT_GT(definition.height, entity.height);
    // A very long name meets the widest box.
    customer->physical_name = std::string(300, 'W');
    EXPECT_EQ(boxes().entityBox(*customer, NameView::Physical, Detail::Entity).width, 500);
}

TEST_F(Fixture, TheStampWidensWithItsValues) {
    const BoxSize before = boxes().stampBox(model);
    model.stamp.project = "A project with a name much longer than any label of the stamp";
    const BoxSize after = boxes().stampBox(model);
    EXPECT_GT(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.height, 7 * boxes().attributeFont().lineHeight() + 6 + 2);
}

TEST_F(Fixture, TwoMeasurersTogetherGiveEveryBoxInTheModelsOrder) {
    const auto helper = BoxMeasurer::open(ZDM_BUILD_DATA_DIR, nullptr);
    ASSERT_TRUE(helper);
    const std::int16_t type = model.catalogue.typesOfServer(model.stamp.db_server).front()->id;
    // Boxes of different sizes: one out of its place shows.
    for (int e = 0; e < 9; ++e) {
        Entity* entity = model.createEntity(static_cast<std::int16_t>(10002 + e), "E",
                                            std::string(3 + 4 * e, char('A' + e)), 0, 0, "");
        ASSERT_TRUE(entity);
        for (int a = 0; a < e; ++a) {
            const auto id = static_cast<std::int16_t>(100 + 10 * e + a);
            ASSERT_TRUE(model.createAttribute({.id = id,
                                               .logical_name = "a",
                                               .physical_name = std::string(1 + 5 * a, 'w'),
                                               .data_type_id = type}));
            model.addEntityAttribute(entity, id, 0, 0, 0);
        }
    }
    for (const Detail detail : {Detail::Entity, Detail::Attribute, Detail::Definition}) {
        std::vector<BoxSize> each;
        for (int i = 0; i < model.entityCount(); ++i)
            each.push_back(boxes().entityBox(*model.entityAt(i), NameView::Physical, detail));
        EXPECT_EQ(boxes().entityBoxes(model, NameView::Physical, detail), each);
        EXPECT_EQ(boxes().entityBoxes(model, NameView::Physical, detail, helper.get()), each);
    }
}

} // namespace
} // namespace zdm::test
