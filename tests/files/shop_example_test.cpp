// The sample model examples/shop.zer: the fixture's sample shop, built through the model
// operations.
// Run with ZDM_UPDATE_EXAMPLES=1 to write the file after a deliberate change.
#include "zdm/zer_file.h"

#include "model_compare.h"
#include "shop_fixture.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zdm;
using namespace zdm::test;

namespace {

std::string examplePath() {
    return std::string(ZDM_SOURCE_DIR) + "/examples/shop.zer";
}

} // namespace

TEST(ShopExample, SampleModelIsTheShopBuiltThroughTheModel) {
    FixedDate date("01.03.2024 09:30");
    Model model;
    buildShop(model, sampleShop());
    if (const char* update = std::getenv("ZDM_UPDATE_EXAMPLES"); update && *update == '1') {
        ASSERT_TRUE(saveModel(model, examplePath(), nullptr));
    }
    model.touchModified();
    EXPECT_EQ(readFile(examplePath()), modelFileBytes(model));

    Model back;
    std::string message;
    ASSERT_TRUE(loadModel(back, examplePath(), LoadMode::Full, &message)) << message;
    expectSameModel(model, back);
    EXPECT_EQ(back.entityCount(), 5);
    EXPECT_EQ(back.relationshipCount(), 4);
    // the identifying relationship carried the order's key into the line's key
    const Entity* line = back.entityAt(4);
    EXPECT_EQ(line->key_count, 2);
    EXPECT_EQ(std::string(line->attributeAt(1)->physicalName()), "ORDER_ID");
    EXPECT_EQ(line->attributeAt(1)->flags & (PK | FK), PK | FK);
}
