// The grid's table and its behaviour without a window: columns, rows and cells, the selected
// row, the scroll positions, keyboard moves, mouse hits, scroll requests, header sorting and
// check box toggling. Every operation that a user's action drives answers a GridEffect that
// says what the window must do next (repaint rows, repaint everything, set the scroll bars,
// notify the owner); the widget (grid_control.h) only translates events and paints.
// Texts are CP1250 bytes, as the model holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zdm {

// Column flags.
inline constexpr std::uint32_t GRID_RIGHT = 1;       // text drawn right-aligned
inline constexpr std::uint32_t GRID_CHECKBOX = 4;    // cells show a check box (implies numeric)
inline constexpr std::uint32_t GRID_READONLY = 8;    // check boxes of the column cannot toggle
inline constexpr std::uint32_t GRID_SORTABLE = 0x10; // a header click sorts by the column
inline constexpr std::uint32_t GRID_NUMERIC = 0x20;  // cells keep an integer; sorting by it

// A column colour of this value stands for the row's stripe colour; any other value is
// 0xRRGGBB.
inline constexpr std::uint32_t GRID_STRIPE_COLOUR = 1;

inline constexpr int kGridMaxColumns = 50;
inline constexpr int kGridMaxRows = 10000;
inline constexpr int kGridMaxStripes = 5;

// Sort states and directions.
inline constexpr int kGridUnsorted = 0;
inline constexpr int kGridAscending = 1;
inline constexpr int kGridDescending = 2;

struct GridColumnState {
    std::int16_t id = 0;    // chosen by the owner; every cell is addressed by it
    std::int16_t width = 0; // pixels
    std::string header;
    std::uint32_t flags = 0;
    std::uint32_t background = GRID_STRIPE_COLOUR;
    std::uint32_t text_colour = GRID_STRIPE_COLOUR;
    std::int16_t sort_state = kGridUnsorted;
};

class GridCore;

// One row: a text, an integer and a read-only flag per cell. Cell i belongs to the column at
// index i; the row has as many cells as the grid had columns when the row was added. An id
// that names no column, or a column beyond the row's cells, makes a setter answer false and a
// getter an empty text, 0 or flag 0.
class GridRow {
public:
    GridRow(const GridCore& grid, int cells);

    int cellCount() const { return int(texts_.size()); }

    // In a numeric column the value becomes the text read as a decimal number; else 0.
    bool setText(int id, std::string_view text);
    // Check box columns store "1" and 1 for a value above 0, else "0" and 0; other columns
    // store the decimal text of the value.
    bool setInt(int id, int value);
    bool setReadOnly(int id, std::uint32_t flag);

    const std::string& text(int id) const;
    int intValue(int id) const;
    std::uint32_t isReadOnly(int id) const;

    // Cell access by column index, for painting and sorting.
    const std::string& textAt(int index) const;
    int intAt(int index) const;
    std::uint32_t readOnlyAt(int index) const;

private:
    int cellIndex(int id) const;

    const GridCore* grid_;
    std::vector<std::string> texts_;
    std::vector<std::int32_t> values_;
    std::vector<std::uint32_t> read_only_;
};

// What the window does after an operation, in this order: set the scroll bar ranges and
// positions, repaint the listed rows or the whole window, take the focus, notify the owner.
struct GridEffect {
    int repaint_rows[2] = {-1, -1}; // row indexes to repaint at once; -1 for none
    bool invalidate = false;        // repaint the whole window
    bool scroll = false;            // scroll positions changed
    bool take_focus = false;
    bool selection_changed = false;    // send GRID_SELCHANGE
    bool double_clicked = false;       // send GRID_DBLCLK
    std::optional<int> toggled_column; // send WM_GRID_TOGGLED with this column id
    friend bool operator==(const GridEffect&, const GridEffect&) = default;
};

// Space toggles the focused check box of the selected row; NextCheck and PreviousCheck move
// that focus to the next or previous check box column.
enum class GridKey {
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Left,
    Right,
    Space,
    NextCheck,
    PreviousCheck
};

// Scroll bar requests; the thumb requests carry the thumb position.
enum class GridScroll { LineBack, LineForward, PageBack, PageForward, Thumb };

// Colour pair of a stripe, 0xRRGGBB.
struct GridStripe {
    std::uint32_t background = 0xFFFFFF;
    std::uint32_t text = 0x000000;
};

class GridCore {
public:
    // `row_height` and `client_height` in pixels; the header takes one row height.
    explicit GridCore(int row_height = 13, int client_height = 0) {
        setPage(row_height, client_height);
    }
    // The page as the window measured it at creation: rows per page follow from it.
    void setPage(int row_height, int client_height);
    GridCore(const GridCore&) = delete;
    GridCore& operator=(const GridCore&) = delete;

    // Structure. A negative position or one beyond the count appends.
    bool addColumn(int position, int id, int width, std::string_view header, std::uint32_t flags,
                   std::uint32_t background, std::uint32_t text_colour);
    void setStripeColours(std::span<const std::uint32_t> backgrounds,
                          std::span<const std::uint32_t> texts);
    GridRow* addRow();
    // Null effect and false (the answer of ok) when the index is out of range.
    GridEffect deleteRow(int index, bool* ok = nullptr);
    void clearRows();
    void clearColumns();

    // Queries.
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    int selectedRow() const { return rows_.empty() ? -1 : selected_; }
    GridRow* row(int index) const;
    GridColumnState* findColumn(int id);
    const GridColumnState* findColumn(int id) const;
    int columnIndex(int id) const; // -1 when no column has the id
    const std::vector<GridColumnState>& columns() const { return columns_; }
    const GridColumnState& columnAt(int index) const { return columns_[index]; }
    GridStripe stripe(int row) const { return stripes_[row % stripe_count_]; }
    int stripeCount() const { return stripe_count_; }

    int rowHeight() const { return row_height_; }
    int rowsPerPage() const { return rows_per_page_; }
    int topRow() const { return top_row_; }
    int firstColumn() const { return first_column_; }
    int verticalMaximum() const;   // the vertical scroll range is 0 ... this
    int horizontalMaximum() const; // the horizontal scroll range is 0 ... this
    int sortColumnId() const { return sort_column_id_; }
    int sortColumnIndex() const { return sort_column_index_; }
    int sortDirection() const { return sort_direction_; }
    bool hasFocus() const { return has_focus_; }
    // Index of the check box column whose box of the selected row Space toggles: the one last
    // pressed or moved to, else the first; -1 when the grid has none.
    int focusedCheckColumn() const;

    // Selected-row forms: false or empty results while no row is selected.
    bool setSelText(int id, std::string_view text);
    bool setSelInt(int id, int value);
    bool setSelReadOnly(int id, std::uint32_t flag);
    const std::string& selText(int id) const;
    int selInt(int id) const;
    const std::string& rowText(int index, int id) const;
    int rowInt(int index, int id) const;

    // Behaviour.
    GridEffect select(int index);
    void sortByColumn(int id);
    GridEffect key(GridKey key);
    GridEffect verticalScroll(GridScroll request, int thumb = 0);
    GridEffect horizontalScroll(GridScroll request, int thumb = 0);
    GridEffect press(int x, int y);
    GridEffect doubleClick(int x, int y);
    GridEffect setFocus(bool focus);

    // Index of the column under x (client coordinates), or -1; a boundary hits no column.
    int hitColumn(int x) const;
    // Index of the row drawn at y (the header gives top row - 1).
    int rowAt(int y) const { return y / row_height_ + top_row_ - 1; }
    // y of the top edge of row `index` in client coordinates.
    int rowY(int index) const { return (index - top_row_ + 1) * row_height_; }

private:
    GridEffect moveSelection(int index);
    // Toggles the box of row `index` in column `column` when it is a check box the user may
    // change; the effect repaints the row and notifies the owner.
    void toggleCheck(int index, int column, GridEffect& effect);
    GridEffect moveCheckFocus(int step);
    GridEffect moveWithTop(int index, int top);
    int clampTop(int top) const;
    static int scrolledPosition(GridScroll request, int position, int page, int maximum, int thumb);

    std::vector<GridColumnState> columns_;
    std::vector<std::unique_ptr<GridRow>> rows_;
    GridStripe stripes_[kGridMaxStripes];
    int stripe_count_ = 1;
    int row_height_ = 13;
    int rows_per_page_ = 1;
    int first_column_ = 0;
    int top_row_ = 0;
    int selected_ = -1;
    bool has_focus_ = false;
    int check_column_ = -1; // the check box column last pressed or moved to
    int sort_column_id_ = 0;
    int sort_column_index_ = -1;
    int sort_direction_ = kGridAscending;
};

// A text read as a decimal number: leading blanks and a sign accepted, reading stops at the
// first character that is not a digit, 0 when no number begins the text. Values beyond the
// 32-bit range stop at its ends.
int gridTextValue(std::string_view text);

} // namespace zdm
