// Sorting the entities by physical name through the editor: the order changes for good,
// without regard to letter case, and the identifiers stay with their entities.
#include "zdm/edit/model_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace zdm::test {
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

// The HTML report sorts the entities as it writes; through the editor that is a step, which
// undo takes back. A report that cannot be written is refused.
TEST(SortEntities, TheHtmlReportSortsAsAStepOfItsOwn) {
    Model model;
    ModelEditor editor(model);
    editor.keepUndoHistory();
    for (const char* name : {"orders", "CLIENT"}) {
        const std::int16_t id = editor.createEntity(0, 0).id;
        editor.changeEntity(id, name, name, "");
    }
    std::string reason;
    EXPECT_EQ(editor.writeHtmlReport("/", "", "", &reason).refusal, EditRefusal::Failed);
    EXPECT_FALSE(reason.empty());
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("zdm_sort_report_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_EQ(editor.writeHtmlReport((folder / "report.htm").string(), "", "", &reason).refusal,
              EditRefusal::None)
        << reason;
    std::filesystem::remove_all(folder);
    EXPECT_EQ(model.entityAt(0)->physical_name, "CLIENT");
    EXPECT_TRUE(editor.undo().done);
    EXPECT_EQ(model.entityAt(0)->physical_name, "orders");
    EXPECT_FALSE(editor.isClean());
}

} // namespace
} // namespace zdm::test
