// The grid's behaviour without a window: cells, structure limits, selection, keyboard moves,
// scroll requests, mouse hits, header sorting and check box toggling.
#include "zdm/dialogs/grid_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace zdm;

namespace {

// Rows 16 pixels high in a client area of 11 row heights: a header and 10 rows per page.
constexpr int kRowHeight = 16;
constexpr int kClientHeight = 11 * kRowHeight;

// Ids start at 1, so the Press cases can use 0 for "no column toggled". The enum is unscoped, so
// its values pass as plain int ids. An id is not a position: kName has id 1 but stands at index 0.
enum Column : int { kName = 1, kNumber = 2, kCheck = 3, kFixedCheck = 4, kPlain = 5 };

// Columns, left to right: name 100 px (sortable), number 60 px (numeric, sortable), check box
// 40 px, read-only check box 40 px, plain text 50 px. Row r has the name "row <r>" and the
// number r; row 4's check box cell is read-only.
void defineColumns(GridCore& grid) {
    // Position -1 appends. With no horizontal scroll the columns cover x 0-100, 100-160, 160-200,
    // 200-240 and 240-290, and the mouse tests hard-code x values inside these ranges, so a
    // changed width breaks them.
    grid.addColumn(-1, kName, 100, "Name", GRID_SORTABLE, GRID_STRIPE_COLOUR, GRID_STRIPE_COLOUR);
    grid.addColumn(-1, kNumber, 60, "No.", GRID_NUMERIC | GRID_SORTABLE | GRID_RIGHT,
                   GRID_STRIPE_COLOUR, GRID_STRIPE_COLOUR);
    grid.addColumn(-1, kCheck, 40, "PK", GRID_CHECKBOX, GRID_STRIPE_COLOUR, GRID_STRIPE_COLOUR);
    grid.addColumn(-1, kFixedCheck, 40, "FK", GRID_CHECKBOX | GRID_READONLY, GRID_STRIPE_COLOUR,
                   GRID_STRIPE_COLOUR);
    grid.addColumn(-1, kPlain, 50, "Note", 0, GRID_STRIPE_COLOUR, GRID_STRIPE_COLOUR);
}

// Needs the columns defined first, because a row gets its cells when it is added. Numbering
// restarts at 0 on each call, so the names match the row indexes only if the grid was empty.
void fill(GridCore& grid, int rows) {
    for (int r = 0; r < rows; ++r) {
        GridRow* row = grid.addRow();
        row->setText(kName, "row " + std::to_string(r));
        row->setInt(kNumber, r);
        row->setInt(kCheck, 0);
        // Gives the Press test one locked cell inside a column that otherwise toggles. Grids of
        // four rows or fewer have no such cell.
        if (r == 4) row->setReadOnly(kCheck, 1);
    }
}

// A grid of `rows` rows with the given selection and top row.
struct Grid {
    GridCore core{kRowHeight, kClientHeight};
    // The order matters: columns before rows, rows before the selection, and the scroll last.
    // select() may itself move the top row, so only a later scroll can set up states such as row
    // 20 selected with row 25 on top.
    Grid(int rows, int selected = -1, int top = 0) {
        defineColumns(core);
        fill(core, rows);
        core.select(selected);
        // The thumb position is clamped to the scroll range, so a top row beyond rows minus page
        // would silently give a different starting state from the one asked for.
        core.verticalScroll(GridScroll::Thumb, top);
    }
};

// Aims at the middle of the row, 8 pixels below its upper edge, so a press cannot land on the
// border between two rows.
int yOfRow(const GridCore& grid, int index) {
    return grid.rowY(index) + kRowHeight / 2;
}

// Works on its own copy and returns it, so the two builders below can share it for the flag that a
// selection move reports.
GridEffect notified(GridEffect effect) {
    effect.selection_changed = true;
    return effect;
}

// The slots are ordered: the row that loses the selection first, then the one that gains it. -1
// stands for no row, as in repaint(-1, 0) for a first selection.
GridEffect repaint(int a, int b) {
    GridEffect effect;
    effect.repaint_rows[0] = a;
    effect.repaint_rows[1] = b;
    return notified(effect);
}

// Leaves the repaint rows at their defaults: when the top row moves, the whole area is invalidated
// and single rows need no repaint of their own.
GridEffect scrolledTo() {
    GridEffect effect;
    effect.scroll = true;
    effect.invalidate = true;
    return notified(effect);
}

} // namespace

// One row height goes to the header and the rest is divided rounding down: (176 - 16) / 16 = 10,
// and 180 leaves 4 spare pixels that add no row. For 13-pixel rows, (130 - 13) / 13 = 9.
TEST(GridCore, PageFollowsFromTheClientHeight) {
    EXPECT_EQ(GridCore(16, 176).rowsPerPage(), 10);
    EXPECT_EQ(GridCore(16, 180).rowsPerPage(), 10);
    EXPECT_EQ(GridCore(13, 130).rowsPerPage(), 9);
    // A grid too low for one data row still keeps one.
    EXPECT_EQ(GridCore(16, 20).rowsPerPage(), 1);
}

// ---- cells ----

TEST(GridCells, TextValueReadsLikeADecimalNumber) {
    // The expected parse skips leading blanks and tabs, takes one optional sign that must touch
    // the digits, and stops at the first other character. No digits give 0, hence "- 5" is 0, and
    // values outside the int range stick at its ends instead of wrapping.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12abc", 12},
        {"  -17x", -17},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"\t 42", 42},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    // The text is streamed into the failure message because these cases carry no name to trace.
    for (const Case& c : cases)
        EXPECT_EQ(gridTextValue(c.text), c.value) << '"' << c.text << '"';
}

// A cell keeps both a text and an integer reading. A numeric column parses its text, so "12ab"
// reads as 12, a plain column reads as 0 whatever its text, and a check box reduces integers to 0
// or 1, so 7 is stored as 1 and -5 as 0.
TEST(GridCells, SettersByColumnKind) {
    struct Case {
        const char* name;
        int column;
        // Chooses the setter under test; the case's input for the other setter is then ignored.
        bool use_int;
        const char* text;
        int value;
        const char* stored_text;
        int stored_value;
    } cases[] = {
        {"digits then letters in a numeric column", kNumber, false, "12ab", 0, "12ab", 12},
        {"digits then letters in a plain column", kName, false, "12ab", 0, "12ab", 0},
        {"negative into a check box", kCheck, true, "", -5, "0", 0},
        {"large into a check box", kCheck, true, "", 7, "1", 1},
        {"zero into a check box", kCheck, true, "", 0, "0", 0},
        {"integer into a numeric column", kNumber, true, "", -42, "-42", -42},
        {"integer into a plain column", kPlain, true, "", 42, "42", 0},
        {"text into a check box", kCheck, false, "1", 0, "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridCore grid;
        defineColumns(grid);
        GridRow* row = grid.addRow();
        // Both setters must report success before the stored values mean anything. A failed ASSERT
        // leaves the whole test, so later cases would not run.
        ASSERT_TRUE(c.use_int ? row->setInt(c.column, c.value) : row->setText(c.column, c.text));
        EXPECT_EQ(row->text(c.column), c.stored_text);
        EXPECT_EQ(row->intValue(c.column), c.stored_value);
    }
}

// An unknown column id is refused by the setters and reads as empty text or 0, so callers need not
// check the id before reading.
TEST(GridCells, UnknownColumnsAndCellsBeyondTheRow) {
    GridCore grid;
    defineColumns(grid);
    GridRow* row = grid.addRow();
    EXPECT_FALSE(row->setText(99, "x"));
    EXPECT_FALSE(row->setInt(99, 1));
    EXPECT_FALSE(row->setReadOnly(99, 1));
    EXPECT_EQ(row->text(99), "");
    EXPECT_EQ(row->intValue(99), 0);
    EXPECT_EQ(row->isReadOnly(99), 0u);
    // A column added after the row has no cell in it.
    ASSERT_TRUE(grid.addColumn(-1, 6, 30, "Late", GRID_NUMERIC, 1, 1));
    // The row keeps the five cells it was created with. Only rows added after the sixth column
    // have a cell for it, which is why columns should be complete before rows are added.
    EXPECT_EQ(row->cellCount(), 5);
    EXPECT_FALSE(row->setInt(6, 3));
    EXPECT_EQ(row->intValue(6), 0);
    EXPECT_EQ(grid.addRow()->cellCount(), 6);
}

TEST(GridCells, SelectedRowAndRowsByIndex) {
    Grid g(3);
    GridCore& grid = g.core;
    // With no selection there is no target row: the setters return false and the text reads as
    // empty.
    EXPECT_FALSE(grid.setSelText(kName, "x"));
    EXPECT_FALSE(grid.setSelInt(kNumber, 1));
    EXPECT_FALSE(grid.setSelReadOnly(kCheck, 1));
    EXPECT_EQ(grid.selText(kName), "");
    grid.select(1);
    EXPECT_TRUE(grid.setSelText(kName, "chosen"));
    EXPECT_TRUE(grid.setSelInt(kNumber, 77));
    EXPECT_TRUE(grid.setSelReadOnly(kCheck, 1));
    EXPECT_EQ(grid.selText(kName), "chosen");
    EXPECT_EQ(grid.selInt(kNumber), 77);
    // Reading by index confirms that the selection setters wrote to row 1 itself.
    EXPECT_EQ(grid.rowText(1, kName), "chosen");
    EXPECT_EQ(grid.rowInt(1, kNumber), 77);
    EXPECT_EQ(grid.row(1)->isReadOnly(kCheck), 1u);
    // Index 3 is one past the end of three rows. Bad indexes give empty text, 0 or a null row, so
    // the pointer from row() must be checked before use.
    EXPECT_EQ(grid.rowText(3, kName), "");
    EXPECT_EQ(grid.rowInt(-1, kNumber), 0);
    EXPECT_EQ(grid.row(3), nullptr);
}

// ---- structure ----

TEST(GridStructure, Limits) {
    GridCore grid;
    for (int i = 0; i < kGridMaxColumns; ++i)
        ASSERT_TRUE(grid.addColumn(-1, i, 10, "c", 0, 1, 1));
    EXPECT_FALSE(grid.addColumn(-1, 99, 10, "c", 0, 1, 1));
    EXPECT_EQ(grid.columnCount(), kGridMaxColumns);
    // ASSERT rather than EXPECT, so the loop stops at the first failed add instead of repeating
    // the failure up to the limit.
    for (int i = 0; i < kGridMaxRows; ++i)
        ASSERT_NE(grid.addRow(), nullptr);
    EXPECT_EQ(grid.addRow(), nullptr);
    EXPECT_EQ(grid.rowCount(), kGridMaxRows);
    // The last top row still fills a page, so the vertical range ends at rows minus page. The
    // horizontal range ends at the last column's index, which lets any column become the first one
    // shown.
    EXPECT_EQ(grid.verticalMaximum(), kGridMaxRows - grid.rowsPerPage());
    EXPECT_EQ(grid.horizontalMaximum(), kGridMaxColumns - 1);
}

TEST(GridStructure, ColumnPositionsAndFlags) {
    GridCore grid;
    // The order builds up as 1, then 2 1, then 2 1 3, then 2 4 1 3. Position 7 lies past the end
    // and appends, just as -1 does.
    grid.addColumn(-1, 1, 10, "a", 0, 1, 1);
    grid.addColumn(0, 2, 10, "b", GRID_CHECKBOX, 0xFF0000, 0x00FF00);
    grid.addColumn(7, 3, 10, "c", 0, 1, 1);
    grid.addColumn(1, 4, 10, "d", 0, 1, 1);
    std::vector<int> ids;
    for (const GridColumnState& c : grid.columns())
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3}));
    const GridColumnState* check = grid.findColumn(2);
    ASSERT_NE(check, nullptr);
    // A check box column gains GRID_NUMERIC although the caller did not pass it. That is why its
    // cells have an integer value as well as text.
    EXPECT_EQ(check->flags, GRID_CHECKBOX | GRID_NUMERIC);
    EXPECT_EQ(check->background, 0xFF0000u);
    EXPECT_EQ(check->text_colour, 0x00FF00u);
    EXPECT_EQ(check->header, "b");
    EXPECT_EQ(grid.findColumn(9), nullptr);
    EXPECT_EQ(grid.horizontalMaximum(), 3);
}

// Rows hold cells made for the current columns, so clearColumns() does nothing while a row exists.
// Callers have to clear the rows first.
TEST(GridStructure, ClearColumnsOnlyWithoutRows) {
    GridCore grid;
    defineColumns(grid);
    grid.addRow();
    grid.clearColumns();
    EXPECT_EQ(grid.columnCount(), 5);
    grid.clearRows();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.selectedRow(), -1);
    grid.clearColumns();
    EXPECT_EQ(grid.columnCount(), 0);
}

TEST(GridStructure, ClearRowsStartsAgainAtTheTop) {
    // Starts scrolled and selected near the end, so a leftover index would point outside the three
    // rows added later.
    Grid g(40, 35, 30);
    g.core.clearRows();
    EXPECT_EQ(g.core.topRow(), 0);
    EXPECT_EQ(g.core.selectedRow(), -1);
    fill(g.core, 3);
    EXPECT_EQ(g.core.selectedRow(), -1);
}

// Stripe colours repeat by row index modulo the stripe count. The default is one stripe, black on
// white, so it answers for row 3 as well.
TEST(GridStructure, Stripes) {
    GridCore grid;
    EXPECT_EQ(grid.stripeCount(), 1);
    EXPECT_EQ(grid.stripe(3).background, 0xFFFFFFu);
    EXPECT_EQ(grid.stripe(3).text, 0x000000u);
    const std::uint32_t backgrounds[] = {0x111111, 0x222222, 0x333333, 0x444444,
                                         0x555555, 0x666666, 0x777777};
    const std::uint32_t texts[] = {1, 2, 3, 4, 5, 6, 7};
    // Two stripes: row 5 gives 5 % 2 = 1, the second colour, and row 4 gives 0, the first.
    grid.setStripeColours(std::span(backgrounds, 2), std::span(texts, 2));
    EXPECT_EQ(grid.stripeCount(), 2);
    EXPECT_EQ(grid.stripe(5).background, 0x222222u);
    EXPECT_EQ(grid.stripe(4).text, 1u);
    // Seven colours are offered and five are kept. Row 6 shows it: 6 % 5 = 1 gives 0x222222, where
    // seven stripes would give 0x777777.
    grid.setStripeColours(backgrounds, texts);
    EXPECT_EQ(grid.stripeCount(), 5);
    EXPECT_EQ(grid.stripe(6).background, 0x222222u);
    // Empty spans bring the count back to 1, not 0, so the modulo has a valid divisor.
    grid.setStripeColours({}, {});
    EXPECT_EQ(grid.stripeCount(), 1);
}

TEST(GridStructure, DeleteRow) {
    // The selection is an index, not a tie to a row: deleting row 1 leaves index 3 selected, which
    // now holds the former row 4. The top row is limited to rows minus page, so going from 30 to
    // 29 rows moves top 20 to 19, while 40 to 39 allows up to 29 and leaves it alone.
    struct Case {
        const char* name;
        int rows, selected, top, index;
        bool ok;
        int rows_after, selected_after, top_after;
    } cases[] = {
        {"the selected last row selects the new last", 5, 4, 0, 4, true, 4, 3, 0},
        {"the only row leaves no selection", 1, 0, 0, 0, true, 0, -1, 0},
        {"a row above the selection keeps the index", 5, 3, 0, 1, true, 4, 3, 0},
        {"a short page steps the top row back", 30, 25, 20, 0, true, 29, 25, 19},
        {"a full page keeps the top row", 40, 25, 20, 0, true, 39, 25, 20},
        {"an index past the end", 5, 2, 0, 5, false, 5, 2, 0},
        {"a negative index", 5, 2, 0, -1, false, 5, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(c.rows, c.selected, c.top);
        // Starts with the opposite of the expected result, so the check fails if deleteRow() does
        // not write to it.
        bool ok = !c.ok;
        const GridEffect effect = g.core.deleteRow(c.index, &ok);
        EXPECT_EQ(ok, c.ok);
        // A successful delete reports a selection change and a scroll even when both indexes stay
        // the same, because the rows and the range have changed under them. A refused index
        // reports neither.
        EXPECT_EQ(effect.selection_changed, c.ok);
        EXPECT_EQ(effect.scroll, c.ok);
        EXPECT_EQ(g.core.rowCount(), c.rows_after);
        EXPECT_EQ(g.core.selectedRow(), c.selected_after);
        EXPECT_EQ(g.core.topRow(), c.top_after);
    }
}

TEST(GridStructure, DeletedRowIsGone) {
    Grid g(3);
    // Later rows move up by one. The result pointer may be left out.
    g.core.deleteRow(1);
    EXPECT_EQ(g.core.rowText(0, kName), "row 0");
    EXPECT_EQ(g.core.rowText(1, kName), "row 2");
}

// ---- selection ----

TEST(GridSelection, Select) {
    // With top 0 the page shows rows 0 to 9, so row 9 needs no scroll. A row outside the page is
    // put on top, limited to 30 - 10 = 20: row 15 gives top 15, but row 27 gives top 20. An index
    // equal to the row count clears the selection, as -1 does.
    struct Case {
        const char* name;
        int selected, top, index;
        int selected_after, top_after;
        GridEffect effect;
    } cases[] = {
        {"-1 clears and repaints the old row", 3, 0, -1, -1, 0, repaint(3, -1)},
        {"the row count clears", 3, 0, 30, -1, 0, repaint(3, -1)},
        {"nothing selected and nothing to select", -1, 0, -1, -1, 0, repaint(-1, -1)},
        {"a visible row repaints two rows", 3, 0, 5, 5, 0, repaint(3, 5)},
        {"the last row of the page", 3, 0, 9, 9, 0, repaint(3, 9)},
        {"below the page scrolls to it", 3, 0, 15, 15, 15, scrolledTo()},
        {"near the end stops at the last page", 3, 0, 27, 27, 20, scrolledTo()},
        {"above the page scrolls to it", 12, 10, 2, 2, 2, scrolledTo()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(30, c.selected, c.top);
        EXPECT_EQ(g.core.select(c.index), c.effect);
        EXPECT_EQ(g.core.selectedRow(), c.selected_after);
        EXPECT_EQ(g.core.topRow(), c.top_after);
    }
}

TEST(GridSelection, EmptyGridHasNoSelection) {
    Grid g(0);
    EXPECT_EQ(g.core.selectedRow(), -1);
    // Index 0 already equals the row count here, so it clears. The change is still reported
    // although the selection was empty before and after.
    EXPECT_EQ(g.core.select(0), repaint(-1, -1));
    EXPECT_EQ(g.core.selectedRow(), -1);
}

// ---- keyboard ----

TEST(GridKeyboard, Moves) {
    // The expected effect of a key that moves nothing: no notification, no repaint and no scroll.
    const GridEffect none;
    struct Case {
        const char* name;
        int rows, selected, top;
        // Page keys move by page minus one, 9 rows, keeping one row of overlap: 9 goes to 18, and
        // 25 goes to 34, cut to 29. With no selection PageDown counts from -1 and reaches 8. Down
        // and End also start from no selection, while Up and Home do nothing.
        GridKey key;
        // Moving down past the page puts the new row on its last line: row 18 gives top 18 - 9 =
        // 9. Moving up past it puts the row on the first line, as with row 19 and top 19. select()
        // differs in that it also puts a row from below on top.
        int selected_after, top_after;
        GridEffect effect;
    } cases[] = {
        {"down with no selection selects row 0", 30, -1, 0, GridKey::Down, 0, 0, repaint(-1, 0)},
        {"up with no selection does nothing", 30, -1, 0, GridKey::Up, -1, 0, none},
        {"down within the page", 30, 3, 0, GridKey::Down, 4, 0, repaint(3, 4)},
        {"down past the page scrolls by one", 30, 9, 0, GridKey::Down, 10, 1, scrolledTo()},
        {"down on the last row", 30, 29, 20, GridKey::Down, 29, 20, none},
        {"down on an empty grid", 0, -1, 0, GridKey::Down, -1, 0, none},
        {"up within the page", 30, 5, 0, GridKey::Up, 4, 0, repaint(5, 4)},
        {"up above the page", 30, 5, 5, GridKey::Up, 4, 4, scrolledTo()},
        {"up to a row far above the page", 40, 20, 25, GridKey::Up, 19, 19, scrolledTo()},
        {"up on row 0", 30, 0, 0, GridKey::Up, 0, 0, none},
        {"page down", 30, 0, 0, GridKey::PageDown, 9, 0, repaint(0, 9)},
        {"page down again", 30, 9, 0, GridKey::PageDown, 18, 9, scrolledTo()},
        {"page down near the end", 30, 25, 20, GridKey::PageDown, 29, 20, repaint(25, 29)},
        {"page down when all rows fit", 5, 0, 0, GridKey::PageDown, 4, 0, repaint(0, 4)},
        {"page down on the last row", 30, 29, 20, GridKey::PageDown, 29, 20, none},
        {"page down with no selection", 30, -1, 0, GridKey::PageDown, 8, 0, repaint(-1, 8)},
        {"page up", 30, 18, 9, GridKey::PageUp, 9, 9, repaint(18, 9)},
        {"page up near the start", 30, 5, 0, GridKey::PageUp, 0, 0, repaint(5, 0)},
        {"page up from a scrolled page", 30, 25, 20, GridKey::PageUp, 16, 16, scrolledTo()},
        {"page up on row 0", 30, 0, 0, GridKey::PageUp, 0, 0, none},
        {"home", 30, 15, 10, GridKey::Home, 0, 0, scrolledTo()},
        {"home on row 0", 30, 0, 0, GridKey::Home, 0, 0, none},
        {"home with no selection", 30, -1, 0, GridKey::Home, -1, 0, none},
        {"end", 30, 0, 0, GridKey::End, 29, 20, scrolledTo()},
        {"end with no selection", 30, -1, 0, GridKey::End, 29, 20, scrolledTo()},
        {"end when all rows fit", 5, 1, 0, GridKey::End, 4, 0, repaint(1, 4)},
        {"end on the last row", 30, 29, 20, GridKey::End, 29, 20, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(c.rows, c.selected, c.top);
        EXPECT_EQ(g.core.key(c.key), c.effect);
        EXPECT_EQ(g.core.selectedRow(), c.selected_after);
        EXPECT_EQ(g.core.topRow(), c.top_after);
    }
}

// These keys scroll the view by one column and leave the selected row alone. The second Left is
// pressed at column 0 and has to stay there.
TEST(GridKeyboard, LeftAndRightScrollByColumns) {
    Grid g(3, 1);
    GridEffect effect = g.core.key(GridKey::Right);
    EXPECT_TRUE(effect.scroll && effect.invalidate && !effect.selection_changed);
    EXPECT_EQ(g.core.firstColumn(), 1);
    EXPECT_EQ(g.core.selectedRow(), 1);
    g.core.key(GridKey::Left);
    g.core.key(GridKey::Left);
    EXPECT_EQ(g.core.firstColumn(), 0);
}

// ---- scroll bars ----

TEST(GridScrollBars, Vertical) {
    // Page requests move by the full 10 rows, unlike the page keys, and the result is clamped to 0
    // and rows minus page: 15 + 10 = 25 becomes 20. When all rows fit, the upper limit is 0
    // instead of a negative number.
    struct Case {
        const char* name;
        int rows, top;
        GridScroll request;
        int thumb, top_after;
    } cases[] = {
        {"line up at the top", 30, 0, GridScroll::LineBack, 0, 0},
        {"line up", 30, 5, GridScroll::LineBack, 0, 4},
        {"line down", 30, 19, GridScroll::LineForward, 0, 20},
        {"line down at the end", 30, 20, GridScroll::LineForward, 0, 20},
        {"line down when all rows fit", 5, 0, GridScroll::LineForward, 0, 0},
        {"page up", 30, 15, GridScroll::PageBack, 0, 5},
        {"page up near the top", 30, 5, GridScroll::PageBack, 0, 0},
        {"page down", 30, 0, GridScroll::PageForward, 0, 10},
        {"page down near the end", 30, 15, GridScroll::PageForward, 0, 20},
        {"page down when all rows fit", 5, 0, GridScroll::PageForward, 0, 0},
        {"thumb", 30, 0, GridScroll::Thumb, 7, 7},
        {"thumb beyond the range", 30, 0, GridScroll::Thumb, 99, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(c.rows, 2, c.top);
        const GridEffect effect = g.core.verticalScroll(c.request, c.thumb);
        EXPECT_EQ(g.core.topRow(), c.top_after);
        // A request that ends where it began must report nothing, which spares a needless redraw
        // at either end of the range.
        EXPECT_EQ(effect.invalidate, c.top_after != c.top);
        EXPECT_EQ(effect.scroll, c.top_after != c.top);
        EXPECT_FALSE(effect.selection_changed);
        // Scrolling does not carry the selection along, so the selected row may lie outside the
        // page, as row 2 does with top 20.
        EXPECT_EQ(g.core.selectedRow(), 2);
    }
}

TEST(GridScrollBars, Horizontal) {
    // A horizontal page is a fixed 3 columns, clamped to indexes 0 to 4: from 4 back to 1, and
    // from 3 forward to 4 rather than 6.
    struct Case {
        const char* name;
        int first;
        GridScroll request;
        int thumb, first_after;
    } cases[] = {
        {"line left at the start", 0, GridScroll::LineBack, 0, 0},
        {"line left", 3, GridScroll::LineBack, 0, 2},
        {"line right", 0, GridScroll::LineForward, 0, 1},
        {"line right on the last column", 4, GridScroll::LineForward, 0, 4},
        {"page left", 4, GridScroll::PageBack, 0, 1},
        {"page left near the start", 2, GridScroll::PageBack, 0, 0},
        {"page right", 0, GridScroll::PageForward, 0, 3},
        {"page right near the end", 3, GridScroll::PageForward, 0, 4},
        {"thumb", 0, GridScroll::Thumb, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(3);
        g.core.horizontalScroll(GridScroll::Thumb, c.first);
        g.core.horizontalScroll(c.request, c.thumb);
        EXPECT_EQ(g.core.firstColumn(), c.first_after);
    }
}

// ---- mouse ----

TEST(GridMouse, HitTesting) {
    Grid g(3);
    struct Case {
        // The result is a position, not a column id. Borders belong to no column, so x 100 gives
        // -1 between 99 and 101. With columns 0 and 1 scrolled away, column 2 covers x 0 to 40 and
        // x 41 is already in column 3.
        int first, x, column;
    } cases[] = {{0, 1, 0},   {0, 99, 0},   {0, 100, -1}, {0, 101, 1}, {0, 0, -1},  {0, 170, 2},
                 {0, 289, 4}, {0, 290, -1}, {0, 500, -1}, {2, 10, 2},  {2, 40, -1}, {2, 41, 3}};
    for (const Case& c : cases) {
        g.core.horizontalScroll(GridScroll::Thumb, c.first);
        EXPECT_EQ(g.core.hitColumn(c.x), c.column) << "first " << c.first << " x " << c.x;
    }
    g.core.verticalScroll(GridScroll::Thumb, 0);
    // The header takes the first 16 pixels and gives -1. y 47 is the last pixel of row 1, since
    // (47 - 16) / 16 rounds down to 1.
    EXPECT_EQ(g.core.rowAt(0), -1);
    EXPECT_EQ(g.core.rowAt(kRowHeight), 0);
    EXPECT_EQ(g.core.rowAt(3 * kRowHeight - 1), 1);
}

TEST(GridMouse, Press) {
    // The first three lie inside the name, check box and read-only columns; 160 is exactly the
    // border between the number and check box columns, where a press selects the row but toggles
    // nothing.
    const int name_x = 50, check_x = 180, fixed_check_x = 220, boundary_x = 160;
    struct Case {
        const char* name;
        int rows, selected, top, x, row; // row -1: the header
        // A press on the sortable header sorts and moves both selection and top row to 0. Row 10
        // is the first below the page of rows 0 to 9, so pressing it scrolls by one.
        int selected_after, top_after;
        bool notified, scrolled;
        int toggled; // the column id toggled, or 0
        int check_after;
    } cases[] = {
        {"a row selects it", 30, -1, 0, name_x, 2, 2, 0, true, false, 0, 0},
        {"the selected row again", 30, 2, 0, name_x, 2, 2, 0, false, false, 0, 0},
        {"past the last row does nothing", 5, 1, 0, name_x, 7, 1, 0, false, false, 0, 0},
        {"the partly shown row scrolls by one", 30, 1, 0, name_x, 10, 10, 1, true, true, 0, 0},
        {"a check box toggles it", 30, -1, 0, check_x, 2, 2, 0, true, false, kCheck, 1},
        {"the selected row's check box", 30, 2, 0, check_x, 2, 2, 0, false, false, kCheck, 1},
        {"a check box on a column boundary", 30, -1, 0, boundary_x, 2, 2, 0, true, false, 0, 0},
        {"a read-only column", 30, -1, 0, fixed_check_x, 2, 2, 0, true, false, 0, 0},
        {"a read-only cell", 30, -1, 0, check_x, 4, 4, 0, true, false, 0, 0},
        {"the partly shown row's check box", 30, 1, 0, check_x, 10, 10, 1, true, true, kCheck, 1},
        {"a sortable header", 30, 5, 3, name_x, -1, 0, 0, true, true, 0, 0},
        {"a plain header", 30, 5, 3, check_x, -1, 5, 3, false, false, 0, 0},
        {"a header boundary", 30, 5, 3, 100, -1, 5, 3, false, false, 0, 0},
        {"a header with no rows", 0, -1, 0, name_x, -1, -1, 0, false, false, 0, 0},
        {"the data area with no rows", 0, -1, 0, name_x, 1, -1, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(c.rows, c.selected, c.top);
        // Worked out before the press, which may scroll and so change where the row lies. 5 is any
        // y within the 16-pixel header.
        const int y = c.row < 0 ? 5 : yOfRow(g.core, c.row);
        const int shown = c.row < 0 ? -1 : c.row;
        const GridEffect effect = g.core.press(c.x, y);
        EXPECT_EQ(g.core.selectedRow(), c.selected_after);
        EXPECT_EQ(g.core.topRow(), c.top_after);
        EXPECT_EQ(effect.selection_changed, c.notified);
        EXPECT_EQ(effect.scroll, c.scrolled);
        EXPECT_EQ(effect.toggled_column.value_or(0), c.toggled);
        // A header press has row -1 and so is never a miss, even in a grid without rows. Only a
        // press below the last row leaves the focus alone.
        const bool missed = c.row >= c.rows;
        EXPECT_EQ(effect.take_focus, !missed);
        // Rows that do not exist would read as 0 and prove nothing, so the check box is compared
        // only for a real data row.
        if (shown >= 0 && !missed) {
            EXPECT_EQ(g.core.rowInt(shown, kCheck), c.check_after);
        }
        // After a scroll the whole area is redrawn, so the single repaint row matters only when
        // the page stayed put. The toggled row is expected in the second slot.
        if (c.toggled && !c.scrolled) {
            EXPECT_EQ(effect.repaint_rows[1], shown);
        }
    }
}

// The first press selects row 1 and clears its box; the second hits an already selected row and
// must still toggle. Integer and text have to change together.
TEST(GridMouse, ToggleFlipsBackAndForth) {
    Grid g(3);
    g.core.row(1)->setInt(kCheck, 1);
    const int y = yOfRow(g.core, 1);
    g.core.press(180, y);
    EXPECT_EQ(g.core.rowInt(1, kCheck), 0);
    EXPECT_EQ(g.core.rowText(1, kCheck), "0");
    g.core.press(180, y);
    EXPECT_EQ(g.core.rowText(1, kCheck), "1");
}

TEST(GridMouse, FocusIsTakenOnlyWhenMissing) {
    Grid g(3);
    EXPECT_TRUE(g.core.press(50, yOfRow(g.core, 1)).take_focus);
    GridEffect repaint_selected;
    repaint_selected.repaint_rows[0] = 1;
    // press() only asks for the focus; the state changes when setFocus() is called. Gaining it
    // repaints the selected row, without reporting a selection change.
    EXPECT_EQ(g.core.setFocus(true), repaint_selected);
    EXPECT_TRUE(g.core.hasFocus());
    EXPECT_FALSE(g.core.press(50, yOfRow(g.core, 2)).take_focus);
    EXPECT_FALSE(g.core.press(50, 3).take_focus);
}

TEST(GridMouse, DoubleClick) {
    struct Case {
        const char* name;
        // With five rows the data ends at y 96. 6 * 16 = 96 is therefore the first miss, while 5 *
        // 16 + 1 = 81 still falls in row 4.
        int top, y;
        bool sent;
    } cases[] = {
        {"a data row", 0, 2 * kRowHeight + 3, true},
        {"the header", 0, 3, false},
        {"past the last row", 0, 6 * kRowHeight, false},
        {"the last row", 0, 5 * kRowHeight + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(5, 1, c.top);
        const GridEffect effect = g.core.doubleClick(50, c.y);
        EXPECT_EQ(effect.double_clicked, c.sent);
        // A double click reports itself but does not select: row 1 stays selected even when the
        // click falls on row 4.
        EXPECT_FALSE(effect.selection_changed);
        EXPECT_EQ(g.core.selectedRow(), 1);
    }
}

// ---- sorting ----

namespace {

// Row order is read through the name column, so tests can compare a whole sort result at once.
std::vector<std::string> names(const GridCore& grid) {
    std::vector<std::string> result;
    for (int r = 0; r < grid.rowCount(); ++r)
        result.push_back(grid.rowText(r, kName));
    return result;
}

// Appends to whatever the grid holds. Numbers go in as text so that values such as "12abc" reach
// the sort through the same parsing as typed input.
void setRows(GridCore& grid, const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [name, number] : rows) {
        GridRow* row = grid.addRow();
        row->setText(kName, name);
        row->setText(kNumber, number);
    }
}

} // namespace

TEST(GridSort, HeaderClicksAlternateAndOtherColumnsStartAscending) {
    GridCore grid(kRowHeight, kClientHeight);
    defineColumns(grid);
    setRows(grid, {{"beta", "12abc"}, {"Alpha", "-3"}, {"gamma", " 7"}, {"alpha2", "x"}});
    grid.press(50, 5);
    // The comparison ignores case; a plain byte comparison would also put "Alpha" first, but the
    // next tests with "abc" and "Zeta" tell the two apart.
    EXPECT_EQ(names(grid), (std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma"}));
    EXPECT_EQ(grid.findColumn(kName)->sort_state, kGridAscending);
    EXPECT_EQ(grid.sortDirection(), kGridAscending);
    grid.press(50, 5);
    EXPECT_EQ(names(grid), (std::vector<std::string>{"gamma", "beta", "alpha2", "Alpha"}));
    EXPECT_EQ(grid.findColumn(kName)->sort_state, kGridDescending);
    // x 130 lies in the number column. Its texts read as 12, -3, 7 and 0, so ascending order is
    // Alpha, alpha2, gamma, beta. The new column starts ascending although the name column was
    // last sorted descending.
    grid.press(130, 5);
    EXPECT_EQ(names(grid), (std::vector<std::string>{"Alpha", "alpha2", "gamma", "beta"}));
    EXPECT_EQ(grid.findColumn(kNumber)->sort_state, kGridAscending);
    EXPECT_EQ(grid.findColumn(kName)->sort_state, kGridUnsorted);
    EXPECT_EQ(grid.sortColumnId(), kNumber);
    EXPECT_EQ(grid.sortColumnIndex(), 1);
    grid.press(130, 5);
    EXPECT_EQ(names(grid), (std::vector<std::string>{"beta", "gamma", "alpha2", "Alpha"}));
}

TEST(GridSort, NumbersCompareAsIntegers) {
    GridCore grid;
    defineColumns(grid);
    setRows(grid, {{"a", "100"}, {"b", "9"}, {"c", "-20"}, {"d", "10"}});
    grid.sortByColumn(kNumber);
    // Compared as text, "100" would come before "9"; as integers the order is -20, 9, 10, 100.
    EXPECT_EQ(names(grid), (std::vector<std::string>{"c", "b", "d", "a"}));
}

TEST(GridSort, NothingToSort) {
    GridCore grid;
    defineColumns(grid);
    grid.sortByColumn(kName);
    // Sorting an empty grid must not mark the column, so the first sort with rows still starts
    // ascending.
    EXPECT_EQ(grid.findColumn(kName)->sort_state, kGridUnsorted);
    setRows(grid, {{"b", "1"}, {"a", "2"}});
    grid.sortByColumn(42);
    EXPECT_EQ(names(grid), (std::vector<std::string>{"b", "a"}));
    // A programmatic sort leaves the selection index where it was.
    grid.select(1);
    grid.sortByColumn(kName);
    EXPECT_EQ(grid.selectedRow(), 1);
    // Index 1 held "a" before the sort and holds "b" after it. A caller that wants to keep the
    // same record selected has to find it again.
    EXPECT_EQ(grid.selText(kName), "b");
}

TEST(GridSort, AccentedTextsKeepTheirBytes) {
    GridCore grid;
    defineColumns(grid);
    // CP1250 bytes: 0x8A is an upper-case S with caron.
    setRows(grid, {{"\x8A"
                    "ab",
                    "1"},
                   {"Zeta", "2"},
                   {"abc", "3"}});
    // "abc" comes before "Zeta" only because case is ignored for plain letters. The byte 0x8A
    // sorts after both, so it is compared as unsigned; as a signed char it would be negative and
    // come first.
    grid.sortByColumn(kName);
    // The literal is split because a hex escape takes every hex digit that follows, and the
    // letters "ab" would otherwise become part of it.
    EXPECT_EQ(names(grid), (std::vector<std::string>{"abc", "Zeta",
                                                     "\x8A"
                                                     "ab"}));
}
