// The page map of the page selection ("cPanylek"): the pages of the diagram area as cells at
// one twelfth of their size, the chosen ones filled, with the boxes of the diagram drawn as
// hollow rectangles at the same scale. A left click on a cell chooses or drops that page; the
// pages that can be chosen are those of pageMarks() columns and rows, at most
// kMaxPrintedPages of them at once.
#pragma once

#include "zdm/ui/page_setup.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace zdm {

class PageSelector : public QWidget {
    Q_OBJECT
public:
    // Made for the page size of the setup over a diagram area of `area` canvas pixels, at
    // (5, 5) in the parent; only the first page (column 0, row 0) is chosen. `boxes` are
    // canvas rectangles of the diagram's boxes.
    PageSelector(const PageSetup& setup, std::vector<QRect> boxes, QSize area, QWidget* parent);

    int cellWidth() const { return cell_width_; }
    int cellHeight() const { return cell_height_; }
    int panelWidth() const { return panel_width_; }
    int panelHeight() const { return panel_height_; }
    bool marked(int column, int row) const;
    int markedCount() const { return marked_count_; }
    // Chooses or drops the page under the panel point (px, py); false outside the pages that
    // can be chosen, and for one more page when kMaxPrintedPages are chosen.
    bool toggleAt(int px, int py);
    // The chosen pages into the setup, row by row, each row from left to right; true when
    // at least one page is chosen.
    bool collectSelectedPages(PageSetup& setup) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cell_width_, cell_height_;
    int panel_width_, panel_height_;
    std::vector<QRect> boxes_;
    int mark_columns_, mark_rows_;
    std::vector<char> marks_; // row by row, mark_columns_ a row
    int marked_count_ = 0;
};

} // namespace zdm
