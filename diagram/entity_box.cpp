/*
 * Builds, measures, draws and prints a box made of stacked sections: title lines, rows with icons,
 * or a wrapped paragraph. Sections are added first and filled through the index addSection
 * returns; relayout then works out the size, routes the connections and places the window. Drawing
 * and printing share drawSections and rely on the widths and heights that layout stored. rowRect
 * repeats the same vertical steps to find rows under the mouse, so the spacing must stay equal in
 * both.
 */
#include "zdm/diagram/entity_box.h"

#include "text_measures.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/icons.h"
#include "zdm/edit/geometry.h"
#include "zdm/ui/colours.h"

#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <deque>

namespace zdm {

namespace {

constexpr int kBoxStart = 50; // size of a box before its first layout

// Centre wins when both centre and right are set, and left is used when neither is.
int alignmentOf(int format) {
    int align = Qt::AlignTop;
    if (format & kTextCentre)
        align |= Qt::AlignHCenter;
    else if (format & kTextRight)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    return align;
}

} // namespace

int BoxSection::lineCount() const {
    switch (kind) {
    case SectionKind::Title:
        return int(lines.size());
    case SectionKind::Rows:
        return int(rows.size());
    case SectionKind::Paragraph:
        // A paragraph has no fixed lines; layout measures its height from the wrapped text.
        return 0;
    }
    return 0;
}

EntityBox::EntityBox(Canvas* canvas, int id, int x, int y, const QColor& fill, bool cornerMark)
    : DiagramObject(canvas, ObjectKind::Entity, id, x, y, kBoxStart, kBoxStart, fill),
      cornerMark_(cornerMark) {}

EntityBox::~EntityBox() = default;

// Returns the index used to fill the section, or kNoSection when the box is full. A negative
// capacity becomes 0, so such a section accepts no lines or rows.
int EntityBox::addSection(SectionKind kind, int capacity, int format, const QFont& font,
                          const QColor& textColour) {
    if (int(sections_.size()) >= geometry::kMaxSections) return kNoSection;
    BoxSection s;
    s.kind = kind;
    s.capacity = std::max(0, capacity);
    s.font = font;
    s.format = format;
    s.colour = textColour;
    s.lineHeight = canvas()->textMeasures().of(font, this).lineHeight();
    // Icons are 10 pixels high, so rows in a smaller font are still given room for them.
    if (kind == SectionKind::Rows) s.lineHeight = std::max(s.lineHeight, 10);
    // layout does not measure the width of a paragraph, since its text wraps; this minimum keeps a
    // box with nothing else from becoming too narrow.
    s.minWidth = kind == SectionKind::Paragraph ? 100 : 0;
    sections_.push_back(std::move(s));
    return int(sections_.size()) - 1;
}

// Refuses a wrong index, another kind of section or a full one. The box keeps its old size until
// relayout is called.
bool EntityBox::addTitleLine(int section, const QString& text) {
    if (section < 0 || section >= sectionCount()) return false;
    BoxSection& s = sections_[section];
    if (s.kind != SectionKind::Title || s.lineCount() >= s.capacity) return false;
    s.lines.push_back(text);
    return true;
}

bool EntityBox::addRow(int section, const QString& text, const QColor& colour, RowIcon icon) {
    if (section < 0 || section >= sectionCount()) return false;
    BoxSection& s = sections_[section];
    if (s.kind != SectionKind::Rows || s.lineCount() >= s.capacity) return false;
    s.rows.push_back({text, colour, icon});
    return true;
}

bool EntityBox::setParagraph(int section, const QString& text) {
    if (section < 0 || section >= sectionCount()) return false;
    BoxSection& s = sections_[section];
    if (s.kind != SectionKind::Paragraph) return false;
    s.paragraph = text;
    return true;
}

// Indexes from addSection are no longer valid after this. The chosen row is dropped too, or it
// would mark whatever row comes to stand at that index.
void EntityBox::clearSections() {
    sections_.clear();
    selectedRow_ = -1;
}

QRect EntityBox::rowRect(int row) const {
    int y = 4;
    for (const BoxSection& s : sections_) {
        if (s.kind == SectionKind::Rows) {
            if (row < 0 || row >= int(s.rows.size())) return QRect();
            return QRect(4, y + row * s.lineHeight, std::max(0, objectWidth() - 8), s.lineHeight);
        }
        // The 6 is the gap of 2 and the separator step of 4 from drawSections. Below a title 15
        // high the rows start at 4 + 15 + 6 = 25, and with lines of 12 row 2 is at 49.
        y += s.height + 6;
    }
    return QRect();
}

int EntityBox::rowAt(QPoint inside) const {
    for (const BoxSection& s : sections_)
        if (s.kind == SectionKind::Rows)
            for (int k = 0; k < int(s.rows.size()); ++k)
                if (rowRect(k).contains(inside)) return k;
    return -1;
}

// The row is not checked here: rowRect gives an empty rectangle for one that does not exist, and
// nothing is marked.
void EntityBox::setSelectedRow(int row) {
    if (row == selectedRow_) return;
    selectedRow_ = row;
    update();
}

void EntityBox::mousePressEvent(QMouseEvent* event) {
    // A click on a row of the box already selected chooses the row; any other press leaves it.
    const bool chosen = canvas()->isSelected(this) && canvas()->selectedEntities().size() == 1;
    // Selection and row are read before the base class handles the press, because that call
    // selects the box. Read later, the first click on a box would already choose a row.
    const int row = rowAt(insideOffset(event->position().toPoint()));
    DiagramObject::mousePressEvent(event);
    setSelectedRow(chosen && event->button() == Qt::LeftButton ? row : -1);
}

// Works in two passes, because the height of a paragraph depends on the final width, which depends
// on the widest text of the other sections. Leaves the window where it was; relayout moves it.
void EntityBox::layout() {
    std::vector<geometry::SectionMeasure> measures;
    for (const BoxSection& s : sections_) {
        FontMeasures& fm = canvas()->textMeasures().of(s.font, this);
        int widest = 0;
        for (const QString& line : s.lines)
            widest = std::max(widest, fm.width(line));
        for (const BoxRow& row : s.rows)
            widest = std::max(widest, fm.width(row.text));
        measures.push_back({int(s.kind), widest, s.minWidth});
    }
    const int width = geometry::boxWidth(geometry::entityContentWidth(measures));
    int content = 0;
    for (BoxSection& s : sections_) {
        // The content keeps a margin of 4 on both sides: a box 120 wide has sections of 112.
        s.width = width - 8;
        if (s.kind == SectionKind::Paragraph) {
            s.height =
                canvas()->textMeasures().of(s.font, this).paragraphHeight(s.paragraph, s.width);
        } else {
            s.height = s.lineHeight * s.lineCount();
        }
        content += s.height;
    }
    setObjectSize(width, geometry::boxHeight(content, sectionCount()));
    // The sides and the points on them depend on the new size.
    routeConnections();
}

void EntityBox::relayout() {
    layout();
    placeWindow();
    // A box outside the canvas's window is painted when it comes into view; asking the
    // toolkit to repaint each of a thousand refilled boxes would cost more than the refill.
    if (isVisibleOnCanvas()) update();
}

void EntityBox::drawSections(QPainter& p, int x, int y, bool etched) const {
    // The pen on entry draws the plain separators. It is kept here because the text colours
    // replace it, and is put back at the end.
    const QPen separator = p.pen();
    for (int i = 0; i < sectionCount(); ++i) {
        const BoxSection& s = sections_[i];
        p.setFont(s.font);
        p.setPen(s.colour);
        switch (s.kind) {
        case SectionKind::Title:
            for (int k = 0; k < int(s.lines.size()); ++k)
                p.drawText(QRect(x, y + k * s.lineHeight, s.width, s.lineHeight),
                           alignmentOf(s.format) | Qt::TextSingleLine, s.lines[k]);
            break;
        case SectionKind::Rows:
            for (int k = 0; k < int(s.rows.size()); ++k) {
                const BoxRow& row = s.rows[k];
                const int top = y + k * s.lineHeight;
                // Half the line height less 5 centres the icon, which is 10 high: in a line of 16
                // it starts 3 below the top. Text starts at 20, past the icon's 18, even without
                // an icon, so that the rows line up.
                if (row.icon != RowIcon::None)
                    canvas()->icons().draw(
                        p, row.icon == RowIcon::Key ? DiagramIcon::Key : DiagramIcon::NotNull,
                        QPoint(x, top + s.lineHeight / 2 - 5));
                p.setPen(row.colour);
                p.drawText(QRect(x + 20, top, std::max(0, s.width - 20), s.lineHeight),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, row.text);
            }
            break;
        case SectionKind::Paragraph:
            p.drawText(QRect(x, y, s.width, s.height),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s.paragraph);
            break;
        }
        // Two sections of 15 and 36 from y 4 put the separator at 21, the second section at 25 and
        // the end at 63; the height from boxHeight has to hold this.
        y += s.height + 2;
        if (i + 1 < sectionCount()) {
            drawSeparator(p, x, y, etched, separator);
            y += 4;
        }
    }
    p.setPen(separator);
}

void EntityBox::paintContent(QPainter& p) {
    paintFrame(p);
    // Filled after the frame and before the text, so that it covers neither the row's icon nor its
    // name. The mark is hidden while the box is not selected.
    if (selectedRow_ >= 0 && canvas()->isSelected(this))
        p.fillRect(rowRect(selectedRow_), QColor(204, 224, 255));
    if (cornerMark_) canvas()->icons().draw(p, DiagramIcon::Corner, QPoint(0, 0));
    drawSections(p, 4, 4, true);
}

void EntityBox::printTo(QPainter& p, int pageWidth, int pageHeight, int pageColumn, int pageRow) {
    // Shifts the canvas to the page's origin: with pages 1000 wide, a box at x 1200 is at 200 in
    // column 1. A box that crosses a page edge gets a negative or overhanging place and continues
    // on the next page.
    const int left = canvasX() - pageColumn * pageWidth;
    const int top = canvasY() - pageRow * pageHeight;
    // Frame and separators use the painter's pen as the caller set it; the screen's shading,
    // corner mark and row mark are not printed.
    p.drawRect(left, top, objectWidth() - 1, objectHeight() - 1);
    drawSections(p, left + 4, top + 4, false);
}

} // namespace zdm
