/*
 * Holds the state of a grid (columns, rows, selection, scroll position, check box focus) and turns
 * keys, scroll requests and mouse presses into changes of it, without drawing. Input handlers
 * return a GridEffect that tells the caller what to repaint and whether the selection, the scroll
 * position or a check box changed. Columns come before rows: a new row is built with the current
 * column count, and columns cannot be cleared while rows exist. Rows are shown from top_row_ and
 * columns from first_column_.
 */
#include "zdm/dialogs/grid_core.h"

#include <zdm/text.h>

#include <algorithm>

namespace zdm {

namespace {

// Returned by reference when there is no such row, so it has to outlive the call.
const std::string kNoText;

// For changes that leave the scroll position alone: the old and the new row, with -1 for none.
GridEffect repaintRows(int a, int b) {
    GridEffect effect;
    effect.repaint_rows[0] = a;
    effect.repaint_rows[1] = b;
    return effect;
}

GridEffect scrolled() {
    GridEffect effect;
    effect.scroll = true;
    effect.invalidate = true;
    return effect;
}

} // namespace

// One row height is taken by the header. A grid too low for a single data row still counts
// one, so that the keyboard moves keep the selection on a row.
void GridCore::setPage(int row_height, int client_height) {
    // The minimum of 1 also keeps the division below defined. A height of 200 with rows of 20
    // gives 10 - 1 = 9 data rows.
    row_height_ = std::max(row_height, 1);
    rows_per_page_ = std::max(client_height / row_height_ - 1, 1);
}

// ---- structure ----

bool GridCore::addColumn(int position, int id, int width, std::string_view header,
                         std::uint32_t flags, std::uint32_t background, std::uint32_t text_colour) {
    if (columnCount() >= kGridMaxColumns) return false;
    // Check boxes hold 0 or 1, so they sort as numbers.
    if (flags & GRID_CHECKBOX) flags |= GRID_NUMERIC;
    GridColumnState column{std::int16_t(id), std::int16_t(width), std::string(header), flags,
                           background,       text_colour,         kGridUnsorted};
    // A position outside the present columns appends.
    if (position < 0 || position > columnCount()) position = columnCount();
    columns_.insert(columns_.begin() + position, std::move(column));
    return true;
}

void GridCore::setStripeColours(std::span<const std::uint32_t> backgrounds,
                                std::span<const std::uint32_t> texts) {
    const int given = int(std::min(backgrounds.size(), texts.size()));
    for (int i = 0; i < std::min(given, kGridMaxStripes); ++i)
        stripes_[i] = GridStripe{backgrounds[i], texts[i]};
    // The count stays at least 1 even for empty spans, which leave the stored colours unchanged.
    stripe_count_ = std::clamp(given, 1, kGridMaxStripes);
}

// The grid owns the row. The pointer survives further additions and sorting, which move the
// unique_ptr and not the row, and ends with deleteRow or clearRows. Null when the grid is full.
GridRow* GridCore::addRow() {
    if (rowCount() >= kGridMaxRows) return nullptr;
    rows_.push_back(std::make_unique<GridRow>(*this, columnCount()));
    return rows_.back().get();
}

GridEffect GridCore::deleteRow(int index, bool* ok) {
    if (ok) *ok = index >= 0 && index < rowCount();
    if (index < 0 || index >= rowCount()) return {};
    rows_.erase(rows_.begin() + index);
    // Deleting the last row moves a selection there to the new last row, or to -1 once the grid is
    // empty.
    if (selected_ >= rowCount()) selected_ = rowCount() - 1;
    // Steps back to keep the page full: with 10 rows a page, top row 10 and 19 rows left, 19 - 10
    // = 9 is too few, so the top becomes 9.
    if (top_row_ > 0 && rowCount() - top_row_ < rows_per_page_) --top_row_;
    GridEffect effect;
    effect.scroll = true;
    effect.selection_changed = true;
    return effect;
}

// The top row goes back to the start too, so that rows added afterwards are shown from the
// first one.
void GridCore::clearRows() {
    rows_.clear();
    selected_ = -1;
    top_row_ = 0;
}

// Refused while rows exist, because their cells are read by column position.
void GridCore::clearColumns() {
    if (!rows_.empty()) return;
    columns_.clear();
    first_column_ = 0;
}

// ---- queries ----

GridRow* GridCore::row(int index) const {
    return index >= 0 && index < rowCount() ? rows_[index].get() : nullptr;
}

int GridCore::columnIndex(int id) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columns_[i].id == id) return i;
    return -1;
}

// The pointer leads into the column vector, so adding or clearing columns invalidates it.
GridColumnState* GridCore::findColumn(int id) {
    const int index = columnIndex(id);
    return index < 0 ? nullptr : &columns_[index];
}

const GridColumnState* GridCore::findColumn(int id) const {
    const int index = columnIndex(id);
    return index < 0 ? nullptr : &columns_[index];
}

int GridCore::verticalMaximum() const {
    return std::max(rowCount() - rows_per_page_, 0);
}

int GridCore::horizontalMaximum() const {
    return std::max(columnCount() - 1, 0);
}

// Adds up widths from the first visible column. Both bounds are exclusive, so an x exactly on a
// column boundary hits nothing.
int GridCore::hitColumn(int x) const {
    int sum = 0;
    for (int i = first_column_; i < columnCount(); ++i) {
        const int width = columns_[i].width;
        if (sum < x && x < sum + width) return i;
        sum += width;
    }
    return -1;
}

// ---- cells of the selected row and of rows by index ----

bool GridCore::setSelText(int id, std::string_view text) {
    // With no selection the index is -1, row() gives null and the setter returns false.
    GridRow* r = row(selected_);
    return r && r->setText(id, text);
}

bool GridCore::setSelInt(int id, int value) {
    GridRow* r = row(selected_);
    return r && r->setInt(id, value);
}

bool GridCore::setSelReadOnly(int id, std::uint32_t flag) {
    GridRow* r = row(selected_);
    return r && r->setReadOnly(id, flag);
}

const std::string& GridCore::selText(int id) const {
    return rowText(selected_, id);
}

int GridCore::selInt(int id) const {
    return rowInt(selected_, id);
}

const std::string& GridCore::rowText(int index, int id) const {
    const GridRow* r = row(index);
    return r ? r->text(id) : kNoText;
}

int GridCore::rowInt(int index, int id) const {
    const GridRow* r = row(index);
    return r ? r->intValue(id) : 0;
}

// ---- selection ----

int GridCore::clampTop(int top) const {
    // The limit of 0 comes last, since fewer rows than a page make the difference negative: 3 - 10
    // = -7 becomes 0.
    return std::max(std::min(top, rowCount() - rows_per_page_), 0);
}

// An index out of range clears the selection. A row outside the page becomes the top row as far as
// the end allows: row 20 of 25, at 10 a page, gives top row 15.
GridEffect GridCore::select(int index) {
    GridEffect effect;
    const int old = selected_;
    if (index < 0 || index >= rowCount()) {
        selected_ = -1;
        effect = repaintRows(old, -1);
    } else if (index >= top_row_ && index <= top_row_ + rows_per_page_ - 1) {
        selected_ = index;
        effect = repaintRows(old, index);
    } else {
        selected_ = index;
        top_row_ = clampTop(index);
        effect = scrolled();
    }
    effect.selection_changed = true;
    return effect;
}

// Checks neither index nor top, so callers pass values already in range. A changed top replaces
// the two-row repaint by a full one.
GridEffect GridCore::moveWithTop(int index, int top) {
    const int old = selected_;
    selected_ = index;
    GridEffect effect = repaintRows(old, index);
    if (top != top_row_) {
        top_row_ = top;
        effect = scrolled();
    }
    effect.selection_changed = true;
    return effect;
}

GridEffect GridCore::moveSelection(int index) {
    return moveWithTop(index, top_row_);
}

// ---- keyboard ----

GridEffect GridCore::key(GridKey key) {
    // Without rows this is -1, which makes the bounds checks below end the moves early.
    const int last = rowCount() - 1;
    const int sel = selected_;
    switch (key) {
    case GridKey::Up:
        if (sel - 1 < 0) return {};
        return moveWithTop(sel - 1, sel - 1 < top_row_ ? clampTop(sel - 1) : top_row_);
    case GridKey::Down:
        if (sel + 1 > last) return {};
        // Puts the new row at the bottom of the page: from row 9, at 10 a page, row 10 gets top
        // row 1.
        if (sel + 1 > top_row_ + rows_per_page_ - 1)
            return moveWithTop(sel + 1, std::max(sel + 1 - rows_per_page_ + 1, 0));
        return moveSelection(sel + 1);
    case GridKey::PageUp: {
        if (sel <= 0) return {};
        // Moves a page less one row, so the old row stays in view at the bottom: 25 goes to 16 at
        // 10 a page.
        const int next = std::max(sel - rows_per_page_ + 1, 0);
        return moveWithTop(next, next);
    }
    case GridKey::PageDown: {
        if (sel >= last) return {};
        // The lower limit of 0 matters when nothing is selected and a page holds one row: -1 + 1 -
        // 1 is still -1.
        const int next = std::max(std::min(sel + rows_per_page_ - 1, last), 0);
        return moveWithTop(next, std::max(next - rows_per_page_ + 1, 0));
    }
    case GridKey::Home:
        if (sel <= 0) return {};
        return moveWithTop(0, 0);
    case GridKey::End:
        if (sel >= last) return {};
        return moveWithTop(last, std::max(last - rows_per_page_ + 1, 0));
    case GridKey::Left:
        return horizontalScroll(GridScroll::LineBack);
    case GridKey::Right:
        return horizontalScroll(GridScroll::LineForward);
    case GridKey::Space: {
        GridEffect effect;
        if (sel >= 0 && sel <= last && focusedCheckColumn() >= 0)
            toggleCheck(sel, focusedCheckColumn(), effect);
        return effect;
    }
    case GridKey::NextCheck:
        return moveCheckFocus(1);
    case GridKey::PreviousCheck:
        return moveCheckFocus(-1);
    }
    return {};
}

// ---- scroll bars ----

// A scroll position moved by one request: a line or a page back or forward, or to the thumb,
// within 0 ... maximum.
int GridCore::scrolledPosition(GridScroll request, int position, int page, int maximum, int thumb) {
    switch (request) {
    case GridScroll::LineBack:
        return std::max(position - 1, 0);
    case GridScroll::LineForward:
        return std::min(position + 1, maximum);
    case GridScroll::PageBack:
        return std::max(position - page, 0);
    case GridScroll::PageForward:
        return std::min(position + page, maximum);
    case GridScroll::Thumb:
        return std::clamp(thumb, 0, maximum);
    }
    return position;
}

// Rows move by one or by a page; the selection stays.
GridEffect GridCore::verticalScroll(GridScroll request, int thumb) {
    const int top = scrolledPosition(request, top_row_, rows_per_page_, verticalMaximum(), thumb);
    if (top == top_row_) return {};
    top_row_ = top;
    return scrolled();
}

// Whole columns move, one or three at a time.
GridEffect GridCore::horizontalScroll(GridScroll request, int thumb) {
    const int first = scrolledPosition(request, first_column_, 3, horizontalMaximum(), thumb);
    if (first == first_column_) return {};
    first_column_ = first;
    return scrolled();
}

// ---- sorting ----

void GridCore::sortByColumn(int id) {
    const int index = columnIndex(id);
    if (rows_.empty() || index < 0) return;
    sort_column_id_ = id;
    sort_column_index_ = index;
    // Read before the loop resets the columns; otherwise a second sort of the same column could
    // not turn ascending into descending.
    const int previous = columns_[index].sort_state;
    for (GridColumnState& column : columns_)
        column.sort_state = kGridUnsorted;
    const int direction = previous == kGridAscending ? kGridDescending : kGridAscending;
    columns_[index].sort_state = std::int16_t(direction);
    sort_direction_ = direction;

    const bool numeric = columns_[index].flags & GRID_NUMERIC;
    const bool descending = direction == kGridDescending;
    auto compare = [&](const std::unique_ptr<GridRow>& a, const std::unique_ptr<GridRow>& b) {
        int c;
        if (numeric) {
            const int x = a->intAt(index), y = b->intAt(index);
            // Compared rather than subtracted, as a difference of two ints can overflow.
            c = x < y ? -1 : x > y ? 1 : 0;
        } else {
            c = compareIgnoreCase(a->textAt(index), b->textAt(index));
        }
        // Equal rows must give false in both directions, as std::sort requires; negating the
        // ascending result would break that.
        return descending ? c > 0 : c < 0;
    };
    std::sort(rows_.begin(), rows_.end(), compare);
}

// ---- mouse and focus ----

GridEffect GridCore::press(int x, int y) {
    const int index = rowAt(y);
    const int column = hitColumn(x);
    GridEffect effect;
    if (y < row_height_) {
        // Sorting puts other rows under the old index, so selection and view return to the first
        // row.
        if (!rows_.empty() && column >= 0 && (columns_[column].flags & GRID_SORTABLE)) {
            sortByColumn(columns_[column].id);
            selected_ = 0;
            top_row_ = 0;
            effect = scrolled();
            effect.selection_changed = true;
        }
        effect.take_focus = !has_focus_;
        return effect;
    }
    if (index < top_row_ || index >= rowCount()) return {};
    // The row cut off by the bottom edge lies one past the page; scrolling by one brings it fully
    // into view.
    if (index > top_row_ + rows_per_page_ - 1) {
        selected_ = index;
        ++top_row_;
        effect = scrolled();
        effect.selection_changed = true;
    } else if (index != selected_) {
        effect = moveSelection(index);
    }
    // Comes after the selection change because toggleCheck writes to the selected row. Remembering
    // the column lets Space toggle the same box next.
    if (column >= 0 && (columns_[column].flags & GRID_CHECKBOX)) {
        check_column_ = column;
        toggleCheck(index, column, effect);
    }
    effect.take_focus = !has_focus_;
    return effect;
}

// The row at index must already be the selected one, since the value is read and written through
// the selection. A read-only column or cell leaves the effect untouched.
void GridCore::toggleCheck(int index, int column, GridEffect& effect) {
    const GridColumnState& c = columns_[column];
    const bool read_only = (c.flags & GRID_READONLY) || rows_[index]->readOnlyAt(column);
    if (!(c.flags & GRID_CHECKBOX) || read_only) return;
    setSelInt(c.id, selInt(c.id) == 0 ? 1 : 0);
    // Slot 0 may still name the previously selected row, so the toggled row goes into slot 1.
    if (!effect.invalidate) effect.repaint_rows[1] = index;
    effect.toggled_column = c.id;
}

// The remembered column may be gone or may not hold check boxes; then the first check box column
// serves, or -1 if there is none.
int GridCore::focusedCheckColumn() const {
    if (check_column_ >= 0 && check_column_ < columnCount() &&
        (columns_[check_column_].flags & GRID_CHECKBOX))
        return check_column_;
    for (int i = 0; i < columnCount(); ++i)
        if (columns_[i].flags & GRID_CHECKBOX) return i;
    return -1;
}

// Stops at the outermost check box column instead of wrapping round. Repainting the selected row
// is enough, as the focus frame is drawn there alone.
GridEffect GridCore::moveCheckFocus(int step) {
    const int from = focusedCheckColumn();
    if (from < 0) return {};
    for (int i = from + step; i >= 0 && i < columnCount(); i += step)
        if (columns_[i].flags & GRID_CHECKBOX) {
            check_column_ = i;
            return repaintRows(selectedRow(), -1);
        }
    return {};
}

GridEffect GridCore::doubleClick(int, int y) {
    GridEffect effect;
    const int index = rowAt(y);
    effect.double_clicked = y >= row_height_ && index >= top_row_ && index < rowCount();
    return effect;
}

// The selected row has different colours with and without the focus.
GridEffect GridCore::setFocus(bool focus) {
    has_focus_ = focus;
    return repaintRows(selectedRow(), -1);
}

} // namespace zdm
