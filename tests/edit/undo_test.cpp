// Undo and redo over the model editor: every editing operation taken back and done again
// leaves the model byte for byte as its file would hold it, steps join and split as the
// window opens and closes them, and the clean mark follows saving, undoing and redoing.
#include "zdm/edit/model_editor.h"
#include "zdm/edit/undo_history.h"

#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t INTEGER_TYPE = 22;

// Named by process, so test runs side by side do not meet. An existing folder is accepted, which
// lets several tests call this and lets a test remove the whole folder when it is done.
fs::path tempFolder() {
    const fs::path dir = fs::temp_directory_path() / ("zdm_undo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// A small model: attributes ID, NAME, CODE; CUSTOMER (ID key, NAME) is the parent of ORDER
// (CODE key, ID migrated); ITEM has no columns; an index on CUSTOMER's NAME.
struct Fixture {
    // The history is switched on before the first edit, so undo can go back to the empty model.
    // The ID key is in CUSTOMER before the relationship is made, so it migrates and ORDER holds
    // CODE at position 0 and ID at position 1. The cases below rely on these positions.
    Fixture() {
        editor.keepUndoHistory();
        id = editor.createAttribute(0, "Id", "ID", {.data_type_id = INTEGER_TYPE}, "").id;
        name = editor.createAttribute(0, "Name", "NAME", {.data_type_id = INTEGER_TYPE}, "").id;
        code = editor.createAttribute(0, "Code", "CODE", {.data_type_id = INTEGER_TYPE}, "").id;
        customer = editor.createEntity(10, 100).id;
        editor.changeEntity(customer, "Customer", "CUSTOMER", "");
        editor.addColumn(customer, id, PK);
        editor.addColumn(customer, name, 0);
        order = editor.createEntity(300, 100).id;
        editor.changeEntity(order, "Order", "ORDER", "");
        editor.addColumn(order, code, PK);
        item = editor.createEntity(600, 100).id;
        relationship = editor.createRelationship(customer, order, false, false).id;
        editor.moveJunction(relationship, 200, 120);
        index = editor.createIndex(customer, "IX_NAME", 0).id;
        editor.addIndexColumn(index, name, false);
    }
    // Declared before the editor, which is built from it; the constructor body runs after both
    // exist.
    Model model;
    ModelEditor editor{model};
    std::int16_t id = 0, name = 0, code = 0, customer = 0, order = 0, item = 0;
    std::int16_t relationship = 0, index = 0;
};

// One edit to try. The optional prepare brings the model into the state the edit needs, and its
// steps lie before the compared state, so the undo under test must not reach them.
struct Case {
    const char* name;
    std::function<bool(Fixture&)> edit;         // true when the model changed as asked
    // The empty default lets most entries leave this out; an empty function tests as false, so the
    // loop can skip it.
    std::function<void(Fixture&)> prepare = {}; // steps of their own before the one tried
};

// Each entry runs on a fresh Fixture, so positions and identifiers refer to the model its
// constructor builds, plus whatever the entry's own prepare adds.
const Case kCases[] = {
    {"create entity", [](Fixture& f) { return f.editor.createEntity(50, 60).done; }},
    {"move the model to another server, its types with it",
     [](Fixture& f) { return f.editor.retarget(planRetarget(f.model, DB_MARIADB)).done; }},
    {"change entity",
     [](Fixture& f) { return f.editor.changeEntity(f.order, "Sale", "SALE", "a sale").done; }},
    {"delete entity with its relationships",
     [](Fixture& f) { return f.editor.deleteEntity(f.customer).done; }},
    {"move entity", [](Fixture& f) { return f.editor.moveEntity(f.item, 700, 800).done; }},
    {"add column", [](Fixture& f) { return f.editor.addColumn(f.item, f.name, NN).done; }},
    {"remove column", [](Fixture& f) { return f.editor.removeColumn(f.customer, 1).done; }},
    {"column into the key, migrated to the child",
     [](Fixture& f) { return f.editor.setColumnFlags(f.customer, 1, PK).done; }},
    {"move column", [](Fixture& f) { return f.editor.moveColumn(f.order, 2, -1).done; },
     [](Fixture& f) { f.editor.addColumn(f.order, f.name, 0); }},
    {"change rolename",
     [](Fixture& f) {
         // Two edits in one case: the attribute is derived and then given to the migrated ID at
         // position 1. One undo must take back both, so the derived attribute goes as well.
         const std::int16_t role = f.editor.deriveAttribute(f.id).id;
         return f.editor.changeRolename(f.order, 1, role).done;
     }},
    {"create attribute",
     [](Fixture& f) {
         return f.editor
             .createAttribute(0, "Price", "PRICE", {.data_type_id = INTEGER_TYPE}, "cost")
             .done;
     }},
    {"derive attribute", [](Fixture& f) { return f.editor.deriveAttribute(f.code).done; }},
    {"change attribute",
     [](Fixture& f) {
         return f.editor
             .changeAttribute(f.name, "Title", "TITLE",
                              {.data_type_id = INTEGER_TYPE, .length = 0, .decimals = 0}, "x")
             .done;
     }},
    {"set data type",
     [](Fixture& f) {
         return f.editor.setDataType(f.name, {.data_type_id = 1, .length = 20}).done;
     }},
    {"delete attribute",
     [](Fixture& f) { return f.editor.deleteAttribute(f.model.attributeAt(3)->id).done; },
     [](Fixture& f) {
         // The fixture has three attributes, so this one stands at position 3, where the edit
         // looks for it. No entity holds it, which is why its deletion is not refused as in use.
         f.editor.createAttribute(0, "S", "S", {.data_type_id = 1, .length = 5}, "");
     }},
    {"create relationship",
     [](Fixture& f) { return f.editor.createRelationship(f.order, f.item, true, false).done; }},
    {"create self-join",
     [](Fixture& f) { return f.editor.createRelationship(f.item, f.item, false, true).done; }},
    {"change relationship",
     [](Fixture& f) {
         return f.editor.changeRelationship(f.relationship, true, Cascade, "FK_X", "d").done;
     }},
    {"delete relationship",
     [](Fixture& f) { return f.editor.deleteRelationship(f.relationship).done; }},
    {"move junction",
     [](Fixture& f) { return f.editor.moveJunction(f.relationship, 210, 300).done; }},
    {"create index",
     [](Fixture& f) {
         // The index and its column are separate edits joined by the step, so undo has to remove
         // the index together with the column it got.
         const std::int16_t made = f.editor.createIndex(f.order, "IX_CODE", INDEX_UNIQUE).id;
         return f.editor.addIndexColumn(made, f.code, true).done;
     }},
    {"change index",
     [](Fixture& f) { return f.editor.changeIndex(f.index, "IX_N", INDEX_UNIQUE).done; }},
    {"delete index", [](Fixture& f) { return f.editor.deleteIndex(f.index).done; }},
    {"change stamp",
     [](Fixture& f) { return f.editor.changeStamp("Shop", "2", "Ann", "Acme").done; }},
    {"database server", [](Fixture& f) { return f.editor.setDbServer(2).done; }},
    {"move stamp", [](Fixture& f) { return f.editor.moveStamp(900, 20).done; }},
    {"add-in texts",
     [](Fixture& f) { return f.editor.setAddInTexts("-- begin\r\nGO\r\n", "-- end").done; }},
    {"import repository",
     [](Fixture& f) {
         const fs::path dir = tempFolder();
         const std::string path = (dir / "repository.zer").string();
         Model other;
         // A second model with its own editor writes the file, so making it leaves no trace in the
         // history being tested.
         ModelEditor source(other);
         source.createAttribute(0, "Zip", "ZIP", {.data_type_id = INTEGER_TYPE}, "");
         // Returning false makes the caller's ASSERT fail, so a file that could not be written is
         // not mistaken for a failed import.
         if (!source.saveModel(path, nullptr).done) return false;
         // The result is kept in a variable so that the file can be removed before returning,
         // whether the load succeeded or not.
         const bool done = f.editor.loadModel(path, LoadMode::RepositoryOnly, nullptr).refusal ==
                           EditRefusal::None;
         fs::remove(path);
         return done;
     },
     // Only into an empty repository.
     [](Fixture& f) {
         // The entities go first, because an attribute that is still a column cannot be deleted.
         // ITEM has no columns and may stay.
         f.editor.deleteEntity(f.customer);
         f.editor.deleteEntity(f.order);
         f.editor.deleteAttribute(f.id);
         f.editor.deleteAttribute(f.name);
         f.editor.deleteAttribute(f.code);
     }},
    {"arrange diagram",
     [](Fixture& f) {
         // The layout asks its caller how large things are. Fixed sizes, 120 by 60 for an entity
         // and 200 by 100 for the stamp, let it run without a window.
         layout::ModelRequest request;
         request.entity_size = [](const Entity&) { return layout::Size{120, 60}; };
         request.stamp_size = {200, 100};
         return f.editor.arrangeDiagram(request).done;
     }},
    {"a dialog session of several edits",
     [](Fixture& f) {
         // Four edits on two entities, as one sitting in a dialog might make them. A single undo
         // must take back all four, and a single redo must bring them back.
         f.editor.changeEntity(f.item, "Item", "ITEM", "");
         f.editor.addColumn(f.item, f.code, PK);
         f.editor.createRelationship(f.item, f.order, false, false);
         return f.editor.setColumnFlags(f.order, 0, PK | NN).done;
     }},
};

TEST(UndoRedo, EveryEditTakenBackAndDoneAgainByteForByte) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.prepare) c.prepare(f);
        // Taken after prepare, so undo has to stop at the prepared state and not at the fixture's.
        const std::string before = modelFileBytes(f.model);
        // The counters are compared on their own besides the file bytes, so undo and redo must
        // restore them too.
        const ModelCounters counters_before = countersOf(f.model);
        // The bracket turns whatever the case does into one step. Without it, a case with several
        // edits would need several undos to get back.
        f.editor.beginStep();
        ASSERT_TRUE(c.edit(f));
        f.editor.endStep();
        const std::string after = modelFileBytes(f.model);
        const ModelCounters counters_after = countersOf(f.model);
        // An edit that left the bytes as they were would let the checks below pass without proving
        // anything, so the test stops here in that case.
        ASSERT_NE(before, after);
        ASSERT_TRUE(f.editor.canUndo());

        const EditOutcome undone = f.editor.undo();
        EXPECT_TRUE(undone.done);
        EXPECT_FALSE(undone.afterwards.none());
        EXPECT_EQ(modelFileBytes(f.model), before);
        EXPECT_EQ(countersOf(f.model), counters_before);
        EXPECT_TRUE(f.editor.redo().done);
        EXPECT_EQ(modelFileBytes(f.model), after);
        EXPECT_EQ(countersOf(f.model), counters_after);
        EXPECT_FALSE(f.editor.canRedo());
    }
}

TEST(UndoRedo, TheFixtureItselfGoesBackStepByStepToTheEmptyModel) {
    Fixture f;
    // The constructor makes fifteen edits outside a step, so the bound of ten below leaves room
    // for some to be joined or dropped.
    const int steps = f.editor.history().stepCount();
    EXPECT_GT(steps, 10); // each edit outside a step is a step of its own
    while (f.editor.canUndo())
        ASSERT_TRUE(f.editor.undo().done);
    EXPECT_EQ(f.model.entityCount(), 0);
    EXPECT_EQ(f.model.attributeCount(), 0);
    // The identifier counter goes back as well, so an entity made after undoing everything would
    // get the same first identifier as before.
    EXPECT_EQ(f.model.next_entity_id, FIRST_ENTITY_ID);
    while (f.editor.canRedo())
        ASSERT_TRUE(f.editor.redo().done);
    EXPECT_EQ(f.model.entityCount(), 3);
}

TEST(UndoRedo, WhatTheDiagramMustDoAfterwards) {
    Fixture f;
    f.editor.moveEntity(f.item, 1, 2);
    // The same entities and relationships: the objects move.
    EXPECT_EQ(f.editor.undo().afterwards,
              Afterwards(AFTER_POSITIONS | AFTER_REFRESH | AFTER_STAMP));
    // Puts the move back first, so the deletion is a further step and the next undo takes back the
    // deletion alone.
    f.editor.redo();
    f.editor.deleteEntity(f.item);
    // An entity came back: the diagram is made anew.
    EXPECT_EQ(f.editor.undo().afterwards, Afterwards(AFTER_REPLACE));
    EXPECT_NE(f.model.findEntity(f.item), nullptr);
}

TEST(UndoRedo, NothingToTakeBackIsRefused) {
    Model model;
    ModelEditor editor(model);
    editor.keepUndoHistory();
    // An empty history is no error: undo and redo are refused as NotFound.
    EXPECT_EQ(editor.undo().refusal, EditRefusal::NotFound);
    EXPECT_EQ(editor.redo().refusal, EditRefusal::NotFound);
    // A step that changes nothing in the file is no step.
    editor.beginStep();
    const std::int16_t made = editor.createEntity(0, 0).id;
    editor.deleteEntity(made);
    editor.endStep();
    EXPECT_FALSE(editor.canUndo());
    // Nor is a refused edit.
    EXPECT_FALSE(editor.moveStamp(model.stamp.x, model.stamp.y).done);
    EXPECT_FALSE(editor.canUndo());
}

TEST(UndoRedo, ANewEditDropsWhatWasUndone) {
    Fixture f;
    f.editor.moveEntity(f.item, 1, 1);
    f.editor.moveEntity(f.item, 2, 2);
    f.editor.undo();
    ASSERT_TRUE(f.editor.canRedo());
    // The item is at (1, 1) after the undo, with the move to (2, 2) waiting to be redone. This
    // edit discards that move, so the undo below goes from 3 back to 1 and not to 2.
    f.editor.moveEntity(f.item, 3, 3);
    EXPECT_FALSE(f.editor.canRedo());
    f.editor.undo();
    EXPECT_EQ(f.model.findEntity(f.item)->x, 1);
}

TEST(CleanMark, FollowsSavingUndoingAndRedoing) {
    const fs::path dir = tempFolder();
    const std::string path = (dir / "clean.zer").string();
    Fixture f;
    // The fixture's edits were not saved, so the model starts out changed.
    EXPECT_FALSE(f.editor.isClean());
    ASSERT_TRUE(f.editor.saveModel(path, nullptr).done);
    // Saving marks the current state as clean and leaves the position at the end of the history,
    // so there is nothing to redo.
    EXPECT_TRUE(f.editor.isClean());
    // The date the save wrote is no step.
    EXPECT_EQ(f.editor.history().position(), f.editor.history().stepCount());
    const std::string saved = modelFileBytes(f.model);

    f.editor.moveEntity(f.item, 1, 1);
    EXPECT_FALSE(f.editor.isClean());
    f.editor.undo();
    EXPECT_TRUE(f.editor.isClean());
    EXPECT_EQ(modelFileBytes(f.model), saved);
    // This second undo goes past the saved state into the fixture's own steps, so the mark is
    // lost. The redo returns to the saved state and finds the mark again.
    f.editor.undo();
    EXPECT_FALSE(f.editor.isClean());
    f.editor.redo();
    EXPECT_TRUE(f.editor.isClean());

    // Undone past the clean state and changed on another way: it is gone for good.
    f.editor.undo();
    f.editor.moveEntity(f.order, 9, 9);
    // Lands on the state before the save, not on the saved one. The move of ORDER replaced the
    // steps that led there, so neither undo nor redo can reach a clean state.
    f.editor.undo();
    EXPECT_FALSE(f.editor.isClean());
    fs::remove_all(dir);
}

TEST(CleanMark, ClearingOrLoadingStartsTheHistoryAnew) {
    const fs::path dir = tempFolder();
    const std::string path = (dir / "load.zer").string();
    Fixture f;
    ASSERT_TRUE(f.editor.saveModel(path, nullptr).done);
    // Leaves a step and an unsaved change behind, which the load must wipe out.
    f.editor.moveEntity(f.item, 1, 1);

    // A load inside a step: what follows it in the step (a junction placing itself) is part
    // of the loaded state, not a step.
    f.editor.beginStep();
    ASSERT_EQ(f.editor.loadModel(path, LoadMode::Full, nullptr).refusal, EditRefusal::None);
    f.editor.moveJunction(f.relationship, 250, 250);
    // The mark is set after the junction has moved and before the step closes, so the state with
    // the moved junction counts as clean and the closing step has nothing to record.
    f.editor.markClean();
    f.editor.endStep();
    EXPECT_FALSE(f.editor.canUndo());
    EXPECT_TRUE(f.editor.isClean());

    f.editor.clearModel();
    EXPECT_FALSE(f.editor.canUndo());
    // The history is emptied by the clear but stays switched on, so the next edit can be taken
    // back again.
    f.editor.createEntity(0, 0);
    EXPECT_TRUE(f.editor.canUndo());
    fs::remove_all(dir);
}

TEST(CleanMark, AResultAfterAClearIsOneStepBackToTheEmptyModel) {
    // As a reverse engineering run or a multidimensional model: cleared, saved, then built.
    Fixture f;
    f.editor.beginStep();
    f.editor.clearModel();
    // Marking inside the open step fixes the empty model as the clean starting point. The two
    // creations that follow become the step's whole content, so one undo returns to zero entities,
    // clean, with the fixture's old steps gone.
    f.editor.markClean();
    f.editor.createEntity(1, 1);
    f.editor.createEntity(2, 2);
    f.editor.endStep();
    EXPECT_FALSE(f.editor.isClean());
    ASSERT_TRUE(f.editor.undo().done);
    EXPECT_EQ(f.model.entityCount(), 0);
    EXPECT_TRUE(f.editor.isClean());
    EXPECT_FALSE(f.editor.canUndo());
}

// Without keepUndoHistory the edits still work and opening or closing a step does no harm, but
// nothing is recorded and undo is refused like on an empty history.
TEST(UndoRedo, AnEditorWithoutAHistoryKeepsNothing) {
    Model model;
    ModelEditor editor(model);
    editor.createEntity(1, 1);
    editor.beginStep();
    editor.createEntity(2, 2);
    editor.endStep();
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.undo().refusal, EditRefusal::NotFound);
    EXPECT_EQ(editor.history().stepCount(), 0);
}

TEST(UndoHistoryMemory, OldestStepsGoBeyondTheLimit) {
    Model model;
    // The limit is given in bytes and is small, so that a hundred moves overrun it.
    UndoHistory history(4096);
    // Takes the empty model as the state from which the first commit is measured.
    history.reset(model);
    ModelEditor editor(model); // makes the records; the history above records the states
    // The creation is not committed by itself, so the first commit in the loop holds both the
    // creation and the move to (1, 1).
    const std::int16_t id = editor.createEntity(0, 0).id;
    for (int i = 1; i <= 100; ++i) {
        editor.moveEntity(id, i, i);
        history.commit(model);
    }
    EXPECT_LE(history.stepMemory(), 4096u);
    // Fewer than a hundred steps shows that old ones were dropped, and more than five shows that
    // the limit did not empty the history.
    EXPECT_LT(history.stepCount(), 100);
    EXPECT_GT(history.stepCount(), 5);
    while (history.canUndo())
        ASSERT_TRUE(history.undo(model, nullptr));
    // After commit number i the item stands at x = i. Undoing all the kept steps goes back that
    // many places from 100, so with 30 steps kept x would be 70.
    EXPECT_EQ(model.findEntity(id)->x, 100 - history.stepCount());
}

// A step keeps its changed lines once: the side the latest state lacks, swapped at each undo
// and redo, every state coming back byte for byte.
TEST(UndoHistoryMemory, AStepKeepsItsChangedLinesOnce) {
    Model model;
    ModelEditor editor(model);
    std::vector<std::int16_t> ids;
    for (int i = 0; i < 50; ++i) {
        ids.push_back(editor.createEntity(10 * i, 10).id);
        editor.changeEntity(ids.back(), "Entity", "ENTITY_" + std::to_string(i),
                            "a description long enough to be worth keeping once only");
    }
    // Set up after the entities are made, so the history knows them as its starting state and
    // records only the moves.
    UndoHistory history;
    history.reset(model);
    const std::string before = modelFileBytes(model);
    // Fifty moves without a commit between them form one step. Both coordinates change for every
    // entity, so each record contributes to the difference.
    for (int i = 0; i < 50; ++i)
        editor.moveEntity(ids[std::size_t(i)], 20 * i + 5, 3000);
    ASSERT_TRUE(history.commit(model));
    const std::string after = modelFileBytes(model);
    // Measures both sides of the change directly from the two file texts, giving figures that do
    // not depend on what the history says it holds.
    std::size_t old_lines = 0, new_lines = 0, hunks = 0;
    for (const LineHunk& h : lineDifference(before, after)) {
        old_lines += h.old_text.size();
        new_lines += h.new_text.size();
        ++hunks;
    }
    // Makes sure the old side is large, at more than 60 bytes for each of the 50 entities, so the
    // memory limits have real text to measure.
    ASSERT_GT(old_lines, 50u * 60);
    // The bookkeeping of a step and its runs, and the short texts' own room.
    const std::size_t overhead = 256 + hunks * (sizeof(LineHunk) + 32);
    // The lower bound shows that the needed side is really kept, and the upper one that the step
    // holds no more than that side and its bookkeeping.
    const auto keeps = [&](std::size_t lines) {
        EXPECT_GE(history.stepMemory(), lines);
        EXPECT_LE(history.stepMemory(), lines + overhead);
    };
    // The model holds the new state after the commit, so the step needs the old lines to go back.
    // After an undo it is the other way round and the new lines are kept.
    keeps(old_lines);
    // The second round shows that the swap can be repeated without the memory growing or the texts
    // drifting.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(history.undo(model, nullptr));
        EXPECT_EQ(modelFileBytes(model), before);
        keeps(new_lines);
        ASSERT_TRUE(history.redo(model, nullptr));
        EXPECT_EQ(modelFileBytes(model), after);
        keeps(old_lines);
    }
}

// The file of each state: "a.zer" opened and changed, a run that replaces the model with one
// of no file, saved as "b.zer"; every state keeps its document's name and clean mark.
struct FileTravel {
    const char* name;
    char action; // m: a move, r: a run's new model, s: saved as `file`, u: undo, v: redo
    const char* file;
    bool clean;
};

// Walks one history through two documents. The file name and the clean mark belong to the state
// reached, so each has to come back when undo or redo crosses from one document to the other.
TEST(DocumentFiles, UndoAndRedoBringBackTheFileOfTheirState) {
    Model model;
    UndoHistory history;
    history.reset(model);
    history.setFile("a.zer");
    ModelEditor editor(model); // makes the records; the history above records the states
    const std::int16_t id = editor.createEntity(0, 0).id;
    // Makes the creation a step and marks it clean, which is the state the table calls "a.zer as
    // saved".
    history.commit(model);
    history.markClean();
    int x = 0;
    // Number the states from the clean start as 1: a move gives 2, the run 3 and another move 4.
    // Saving at 3 names it b.zer and marks it clean, yet state 1 keeps its own mark. State 4 was
    // made before the save and still takes the name b.zer, as it belongs to the same document. The
    // last move, made at state 2, drops 3 and 4.
    const FileTravel travels[] = {
        {"a.zer changed", 'm', "a.zer", false},
        {"the run's model", 'r', "", false},
        {"changed again", 'm', "", false},
        {"the change taken back", 'u', "", false},
        {"the run taken back", 'u', "a.zer", false},
        {"a.zer as saved", 'u', "a.zer", true},
        {"a.zer changed again", 'v', "a.zer", false},
        {"the run again", 'v', "", false},
        {"the run's model saved", 's', "b.zer", true},
        {"b.zer keeps its name", 'u', "a.zer", false},
        {"and a.zer its clean mark", 'u', "a.zer", true},
        {"b.zer again, clean", 'v', "a.zer", false},
        {"", 'v', "b.zer", true},
        {"the change after the run, in b.zer", 'v', "b.zer", false},
        {"back to a.zer and changed there: b.zer's steps go", 'u', "b.zer", true},
        {"", 'u', "a.zer", false},
        {"", 'm', "a.zer", false},
    };
    for (const FileTravel& t : travels) {
        SCOPED_TRACE(t.name);
        switch (t.action) {
        case 'm':
            // Counting x up makes each move a real change; a repeated place would leave commit
            // with nothing to record.
            editor.moveEntity(id, ++x, 1);
            ASSERT_TRUE(history.commit(model));
            break;
        case 'r':
            // The name is gone as soon as the document begins, before anything is committed. The
            // commit below then ties the new state to the unnamed document.
            history.beginDocument();
            EXPECT_EQ(history.file(), "");
            editor.moveEntity(id, ++x, 2);
            ASSERT_TRUE(history.commit(model));
            break;
        case 's':
            // No file is written: to the history, a save is just the name followed by the mark.
            history.setFile(t.file);
            history.markClean();
            break;
        case 'u':
            ASSERT_TRUE(history.undo(model, nullptr));
            break;
        case 'v':
            ASSERT_TRUE(history.redo(model, nullptr));
            break;
        }
        EXPECT_EQ(history.file(), t.file);
        EXPECT_EQ(history.isClean(), t.clean);
    }
    // The last move came after two undos and dropped what they had left to redo.
    EXPECT_FALSE(history.canRedo());
}

TEST(DocumentFiles, ARunThatChangesNothingStaysInItsFile) {
    Model model;
    UndoHistory history;
    history.reset(model);
    history.setFile("a.zer");
    history.beginDocument();
    // The new name holds while the document is open. As the model did not change, commit makes no
    // step, and the name a.zer comes back together with its clean mark.
    history.setFile("named while it runs.zer");
    EXPECT_EQ(history.file(), "named while it runs.zer");
    EXPECT_FALSE(history.commit(model));
    EXPECT_EQ(history.file(), "a.zer");
    EXPECT_TRUE(history.isClean());
}

TEST(DocumentFiles, TheOldestStepsGoAndTheirStatesFilesStayRight) {
    Model model;
    UndoHistory history(4096);
    history.reset(model);
    history.setFile("a.zer");
    ModelEditor editor(model);
    const std::int16_t id = editor.createEntity(0, 0).id;
    history.commit(model);
    history.beginDocument();
    editor.moveEntity(id, 500, 500); // the run
    history.commit(model);
    for (int i = 1; i <= 100; ++i) {
        editor.moveEntity(id, i, i);
        history.commit(model);
    }
    // There were 102 commits: the creation, the run and a hundred moves. With fewer than 100 left,
    // the first two are gone, so undo can no longer reach a state of a.zer.
    ASSERT_LT(history.stepCount(), 100); // the run's step went with the oldest
    while (history.canUndo()) {
        ASSERT_TRUE(history.undo(model, nullptr));
        EXPECT_EQ(history.file(), "");
    }
    // The oldest state left belongs to the run's document, which was not saved, so dropping steps
    // must not make it look clean.
    EXPECT_FALSE(history.isClean());
    // The name is given at the oldest state but holds for the whole document, so it is still there
    // after redoing to the newest one.
    history.setFile("b.zer");
    while (history.canRedo())
        ASSERT_TRUE(history.redo(model, nullptr));
    EXPECT_EQ(history.file(), "b.zer");
}

TEST(LineDifference, RandomTextsGoBothWays) {
    // The fixed seed gives the same texts on each run, so a failing round number can be tried
    // again.
    std::mt19937 random(13);
    const auto randomText = [&](int lines) {
        std::string text;
        // Just twenty different lines are possible, so texts often repeat a line and the
        // comparison has to cope with several places that match.
        for (int i = 0; i < lines; ++i)
            text += "line " + std::to_string(random() % 20) + "\r\n";
        // About half the texts end without a line end, so the last line needs its own care.
        if (random() % 2) text += "no end";
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        const std::string a = randomText(int(random() % 40));
        std::string b = a;
        // A few edits of a, or an unrelated text.
        if (round % 5 == 0) {
            // Every fifth round compares two texts with no planned relation, where most lines may
            // differ and either one may be empty.
            b = randomText(int(random() % 40));
        } else {
            for (int e = 0; e < 3; ++e) {
                // The place is any byte, so an insertion may split a line or even part a \r from
                // its \n. The test for an empty text avoids a remainder by zero.
                const std::size_t at = b.empty() ? 0 : random() % b.size();
                b.insert(at, random() % 2 ? "x\n" : "\r\nnew line\r\n");
            }
        }
        const std::vector<LineHunk> hunks = lineDifference(a, b);
        // The flag true turns the old text into the new one and false goes back, so one list of
        // runs must serve both directions.
        ASSERT_EQ(applyHunks(a, hunks, true), b) << round;
        ASSERT_EQ(applyHunks(b, hunks, false), a) << round;
        // Insertions make b longer than a, so equal texts can come up only in the rounds with an
        // unrelated text. They must give no runs at all.
        if (a == b) {
            EXPECT_TRUE(hunks.empty());
        }
    }
}

TEST(LineDifference, OneInsertedRecordIsOneSmallRun) {
    std::string a, b;
    for (int i = 0; i < 1000; ++i) {
        a += "record " + std::to_string(i) + "\r\n";
        b += "record " + std::to_string(i) + "\r\n";
        if (i == 500) b += "inserted\r\n";
    }
    const std::vector<LineHunk> hunks = lineDifference(a, b);
    // One extra line after record 500 must not make the 499 records behind it count as changed.
    // The single run replaces no old line, hence the old count of 0.
    ASSERT_EQ(hunks.size(), 1u);
    EXPECT_EQ(hunks[0].new_text, "inserted\r\n");
    EXPECT_EQ(hunks[0].old_count, 0);
}

} // namespace
} // namespace zdm::test
