// The stamp box: the model's title block as a table of column groups and rows.
#pragma once

#include "zdm/diagram/diagram_object.h"

#include <QFont>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPaintDevice;

namespace zdm {

struct ColumnGroup {
    int columns = 1; // 1 ... 10
    int total = 0;   // common width of the table once laid out
    std::array<int, 10> widths{};
};

struct StampCell {
    QString text;
    int format = 0;            // 0: left and top (kTextCentre centres)
    std::optional<QFont> font; // none: the table font
};

struct StampRow {
    int group = 0;
    int height = 0; // the highest cell text
    std::vector<StampCell> cells;
};

class StampBox : public DiagramObject {
    Q_OBJECT
public:
    static constexpr int kMaxGroups = 10;
    static constexpr int kMaxColumns = 10;
    static constexpr int kMaxRows = 200;

    StampBox(Canvas* canvas, int id, int x, int y, const QColor& fill, const QFont& tableFont);

    // A group of columns (more than 10 are cut to 10); its index, or -1 with 10 groups.
    int addColumnGroup(int columns);
    // A row of a group; its index, or -1 when the group is unknown or 200 rows exist.
    int addRow(int group);
    // Text (and format) of a cell; false for an unknown row or a column beyond the group's.
    bool setCellText(int row, int column, const QString& text, int format = 0);
    bool setCellFont(int row, int column, const QFont& font);

    int groupCount() const { return int(groups_.size()); }
    int rowCount() const { return int(rows_.size()); }
    const ColumnGroup& group(int i) const { return groups_[i]; }
    const StampRow& row(int i) const { return rows_[i]; }
    const QFont& tableFont() const { return font_; }
    void setTableFont(const QFont& font) { font_ = font; }

    // Measures the table on the given device (the screen when none) and sizes the box.
    void layout(QPaintDevice* device = nullptr);
    void relayout();

    void paintContent(QPainter& painter) override;
    void printTo(QPainter& painter, int pageWidth, int pageHeight, int pageColumn,
                 int pageRow) override;

private:
    void drawRows(QPainter& painter, int x, int y, bool etched) const;

    QFont font_;
    std::vector<ColumnGroup> groups_;
    std::vector<StampRow> rows_;
};

} // namespace zdm
