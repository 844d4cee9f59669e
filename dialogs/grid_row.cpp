/*
 * Stores the cells of one row as parallel arrays of text, number and read-only flag, indexed by
 * column position. Methods taking an id look up the position in the owning grid on each call, so
 * the grid must outlive the row. A cell not found reads as empty or 0 and refuses a write.
 */
#include "zdm/dialogs/grid_core.h"

#include <cstdint>
#include <limits>

namespace zdm {

namespace {

const std::string kNoText;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// Takes leading blanks, a sign and digits and stops at the first other character: " -12abc" gives
// -12, "abc" gives 0.
int gridTextValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // One more than the largest int, since the lowest int needs it: -2147483648 can be reached,
    // while a positive value stops at 2147483647. The loop adds no digit from this limit on, so
    // the 64-bit value cannot overflow.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < kLimit) value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
    if (negative) return int(-value);
    return int(value == kLimit ? kLimit - 1 : value);
}

GridRow::GridRow(const GridCore& grid, int cells)
    : grid_(&grid), texts_(cells), values_(cells, 0), read_only_(cells, 0) {}

int GridRow::cellIndex(int id) const {
    const int index = grid_->columnIndex(id);
    // An index past the cells, as with a column appended after this row was made, counts as not
    // found.
    return index < cellCount() ? index : -1;
}

bool GridRow::setText(int id, std::string_view text) {
    const int index = cellIndex(id);
    if (index < 0) return false;
    texts_[index].assign(text);
    const bool numeric = grid_->columnAt(index).flags & GRID_NUMERIC;
    values_[index] = numeric ? gridTextValue(text) : 0;
    return true;
}

bool GridRow::setInt(int id, int value) {
    const int index = cellIndex(id);
    if (index < 0) return false;
    if (grid_->columnAt(index).flags & GRID_CHECKBOX) {
        texts_[index] = value > 0 ? "1" : "0";
        values_[index] = value > 0 ? 1 : 0;
        return true;
    }
    return setText(id, std::to_string(value));
}

bool GridRow::setReadOnly(int id, std::uint32_t flag) {
    const int index = cellIndex(id);
    if (index < 0) return false;
    read_only_[index] = flag;
    return true;
}

const std::string& GridRow::text(int id) const {
    return textAt(cellIndex(id));
}

int GridRow::intValue(int id) const {
    return intAt(cellIndex(id));
}

std::uint32_t GridRow::isReadOnly(int id) const {
    return readOnlyAt(cellIndex(id));
}

const std::string& GridRow::textAt(int index) const {
    return index >= 0 && index < cellCount() ? texts_[index] : kNoText;
}

int GridRow::intAt(int index) const {
    return index >= 0 && index < cellCount() ? values_[index] : 0;
}

std::uint32_t GridRow::readOnlyAt(int index) const {
    return index >= 0 && index < cellCount() ? read_only_[index] : 0;
}

} // namespace zdm
