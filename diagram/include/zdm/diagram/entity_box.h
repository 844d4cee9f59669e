// The picture of one entity: a framed box of sections (the title, the attribute rows with
// their key and not-null icons, or the definition paragraph) with the corner mark that
// toggles the box's level.
#pragma once

#include "zdm/diagram/diagram_object.h"

#include <QFont>
#include <QString>

#include <vector>

namespace zdm {

enum class SectionKind { Title = 1, Rows = 2, Paragraph = 3 };
enum class RowIcon { None = 0, Key = 1, NotNull = 2 };

// Text formats of title lines and stamp cells: 0 left and top; kTextCentre centres.
constexpr int kTextLeft = 0;
constexpr int kTextCentre = 1;
constexpr int kTextRight = 2;

// Answer of addSection when the object is missing or has 10 sections.
constexpr int kNoSection = 255;

struct BoxRow {
    QString text;
    QColor colour;
    RowIcon icon = RowIcon::None;
};

struct BoxSection {
    SectionKind kind = SectionKind::Title;
    int capacity = 0;           // most lines or rows (paragraphs: none)
    std::vector<QString> lines; // title lines
    std::vector<BoxRow> rows;   // attribute rows
    QString paragraph;
    QFont font;
    int lineHeight = 0; // height of "Rp" in the font; rows at least 10
    int format = kTextLeft;
    int minWidth = 0; // 100 for a paragraph
    int width = 0;
    int height = 0;
    QColor colour;
    int lineCount() const;
};

class EntityBox : public DiagramObject {
    Q_OBJECT
public:
    EntityBox(Canvas* canvas, int id, int x, int y, const QColor& fill, bool cornerMark);
    ~EntityBox() override;

    // Adds an empty section; answers its index, or kNoSection when the box has 10.
    int addSection(SectionKind kind, int capacity, int format, const QFont& font,
                   const QColor& textColour);
    // A title line (only below the section's capacity); false when nothing was added.
    bool addTitleLine(int section, const QString& text);
    // An attribute row (only below the section's capacity); false when nothing was added.
    bool addRow(int section, const QString& text, const QColor& colour, RowIcon icon);
    // Replaces the text of a paragraph section.
    bool setParagraph(int section, const QString& text);
    void clearSections();

    int sectionCount() const { return int(sections_.size()); }
    const BoxSection& section(int i) const { return sections_[i]; }
    bool hasCornerMark() const { return cornerMark_; }

    // Size from the measured sections, then rerouting of the connections.
    void layout();
    // layout, the widget moved to its place with its new size, and repainted.
    void relayout();

    // The attribute rows, one per column of the entity: the row under a point of the box
    // (canvas pixels from its corner; -1 for none), a row's place in the box, and the row
    // chosen by a click on the row of the already selected box (-1 for none), shown on the
    // screen only, for editing in the box.
    int rowAt(QPoint inside) const;
    QRect rowRect(int row) const;
    int selectedRow() const { return selectedRow_; }
    void setSelectedRow(int row);

    void paintContent(QPainter& painter) override;
    void printTo(QPainter& painter, int pageWidth, int pageHeight, int pageColumn,
                 int pageRow) override;

private:
    void drawSections(QPainter& painter, int x, int y, bool etched) const;

    void mousePressEvent(QMouseEvent* event) override;

    std::vector<BoxSection> sections_;
    bool cornerMark_;
    int selectedRow_ = -1;
};

} // namespace zdm
