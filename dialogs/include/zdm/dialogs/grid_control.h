// The grid control "cTaxulka": a self-drawn table of read-only text and check box cells with a
// header row, striped rows, one selected row, vertical scrolling by rows and horizontal
// scrolling by whole columns, sorting on a header click and check boxes the user toggles.
// The owning dialog creates it, defines all columns, sets the stripe colours, then adds and
// fills rows, and listens to `gridNotify`. The table and its behaviour live in GridCore; this
// widget translates events into it and paints what it holds.
#pragma once

#include "zdm/dialogs/grid_core.h"
#include "zdm/dialogs/grid_icons.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zdm {

// Notification codes of `GridControl::gridNotify`.
enum GridNotification : int {
    GRID_SELCHANGE = 1,     // the selection changed (also after deleteRow and a header sort)
    GRID_DBLCLK = 2,        // double click on a data row
    WM_GRID_TOGGLED = 0x444 // the user toggled a check box of the selected row
};

// The fixed colours of a grid, 0xRRGGBB.
struct GridColours {
    std::uint32_t header_background = 0xC0C0C0;
    std::uint32_t header_text = 0x000000;
    std::uint32_t selection_background = 0x404040; // while the grid has the focus
    std::uint32_t selection_text = 0xFFFFFF;
    std::uint32_t selection_background_unfocused = 0x808080;
    std::uint32_t selection_text_unfocused = 0xFFFFFF;
    std::uint32_t grid_line = 0xA0A0A0;
};

class GridControl : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr const char* kWindowClass = "cTaxulka";
    static constexpr const char* kSampleText = "ABCDEabcde";

    // A child of `parent` placed at (x, y) with the fixed size width x height, owned by the
    // parent: it goes with the parent's window. The object name is "id<control id>".
    static GridControl* create(QWidget* parent, int control_id, int x, int y, int width,
                               int height);
    GridControl(QWidget* parent, int control_id, int x, int y, int width, int height);
    ~GridControl() override;

    // Structure. None of these repaint; call update() after a batch of changes.
    bool addColumn(int position, int id, int width, std::string_view header, std::uint32_t flags,
                   std::uint32_t background = GRID_STRIPE_COLOUR,
                   std::uint32_t text_colour = GRID_STRIPE_COLOUR);
    // Row r uses stripe r mod n; n is the number of colour pairs given, 1 ... 5.
    void setStripeColours(std::span<const std::uint32_t> backgrounds,
                          std::span<const std::uint32_t> texts);
    GridRow* addRow();
    bool deleteRow(int index);
    void clearRows();
    void clearColumns();
    void select(int index);
    // Sorts the rows; the owner repaints with invalidate().
    void sortByColumn(int id);
    // Repaints the whole window, after a batch of cell changes.
    void invalidate() { viewport()->update(); }

    // Queries.
    int rowCount() const { return core_.rowCount(); }
    int selectedRow() const { return core_.selectedRow(); }
    GridRow* row(int index) const { return core_.row(index); }
    GridColumnState* findColumn(int id) { return core_.findColumn(id); }
    int controlId() const { return control_id_; }
    int textHeight() const { return text_height_; }
    int sampleWidth() const { return sample_width_; }
    const QFont& gridFont() const { return font_; }
    const GridIcons& icons() const { return icons_; }
    const GridColours& colours() const { return colours_; }
    const GridCore& core() const { return core_; }

    // Cells of the selected row (false or empty while none is selected) and of a row by index.
    bool setSelText(int id, std::string_view text) { return core_.setSelText(id, text); }
    bool setSelInt(int id, int value) { return core_.setSelInt(id, value); }
    bool setSelReadOnly(int id, std::uint32_t flag) { return core_.setSelReadOnly(id, flag); }
    const std::string& selText(int id) const { return core_.selText(id); }
    int selInt(int id) const { return core_.selInt(id); }
    const std::string& rowText(int index, int id) const { return core_.rowText(index, id); }
    int rowInt(int index, int id) const { return core_.rowInt(index, id); }

signals:
    // code: GRID_SELCHANGE, GRID_DBLCLK or WM_GRID_TOGGLED; column_id: the toggled column for
    // WM_GRID_TOGGLED, else 0. Sent synchronously.
    void gridNotify(int code, int control_id, int column_id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    void apply(const GridEffect& effect);
    void updateScrollBars();
    void onScrollAction(Qt::Orientation orientation, int action);
    void onScrollValue(Qt::Orientation orientation, int value);
    void repaintRow(int index);

    void paintHeader(QPainter& painter, int width) const;
    void paintRow(QPainter& painter, int index, int width) const;

    int control_id_;
    QFont font_;
    GridIcons icons_;
    int text_height_ = 0;
    int sample_width_ = 0;
    GridColours colours_;
    GridCore core_;
};

} // namespace zdm
