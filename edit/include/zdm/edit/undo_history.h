// The undo history of a model: every step is kept as the difference between the model's saved
// form (the bytes of its model file) before and after it, line by line: where the lines are,
// and the changed lines of the one side the latest state does not hold (those before the step
// while it is applied, those after it once it is undone), so a step costs about as much
// memory as the lines it changed, once. Only the saved form of the latest state is kept whole.
// Undoing a step swaps the lines of the state before it in and reads the model from the
// result; redoing it does the same the other way. The record counters are kept beside
// each state, so identifiers handed out after an undo are the ones they were before.
//
// Every state belongs to a document: the model file it was opened from or saved to ("" for an
// untitled model) and that file's clean mark, the state that equals the file, which drives the
// modified flag. A step that replaces the model with one of no file (a reverse engineering
// run) starts a document of its own, so undoing it brings back the file of the model before,
// with its clean mark, and redoing it the untitled model again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zdm {

class Model;

// The four counters that name the next new records.
struct ModelCounters {
    std::int16_t entity = 0, attribute = 0, relationship = 0, index = 0;
    bool operator==(const ModelCounters&) const = default;
};
ModelCounters countersOf(const Model& model);
void setCounters(Model& model, const ModelCounters& counters);

// One run of changed lines: old_count lines at old_first became new_count lines at new_first.
struct LineHunk {
    int old_first = 0, old_count = 0;
    int new_first = 0, new_count = 0;
    std::string old_text, new_text; // the lines themselves, line ends included
};

// The runs of lines that differ between two texts, in order (empty for equal texts). Lines
// end after each LF; a last line may have none.
std::vector<LineHunk> lineDifference(std::string_view old_text, std::string_view new_text);
// new_text from old_text (forward) or old_text from new_text (backward) and the hunks.
std::string applyHunks(std::string_view text, const std::vector<LineHunk>& hunks, bool forward);

class UndoHistory {
public:
    // Oldest steps are dropped when the steps together hold more than this: some 200
    // arrangements of a model at capacity (about 320 KB each), or many thousands of edits.
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(64) << 20;

    explicit UndoHistory(std::size_t memory_limit = kDefaultMemoryLimit)
        : memory_limit_(memory_limit) {}

    // The model as it stands starts a new history: no steps, and it is the clean state.
    void reset(const Model& model);
    // What changed since the latest state becomes a step; false (no step) when the saved form
    // is the same. Steps that were undone are dropped. With `merge` the change joins the
    // latest step instead, when that step is the last one and not the clean state (a step
    // that comes back to the state before it goes).
    bool commit(const Model& model, bool merge = false);
    // The model as it stands replaces the latest state without a step (a change that is not
    // the user's, such as a junction placing itself, or the date a save writes). A change of
    // the number of lines cannot be fitted under the steps: the history then starts anew.
    void amend(const Model& model);

    bool canUndo() const { return applied_ > 0; }
    bool canRedo() const { return applied_ < int(steps_.size()); }
    // The model takes the state before (undo) or after (redo) the step; false with the reader's
    // reason when the state could not be read back (the model is then unchanged and the
    // history starts anew from it).
    bool undo(Model& model, std::string* reason);
    bool redo(Model& model, std::string* reason);

    // The latest state is the one in its document's file.
    void markClean() { documents_[documentAt(applied_)].clean = applied_; }
    bool isClean() const { return documents_[documentAt(applied_)].clean == applied_; }

    // The file of the latest state's document ("" untitled); from beginDocument() until the
    // next commit, the file of the document to come.
    const std::string& file() const;
    // The model as it stands belongs to `path` (opened, saved under a name): its document
    // takes the name, for every state of it.
    void setFile(std::string path);
    // The model being changed becomes a document of no file, from the step the next commit
    // makes; a commit that makes no step leaves the latest state in its document.
    void beginDocument();

    int stepCount() const { return int(steps_.size()); }
    int position() const { return applied_; } // steps applied
    // Memory the steps hold (their lines and bookkeeping), and the latest saved form.
    std::size_t stepMemory() const { return step_memory_; }
    std::size_t stateMemory() const { return current_.capacity(); }

private:
    struct Step {
        std::vector<LineHunk> hunks;
        ModelCounters before, after;
        std::size_t memory = 0;
        int document = 0; // of the state after the step
    };
    struct DocumentFile {
        std::string file;
        int clean = 0; // -1: the state that equals the file can no longer be reached
    };
    bool restore(Model& model, std::string state, const ModelCounters& counters,
                 std::string* reason);
    std::string crossStep(Step& step, bool forward);
    void dropOldest();
    bool mergeIntoLatest(std::string now, const ModelCounters& counters);
    static std::size_t memoryOf(const Step& step);
    int documentAt(int position) const {
        return position == 0 ? first_document_ : steps_[std::size_t(position) - 1].document;
    }
    void dropRedoBranch();

    std::vector<Step> steps_;
    int applied_ = 0;
    std::vector<DocumentFile> documents_ = {DocumentFile{}};
    int first_document_ = 0; // of the state before the first step
    bool new_document_ = false;
    std::string new_file_; // of the document beginDocument() started
    std::string current_;
    ModelCounters counters_;
    std::size_t step_memory_ = 0;
    std::size_t memory_limit_;
};

} // namespace zdm
