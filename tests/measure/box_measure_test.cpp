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

} // namespace
} // namespace zdm::test
