/*
 * Lays out and draws a box of text cells whose rows belong to column groups. Groups come first,
 * then their rows, then the cell texts, since each step checks its index against what exists
 * already. layout() then measures the cells into the groups' widths and the rows' heights, and
 * drawRows() reads those numbers for both screen and print, so it needs a layout made for the
 * device it paints on.
 */
#include "zdm/diagram/stamp_box.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/edit/geometry.h"
#include "zdm/ui/colours.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zdm {

StampBox::StampBox(Canvas* canvas, int id, int x, int y, const QColor& fill, const QFont& tableFont)
    : DiagramObject(canvas, ObjectKind::Stamp, id, x, y, 50, 50, fill), font_(tableFont) {}

// Returns the new group's index for addRow(), or -1 once kMaxGroups is reached. An out-of-range
// column count is clamped, so 0 gives a group of one column.
int StampBox::addColumnGroup(int columns) {
    if (groupCount() >= kMaxGroups) return -1;
    ColumnGroup g;
    g.columns = std::clamp(columns, 1, kMaxColumns);
    groups_.push_back(g);
    return groupCount() - 1;
}

int StampBox::addRow(int group) {
    if (group < 0 || group >= groupCount() || rowCount() >= kMaxRows) return -1;
    StampRow r;
    r.group = group;
    // The row takes its cell count from its group here; setCellText() and setCellFont() check
    // columns against this size.
    r.cells.resize(groups_[group].columns);
    rows_.push_back(std::move(r));
    return rowCount() - 1;
}

bool StampBox::setCellText(int row, int column, const QString& text, int format) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(rows_[row].cells.size()))
        return false;
    rows_[row].cells[column].text = text;
    rows_[row].cells[column].format = format;
    return true;
}

bool StampBox::setCellFont(int row, int column, const QFont& font) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(rows_[row].cells.size()))
        return false;
    rows_[row].cells[column].font = font;
    return true;
}

// Without a device the box measures for itself, which is the screen case. Widths are reset first,
// so a column also shrinks when its longest text gets shorter.
void StampBox::layout(QPaintDevice* device) {
    if (!device) device = this;
    for (ColumnGroup& g : groups_) {
        g.widths.fill(0);
        g.total = 0;
    }
    int content = 0;
    for (StampRow& r : rows_) {
        ColumnGroup& g = groups_[r.group];
        r.height = 0;
        for (int j = 0; j < int(r.cells.size()); ++j) {
            const QFontMetrics fm(r.cells[j].font.value_or(font_), device);
            g.widths[j] = std::max(g.widths[j], fm.horizontalAdvance(r.cells[j].text));
            r.height = std::max(r.height, fm.height());
        }
        content += r.height;
    }
    int common = geometry::kMinObjectSize;
    for (ColumnGroup& g : groups_) {
        g.total = geometry::columnGroupTotal(std::span<const int>(g.widths.data(), g.columns));
        common = std::max(common, g.total);
    }
    // Every group gets the widest group's total, so that cells in narrow groups may run to the
    // same right edge.
    for (ColumnGroup& g : groups_)
        g.total = common;
    setObjectSize(geometry::boxWidth(common), geometry::boxHeight(content, groupCount()));
    routeConnections();
}

void StampBox::relayout() {
    layout();
    placeWindow();
    // A box outside the canvas's window is painted when it comes into view; asking the
    // toolkit to repaint each of a thousand refilled boxes would cost more than the refill.
    if (isVisibleOnCanvas()) update();
}

void StampBox::drawRows(QPainter& p, int x, int y, bool etched) const {
    const QPen separator = p.pen();
    for (int i = 0; i < rowCount(); ++i) {
        const StampRow& r = rows_[i];
        const ColumnGroup& g = groups_[r.group];
        int column = x;
        for (int j = 0; j < int(r.cells.size()); ++j) {
            const StampCell& c = r.cells[j];
            p.setFont(c.font.value_or(font_));
            p.setPen(colours::toQColor(colours::kText));
            // A cell may run on over the columns to its right, up to the group's edge.
            const int align = (c.format & kTextCentre)  ? Qt::AlignHCenter
                              : (c.format & kTextRight) ? Qt::AlignRight
                                                        : Qt::AlignLeft;
            // With x = 4, a total of 100 and a first width of 40, the first cell may use 100
            // pixels; the second starts at 54 and has 50 left. The max keeps the width from going
            // negative.
            p.drawText(QRect(column, y, std::max(0, x + g.total - column), r.height),
                       align | Qt::AlignTop | Qt::TextSingleLine, c.text);
            column += g.widths[j] + 10;
        }
        y += r.height;
        // A separator appears wherever neighbouring rows differ in group, and takes 6 pixels.
        // layout() passes only the number of groups for the height, so the rows of one group
        // belong together.
        if (i + 1 < rowCount() && rows_[i + 1].group != r.group) {
            y += 2;
            drawSeparator(p, x, y, etched, separator);
            y += 4;
        }
    }
    p.setPen(separator);
}

void StampBox::paintContent(QPainter& p) {
    paintFrame(p);
    p.setFont(font_);
    drawRows(p, 4, 4, true);
}

void StampBox::printTo(QPainter& p, int pageWidth, int pageHeight, int pageColumn, int pageRow) {
    layout(p.device());
    // The page's origin is subtracted: a box at 1200 on pages 1000 wide starts at 200 in page
    // column 1.
    const int left = canvasX() - pageColumn * pageWidth;
    const int top = canvasY() - pageRow * pageHeight;
    p.drawRect(left, top, objectWidth() - 1, objectHeight() - 1);
    drawRows(p, left + 4, top + 4, false);
    // Measures for the screen again, because the layout above replaced the sizes with the
    // printer's.
    layout();
}

} // namespace zdm
