#include "zdm/edit/undo_history.h"

#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace zdm {

namespace {

// Beyond this many inserted and deleted lines the difference is not searched for: the whole
// changed middle becomes one run (a replaced model, a rebuilt repository).
constexpr int kMaxEdits = 600;

// Holds views, not copies: the text that was split must outlive this object.
struct Lines {
    std::vector<std::string_view> text;
    std::vector<std::size_t> hash;
    // Unequal hashes settle most comparisons cheaply; the text comparison guards against two
    // different lines with one hash.
    bool same(int i, const Lines& other, int j) const {
        return hash[i] == other.hash[j] && text[i] == other.text[j];
    }
};

Lines splitLines(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The line feed stays with its line, so joining lines restores the text byte for byte.
        // "a\nb" gives "a\n" and "b"; an empty text gives no lines.
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.text.push_back(text.substr(start, end - start));
        start = end;
    }
    lines.hash.reserve(lines.text.size());
    for (std::string_view line : lines.text)
        lines.hash.push_back(std::hash<std::string_view>{}(line));
    return lines;
}

// The lines are one run of the text they were split from.
std::string joined(const Lines& lines, int first, int count) {
    if (count == 0) return {};
    const std::string_view& last = lines.text[std::size_t(first + count - 1)];
    const char* start = lines.text[std::size_t(first)].data();
    return std::string(start, std::size_t(last.data() + last.size() - start));
}

// A run of lines that both texts share: a[a_first ..] equals b[b_first ..] for `count` lines.
struct Match {
    int a_first, b_first, count;
};

// The shortest edit script between a[a0, a1) and b[b0, b1) (Myers), as the shared runs in
// order; false when it needs more than kMaxEdits insertions and deletions.
bool sharedRuns(const Lines& a, int a0, int a1, const Lines& b, int b0, int b1,
                std::vector<Match>& runs) {
    const int n = a1 - a0, m = b1 - b0;
    const int max = std::min(n + m, kMaxEdits);
    // Shifts diagonal k to an index from 0 up. The spare slot at each end lets k - 1 and k + 1 be
    // read at the outermost diagonals without a bounds test.
    const int offset = max + 1;
    std::vector<int> v(2 * max + 3, 0);
    std::vector<std::vector<int>> trace; // v at the start of each round, for k in [-d-1, d+1]
    for (int d = 0; d <= max; ++d) {
        // Saved before the round changes v, since the walk back needs the reach of the round
        // before. Only the 2d + 3 entries round d can read are kept: about 362,000 numbers in all
        // at 600 rounds, not 600 full arrays.
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (int k = -d; k <= d; k += 2) {
            // Takes the neighbour that reaches further: from k + 1 by inserting a line of b (x
            // stays), or from k - 1 by deleting a line of a (x grows by one).
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                        ? v[offset + k + 1]
                        : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a.same(a0 + x, b, b0 + y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x < n || y < m) continue;
            // Found: walk back through the rounds, collecting the diagonals.
            int bx = n, by = m;
            for (int e = d; e > 0; --e) {
                const std::vector<int>& prev = trace[e]; // index k + e + 1
                const int kk = bx - by;
                const auto at = [&](int k2) { return prev[k2 + e + 1]; };
                // Must be the same test as in the forward pass, or the walk would leave the path
                // that was found.
                const bool down = kk == -e || (kk != e && at(kk - 1) < at(kk + 1));
                const int pk = down ? kk + 1 : kk - 1;
                const int px = at(pk), py = px - pk;
                // The point just after this round's edit; everything from here to (bx, by) was
                // matched diagonally.
                const int mx = down ? px : px + 1, my = mx - kk;
                if (bx > mx) runs.push_back({a0 + mx, b0 + my, bx - mx});
                bx = px;
                by = py;
            }
            // Round 0 has no edit, so what is left is a run from the very start.
            if (bx > 0) runs.push_back({a0, b0, bx});
            std::reverse(runs.begin(), runs.end());
            return true;
        }
    }
    return false;
}

// Where line `line` of the text starts, walking on from `at`, the start of line `at_line`
// (which becomes `line`); the text's end for a line beyond the last.
std::size_t lineStart(std::string_view text, std::size_t at, int& at_line, int line) {
    while (at_line < line && at < text.size()) {
        const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
        at = lf ? std::size_t(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
        ++at_line;
    }
    return at;
}

// The text with each hunk's lines of one side (the old ones forward, the new ones backward)
// replaced by the lines of its other side; `cut` receives each hunk and the lines that went.
template <class Hunks, class Cut>
std::string replaceRuns(std::string_view text, Hunks& hunks, bool forward, Cut&& cut) {
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    int line = 0;
    for (auto& h : hunks) {
        const int first = forward ? h.old_first : h.new_first;
        const int count = forward ? h.old_count : h.new_count;
        const std::size_t start = lineStart(text, at, line, first);
        result.append(text.substr(at, start - at));
        result.append(forward ? h.new_text : h.old_text);
        at = lineStart(text, start, line, first + count);
        cut(h, text.substr(start, at - start));
    }
    result.append(text.substr(at));
    return result;
}

LineHunk hunkOf(const Lines& a, int a_first, int a_count, const Lines& b, int b_first,
                int b_count) {
    return {a_first,
            a_count,
            b_first,
            b_count,
            joined(a, a_first, a_count),
            joined(b, b_first, b_count)};
}

// An applied step keeps only the lines before it: the latest state holds those after it.
void keepLinesBefore(std::vector<LineHunk>& hunks) {
    for (LineHunk& h : hunks)
        std::string().swap(h.new_text);
}

} // namespace

ModelCounters countersOf(const Model& model) {
    return {model.next_entity_id, model.next_attribute_id, model.next_relationship_id,
            model.next_index_id};
}

void setCounters(Model& model, const ModelCounters& counters) {
    model.next_entity_id = counters.entity;
    model.next_attribute_id = counters.attribute;
    model.next_relationship_id = counters.relationship;
    model.next_index_id = counters.index;
}

std::vector<LineHunk> lineDifference(std::string_view old_text, std::string_view new_text) {
    const Lines a = splitLines(old_text), b = splitLines(new_text);
    const int na = int(a.text.size()), nb = int(b.text.size());
    int prefix = 0;
    while (prefix < na && prefix < nb && a.same(prefix, b, prefix))
        ++prefix;
    int suffix = 0;
    // Leaving out the prefix keeps a line from being counted twice. From "A A" to "A" the prefix
    // is 1 and the suffix stays 0, giving one deleted line.
    while (suffix < na - prefix && suffix < nb - prefix &&
           a.same(na - 1 - suffix, b, nb - 1 - suffix))
        ++suffix;
    const int a1 = na - suffix, b1 = nb - suffix;
    std::vector<LineHunk> hunks;
    if (prefix == a1 && prefix == b1) return hunks;

    std::vector<Match> runs;
    // Lines are compared by position only, in linear time. This is not always the smallest
    // difference: two swapped lines become one hunk of two.
    if (a1 - prefix == b1 - prefix) {
        // As many lines as before: lines changed in place (moves, renames, flags).
        for (int i = prefix; i < a1; ++i)
            if (a.same(i, b, i)) runs.push_back({i, i, 1});
    } else if (!sharedRuns(a, prefix, a1, b, prefix, b1, runs)) {
        runs.clear();
    }
    int ai = prefix, bi = prefix;
    runs.push_back({a1, b1, 0});
    for (const Match& run : runs) {
        if (run.a_first > ai || run.b_first > bi)
            hunks.push_back(hunkOf(a, ai, run.a_first - ai, b, bi, run.b_first - bi));
        ai = run.a_first + run.count;
        bi = run.b_first + run.count;
    }
    return hunks;
}

std::string applyHunks(std::string_view text, const std::vector<LineHunk>& hunks, bool forward) {
    return replaceRuns(text, hunks, forward, [](const LineHunk&, std::string_view) {});
}

void UndoHistory::reset(const Model& model) {
    std::string file = this->file();
    steps_.clear();
    applied_ = 0;
    documents_.assign(1, DocumentFile{std::move(file), 0});
    first_document_ = 0;
    new_document_ = false;
    new_file_.clear();
    step_memory_ = 0;
    current_ = modelFileBytes(model);
    counters_ = countersOf(model);
}

bool UndoHistory::commit(const Model& model, bool merge) {
    std::string now = modelFileBytes(model);
    const ModelCounters counters = countersOf(model);
    const bool new_document = std::exchange(new_document_, false);
    if (now == current_) {
        counters_ = counters;
        return false;
    }
    if (merge && !new_document && applied_ > 0 && applied_ == int(steps_.size()) && !isClean())
        return mergeIntoLatest(std::move(now), counters);
    dropRedoBranch();

    Step step;
    step.hunks = lineDifference(current_, now);
    keepLinesBefore(step.hunks);
    step.document = documentAt(applied_);
    if (new_document) {
        step.document = int(documents_.size());
        documents_.push_back({std::exchange(new_file_, {}), -1});
    }
    step.before = counters_;
    step.after = counters;
    step.memory = memoryOf(step);
    step_memory_ += step.memory;
    steps_.push_back(std::move(step));
    applied_ = int(steps_.size());
    current_ = std::move(now);
    counters_ = counters;
    while (step_memory_ > memory_limit_ && steps_.size() > 1)
        dropOldest();
    return true;
}

// A new step ends the redo branch; a clean state on it can no longer be reached, and the
// documents only its steps had go.
void UndoHistory::dropRedoBranch() {
    for (int i = int(steps_.size()) - 1; i >= applied_; --i)
        step_memory_ -= steps_[i].memory;
    steps_.resize(applied_);
    documents_.resize(std::size_t(documentAt(applied_)) + 1);
    for (DocumentFile& document : documents_)
        if (document.clean > applied_) document.clean = -1;
}

const std::string& UndoHistory::file() const {
    return new_document_ ? new_file_ : documents_[documentAt(applied_)].file;
}

void UndoHistory::setFile(std::string path) {
    if (new_document_)
        new_file_ = std::move(path);
    else
        documents_[documentAt(applied_)].file = std::move(path);
}

void UndoHistory::beginDocument() {
    new_document_ = true;
    new_file_.clear();
}

std::size_t UndoHistory::memoryOf(const Step& step) {
    std::size_t memory = sizeof(Step);
    for (const LineHunk& h : step.hunks)
        memory += sizeof(LineHunk) + h.old_text.capacity() + h.new_text.capacity();
    return memory;
}

bool UndoHistory::mergeIntoLatest(std::string now, const ModelCounters& counters) {
    Step& latest = steps_.back();
    const std::string before = applyHunks(current_, latest.hunks, false);
    step_memory_ -= latest.memory;
    current_ = std::move(now);
    counters_ = counters;
    if (before == current_) { // back where the step started: no step at all
        steps_.pop_back();
        applied_ = int(steps_.size());
        return true;
    }
    latest.hunks = lineDifference(before, current_);
    keepLinesBefore(latest.hunks);
    latest.after = counters;
    latest.memory = memoryOf(latest);
    step_memory_ += latest.memory;
    return true;
}

void UndoHistory::dropOldest() {
    step_memory_ -= steps_.front().memory;
    first_document_ = steps_.front().document;
    steps_.erase(steps_.begin());
    --applied_;
    for (DocumentFile& document : documents_)
        document.clean = document.clean > 0 ? document.clean - 1 : -1;
}

void UndoHistory::amend(const Model& model) {
    std::string now = modelFileBytes(model);
    const auto lineCount = [](const std::string& s) {
        return std::count(s.begin(), s.end(), '\n');
    };
    // Hunks address lines by number. With the same line count the stored steps still fit;
    // otherwise their positions would be off, so the history starts again from this model.
    if (!steps_.empty() && lineCount(now) != lineCount(current_)) {
        reset(model);
        return;
    }
    current_ = std::move(now);
    counters_ = countersOf(model);
}

bool UndoHistory::restore(Model& model, std::string state, const ModelCounters& counters,
                          std::string* reason) {
    if (!readModelBytes(model, state, LoadMode::Full, reason)) {
        // The history restarts from the model as it stands. This empties steps_, so a caller's
        // reference to a step is dead after a failure.
        reset(model);
        return false;
    }
    // Set after reading, so that the step's counters win over those the reading leaves.
    setCounters(model, counters);
    current_ = std::move(state);
    counters_ = counters;
    return true;
}

// The state on the other side of the step; the step keeps the lines the latest state had.
std::string UndoHistory::crossStep(Step& step, bool forward) {
    std::string state =
        replaceRuns(current_, step.hunks, forward, [forward](LineHunk& h, std::string_view went) {
            std::string& gone = forward ? h.old_text : h.new_text;
            std::string& taken = forward ? h.new_text : h.old_text;
            gone.assign(went);
            std::string().swap(taken);
        });
    step_memory_ -= step.memory;
    step.memory = memoryOf(step);
    step_memory_ += step.memory;
    return state;
}

bool UndoHistory::undo(Model& model, std::string* reason) {
    if (!canUndo()) return false;
    Step& step = steps_[applied_ - 1];
    const ModelCounters before = step.before;
    if (!restore(model, crossStep(step, false), before, reason)) return false;
    --applied_;
    return true;
}

bool UndoHistory::redo(Model& model, std::string* reason) {
    if (!canRedo()) return false;
    Step& step = steps_[applied_];
    const ModelCounters after = step.after;
    if (!restore(model, crossStep(step, true), after, reason)) return false;
    ++applied_;
    return true;
}

} // namespace zdm
