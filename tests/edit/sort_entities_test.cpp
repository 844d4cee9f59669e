// Sorting the entities by physical name through the editor: the order changes for good,
// without regard to letter case, and the identifiers stay with their entities.
#include "zdm/edit/model_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdm {
namespace {

TEST(SortEntities, ByPhysicalNameIgnoringCaseAndTheModelKeepsTheOrder) {
    Model model;
    ModelEditor editor(model);
    const char* names[] = {"orders", "CLIENT", "Address", "clerk"};
    std::vector<std::int16_t> ids;
    for (const char* name : names) {
        const std::int16_t id = editor.createEntity(0, 0).id;
        editor.changeEntity(id, name, name, "");
        ids.push_back(id);
    }
    const EditOutcome sorted = editor.sortEntitiesByPhysicalName();
    EXPECT_TRUE(sorted.done);
    EXPECT_EQ(sorted.afterwards, Afterwards(AFTER_MODIFIED));
    std::vector<std::string> order;
    for (int i = 0; i < model.entityCount(); ++i)
        order.push_back(model.entityAt(i)->physical_name);
    EXPECT_EQ(order, (std::vector<std::string>{"Address", "clerk", "CLIENT", "orders"}));
    EXPECT_EQ(model.findEntity(ids[1])->physical_name, "CLIENT");
    EXPECT_EQ(model.entityPosition(model.findEntity(ids[2])), 0);
}

} // namespace
} // namespace zdm
