/*
 * Draws a small map of the printed pages with the diagram's boxes on it and lets the user mark
 * pages by clicking. The marks lie row by row in one array, with the first page marked from the
 * start and a running count beside them. Clicks go through toggleAt, painting reads the marks
 * through marked(), and collectSelectedPages copies them into the page setup.
 */
#include "zdm/dialogs/page_panel.h"

#include "zdm/ui/colours.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zdm {

// marks_ is sized from mark_columns_ and mark_rows_, so the class must declare those before it:
// members are initialised in declaration order.
PageSelector::PageSelector(const PageSetup& setup, std::vector<QRect> boxes, QSize area,
                           QWidget* parent)
    : QWidget(parent), cell_width_(setup.page_width / kPanelScale),
      cell_height_(setup.page_height / kPanelScale), boxes_(std::move(boxes)),
      mark_columns_(pageMarks(area.width())), mark_rows_(pageMarks(area.height())),
      marks_(std::size_t(mark_columns_) * std::size_t(mark_rows_), 0) {
    setObjectName(QStringLiteral("cPanylek"));
    panel_width_ = cell_width_ * pageColumns(setup, area.width()) + 1;
    panel_height_ = cell_height_ * pageRows(setup, area.height()) + 1;
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setCursor(Qt::ArrowCursor);
    setGeometry(5, 5, panel_width_, panel_height_);
    // Needs at least one mark, so pageMarks() must not return 0. marked_count_ has to follow each
    // change of marks_.
    marks_[0] = 1;
    marked_count_ = 1;
}

bool PageSelector::marked(int column, int row) const {
    if (column < 0 || row < 0 || column >= mark_columns_ || row >= mark_rows_) return false;
    return marks_[std::size_t(row) * std::size_t(mark_columns_) + std::size_t(column)] != 0;
}

bool PageSelector::toggleAt(int px, int py) {
    if (px < 0 || py < 0 || cell_width_ <= 0 || cell_height_ <= 0) return false;
    const int column = px / cell_width_;
    const int row = py / cell_height_;
    // Marks exist for the pages of pageMarks() columns and rows; a click beyond them (or
    // beyond the last page) does nothing, and neither does one more page than a run prints.
    if (column >= mark_columns_ || row >= mark_rows_) return false;
    // The extra last pixel of the panel is the closing grid line: three cells of 50 make 151
    // pixels, and pixel 150 would otherwise count as column 3.
    if (px >= panel_width_ - 1 || py >= panel_height_ - 1) return false;
    char& mark = marks_[std::size_t(row) * std::size_t(mark_columns_) + std::size_t(column)];
    // Only a new mark is refused, so unmarking stays possible at the limit. collectSelectedPages
    // counts on this cap, since it stores every marked page.
    if (!mark && marked_count_ >= kMaxPrintedPages) return false;
    mark = !mark;
    marked_count_ += mark ? 1 : -1;
    update();
    return true;
}

bool PageSelector::collectSelectedPages(PageSetup& setup) const {
    setup.selected_count = 0;
    for (int row = 0; row < mark_rows_; ++row)
        for (int column = 0; column < mark_columns_; ++column)
            if (marked(column, row))
                setup.selected_pages[setup.selected_count++] = PageRef{column, row};
    return setup.selected_count > 0;
}

void PageSelector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A page size below kPanelScale gives a cell of 0, which would divide by zero here and keep
    // the grid loops from ending.
    if (cell_width_ <= 0 || cell_height_ <= 0) return;
    const QColor black = colours::toQColor(colours::kText);
    // The cells, each outlined, filled when chosen.
    p.setPen(black);
    for (int i = 0; i < panel_width_ / cell_width_; ++i)
        for (int j = 0; j < panel_height_ / cell_height_; ++j) {
            p.setBrush(marked(i, j) ? colours::toQColor(colours::kMarkedPage) : QColor(Qt::white));
            p.drawRect(i * cell_width_, j * cell_height_, cell_width_, cell_height_);
        }
    // The grid lines over them.
    for (int x = 0; x <= panel_width_; x += cell_width_)
        p.drawLine(x, 0, x, panel_height_ - 1);
    for (int y = 0; y <= panel_height_; y += cell_height_)
        p.drawLine(0, y, panel_width_ - 1, y);
    // The boxes of the diagram, hollow, at one twelfth.
    p.setBrush(Qt::NoBrush);
    for (const QRect& r : boxes_) {
        const int left = r.x() / kPanelScale, top = r.y() / kPanelScale;
        const int width = r.width() / kPanelScale, height = r.height() / kPanelScale;
        // With a pen, drawRect covers one pixel more than the given width and height, hence the
        // minus one; a box that shrinks to nothing stays at 0.
        p.drawRect(left, top, std::max(0, width - 1), std::max(0, height - 1));
    }
}

void PageSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        toggleAt(pos.x(), pos.y());
    }
    event->accept();
}

} // namespace zdm
