// The document: whether it is modified is the history's clean mark, which saving, undoing and
// redoing move.
#include "zdm/edit/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zdm::test {
namespace {

// One row: the steps run in order on a fresh document, then the expected answer of modified().
struct DocumentCase {
    const char* name;
    std::vector<std::function<void(Document&)>> steps;
    bool modified;
};

// Moves relative to the present place, so that every call is a real change, even twice in a row.
void moveStamp(Document& d) {
    d.editor().moveStamp(d.model().stamp.x + 7, d.model().stamp.y + 3);
}
void undo(Document& d) {
    d.editor().undo();
}
void redo(Document& d) {
    d.editor().redo();
}
// Only sets the clean mark; no file is written.
void save(Document& d) {
    d.markSaved();
}

class DocumentModified : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentModified, FollowsTheCleanMark) {
    Model model;
    Document document(model);
    // Needed before the steps, since undo and redo have nothing to work on without a history.
    document.editor().keepUndoHistory();
    for (const auto& step : GetParam().steps)
        step(document);
    EXPECT_EQ(document.modified(), GetParam().modified) << GetParam().name;
}

// The mark stays with the saved state, not with the first one. After change, save, undo the model
// is as it was at the start, yet counts as modified; redo brings it back to the mark.
INSTANTIATE_TEST_SUITE_P(
    Steps, DocumentModified,
    ::testing::Values(
        DocumentCase{"new", {}, false}, DocumentCase{"changed", {moveStamp}, true},
        DocumentCase{"changed and taken back", {moveStamp, undo}, false},
        DocumentCase{"taken back and done again", {moveStamp, undo, redo}, true},
        DocumentCase{"changed and saved", {moveStamp, save}, false},
        DocumentCase{"saved, then taken back", {moveStamp, save, undo}, true},
        DocumentCase{"saved, taken back and done again", {moveStamp, save, undo, redo}, false},
        DocumentCase{"two changes, one taken back", {moveStamp, moveStamp, undo}, true}));

TEST(Document, KeepsItsFile) {
    Model model;
    Document document(model);
    EXPECT_EQ(document.file(), "");
    document.setFile("/tmp/shop.zer");
    EXPECT_EQ(document.file(), "/tmp/shop.zer");
    // Addresses are compared: document and editor work on the caller's model, not on a copy.
    EXPECT_EQ(&document.model(), &model);
    EXPECT_EQ(&document.editor().model(), &model);
}

} // namespace
} // namespace zdm::test
