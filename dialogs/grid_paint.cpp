// Painting of the grid: the header band, then every row band from the top row down to the
// bottom of the window, rows past the last one only as cell backgrounds so that the striping
// continues.
#include "zdm/dialogs/grid_control.h"

#include "zdm/dialogs/grid_icons.h"

#include <zdm/text.h>

#include <QPaintEvent>
#include <QPainter>

namespace zdm {

namespace {

// Red is in the high byte: 0xC0C0C0 gives (192,192,192).
QColor rgb(std::uint32_t c) {
    return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// Cell and header texts are in code page 1250, so they pass through UTF-8 to become a QString.
QString cellText(const std::string& text) {
    return QString::fromUtf8(cp1250ToUtf8(text));
}

} // namespace

void GridControl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font_);
    const int width = viewport()->width();
    const QRect area = event->rect();
    const int row_height = core_.rowHeight();
    // Without columns the row loop fills no cells, so the area gets its grey here.
    if (core_.columnCount() == 0) painter.fillRect(area, rgb(0xC0C0C0));
    if (area.top() < row_height) paintHeader(painter, width);
    const int top = core_.topRow();
    // Goes one row past the page for the strip left at the bottom: a height of 205 with rows of 20
    // holds the header and 9 rows, and the last 5 pixels show part of a tenth.
    for (int index = top; index <= top + core_.rowsPerPage(); ++index) {
        const int y = core_.rowY(index);
        // QRect::bottom() is the last pixel inside the area, while y + row_height is the first one
        // below the row; hence the different comparisons.
        if (y + row_height <= area.top() || y > area.bottom()) continue;
        paintRow(painter, index, width);
    }
}

void GridControl::paintHeader(QPainter& painter, int width) const {
    const int h = core_.rowHeight();
    painter.fillRect(0, 0, width, h - 1, rgb(colours_.header_background));
    painter.setPen(Qt::black);
    painter.drawLine(0, h - 1, width - 1, h - 1);
    painter.drawLine(width - 1, 0, width - 1, h - 1);
    int x = 0;
    for (int i = core_.firstColumn(); i < core_.columnCount() && x < width; ++i) {
        const GridColumnState& column = core_.columnAt(i);
        const int w = column.width;
        // A black separator on the right, then white along the left and top and grey along the
        // bottom and right inside it, make the header cell look raised.
        painter.setPen(Qt::black);
        painter.drawLine(x + w - 1, 0, x + w - 1, h - 1);
        painter.setPen(Qt::white);
        painter.drawLine(x, h - 2, x, 0);
        painter.drawLine(x, 0, x + w - 2, 0);
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(x + 1, h - 2, x + w - 3, h - 2);
        painter.drawLine(x + w - 2, h - 2, x + w - 2, 1);
        painter.setPen(rgb(colours_.header_text));
        painter.drawText(QRect(x + 3, 0, w - 6, h - 1),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         cellText(column.header));
        x += w;
    }
}

void GridControl::paintRow(QPainter& painter, int index, int width) const {
    const int h = core_.rowHeight();
    const int y = core_.rowY(index);
    // Null past the last row; such a row gets its backgrounds but no lines or contents.
    const GridRow* row = core_.row(index);
    const bool selected = row && index == core_.selectedRow();
    const bool focused = core_.hasFocus();
    const GridStripe stripe = core_.stripe(index);
    const std::uint32_t selection_background =
        focused ? colours_.selection_background : colours_.selection_background_unfocused;
    const std::uint32_t selection_text =
        focused ? colours_.selection_text : colours_.selection_text_unfocused;
    int x = 0;
    for (int i = core_.firstColumn(); i < core_.columnCount() && x < width; ++i) {
        const GridColumnState& column = core_.columnAt(i);
        const int w = column.width;
        const bool last = i == core_.columnCount() - 1;
        // GRID_STRIPE_COLOUR is a marker and not a colour to paint: it takes the row's stripe. The
        // selection then overrides either choice.
        std::uint32_t background =
            column.background == GRID_STRIPE_COLOUR ? stripe.background : column.background;
        if (selected) background = selection_background;
        // The last column's background runs on to the window's edge, though its grid line and
        // contents keep to the column width.
        painter.fillRect(x, y, last ? width - x : w, h, rgb(background));
        if (row) {
            painter.setPen(rgb(colours_.grid_line));
            painter.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
            const QRect content(x + 3, y, w - 6, h);
            if (column.flags & GRID_CHECKBOX) {
                // The first character decides, so an empty cell shows an unchecked box.
                const bool on = row->textAt(i).starts_with('1');
                const bool read_only = (column.flags & GRID_READONLY) || row->readOnlyAt(i);
                // The centre of the content rectangle, less 6 pixels on both axes.
                const QPoint corner(x + w / 2 - 6, y + h / 2 - 6);
                painter.drawImage(corner, icons_[gridCheckBoxIcon(on, read_only)],
                                  QRect(0, 0, kGridCheckBoxSize, kGridCheckBoxSize));
                // The box Space toggles, while the grid has the keyboard.
                if (selected && focused && i == core_.focusedCheckColumn()) {
                    painter.setPen(QPen(rgb(selection_text), 1, Qt::DotLine));
                    // A one-pixel pen draws the right and bottom edges at x + width and y +
                    // height, so the size plus 3 leaves a gap of one pixel on all sides of the
                    // box.
                    painter.drawRect(corner.x() - 2, corner.y() - 2, kGridCheckBoxSize + 3,
                                     kGridCheckBoxSize + 3);
                }
            } else {
                std::uint32_t text =
                    column.text_colour == GRID_STRIPE_COLOUR ? stripe.text : column.text_colour;
                // Must come after the column's own colour, so that selected text stays matched to
                // the selection background.
                if (selected) text = selection_text;
                painter.setPen(rgb(text));
                const Qt::Alignment align =
                    (column.flags & GRID_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
                painter.drawText(content, align | Qt::AlignVCenter | Qt::TextSingleLine,
                                 cellText(row->textAt(i)));
            }
        }
        x += w;
    }
    // Drawn after the cells, whose fills cover the full row height and would paint over it. It
    // closes the grid below the last row across the whole window width.
    if (index == core_.rowCount() - 1) {
        painter.setPen(rgb(colours_.grid_line));
        painter.drawLine(0, y + h - 1, width - 1, y + h - 1);
    }
}

} // namespace zdm
