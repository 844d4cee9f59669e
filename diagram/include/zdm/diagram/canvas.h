// The diagram canvas: a scrollable 4000 x 4000 area with the page grid, the list of diagram
// objects (child widgets of the viewport) and the relationship lines, which it paints under
// the boxes. It reports presses on its background to the notification handler and finds
// objects by the identifier of the model object they show.
//
// The canvas shows its area zoomed (25 ... 400 %). Objects keep their canvas positions and
// sizes, which are what the model stores; only their windows and the painting are scaled,
// through the one mapping of zoom.h (canvasPoint and viewRect). Scroll offsets count view
// pixels, which are canvas pixels at 100 %.
#pragma once

#include "zdm/diagram/notifications.h"
#include "zdm/edit/geometry.h"
#include "zdm/model.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>

class QRubberBand;

#include <memory>
#include <unordered_map>
#include <vector>

namespace zdm {

class DiagramObject;
class EntityBox;
class LineObject;
class StampBox;
class DiagramIcons;
class TextMeasures;
enum class SectionKind;
enum class RowIcon;

class Canvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Room for every object a model can hold: each entity's box, each relationship's
    // junction and the stamp, so a full model never loses lines from its diagram.
    static constexpr int kMaxObjects = MAX_ENTITIES + MAX_RELATIONSHIPS + 1;
    static constexpr int kAreaSize = geometry::kAreaSize; // at creation

    // Placed at (x, y) in the parent with width x height; the scroll ranges are fixed here
    // from that size and the area. The handler receives every notification.
    Canvas(QWidget* parent, NotificationHandler* handler, int x, int y, int width, int height,
           int areaWidth, int areaHeight, const QColor& background);
    ~Canvas() override;

    // ---- objects, addressed by kind and identifier ------------------------------------
    // Entities, relationships and the stamp number their objects each in their own way, so
    // an entity box and a junction of one number are two objects. The operations on boxes
    // (sections, rows, layout, scrolling to) address entity boxes.
    bool addEntityBox(int id, int x, int y, const QColor& fill, bool cornerMark);
    // x = y = -1: the junction places itself between its boxes once connected. The parent
    // and child are entity identifiers.
    bool addLineObject(int id, int x, int y, int parentId, int childId);
    StampBox* addStampBox(int id, int x, int y, const QColor& fill, const QFont& font);
    int addSection(int id, SectionKind kind, int capacity, int format, const QFont& font,
                   const QColor& textColour);
    bool addTitleText(int id, int section, const QString& text);
    bool addBoxRow(int id, int section, const QString& text, const QColor& colour, RowIcon icon);
    bool setParagraph(int id, int section, const QString& text);
    bool layoutObject(int id);
    bool clearSections(int id);
    bool removeObject(ObjectKind kind, int id);
    // The object of that kind and identifier; index receives the list position (-1 when not
    // found).
    DiagramObject* findObject(ObjectKind kind, int id, int* index = nullptr) const;
    EntityBox* findEntityBox(int id) const;
    LineObject* findLineObject(int id) const;
    StampBox* findStampBox(int id) const;

    const std::vector<DiagramObject*>& objects() const { return objects_; }
    int objectCount() const { return int(objects_.size()); }
    // The object of this canvas being dragged, or null.
    DiagramObject* draggedObject() const { return dragged_; }
    // The measured texts of the boxes (internal to the diagram library).
    TextMeasures& textMeasures() { return *text_measures_; }
    // The pictures of the boxes.
    DiagramIcons& icons() { return *icons_; }
    // The canvas rectangles of every object but `object`, valid until the next call.
    const std::vector<geometry::Rect>& rectsBesides(const DiagramObject* object);

    // ---- scrolling ---------------------------------------------------------------------
    bool scrollToObject(int id);
    void resetScroll();
    // One scroll request, as from the scroll bar; true when it was carried out.
    bool scrollRequest(Qt::Orientation orientation, geometry::ScrollRequest request, int thumb = 0);
    // Offsets of the view in view pixels.
    int scrollX() const { return horizontal_.offset(); }
    int scrollY() const { return vertical_.offset(); }
    // Scrolls by a number of lines (negative: back), as the mouse wheel does; true when the
    // view moved.
    bool scrollLines(Qt::Orientation orientation, int lines);
    geometry::ScrollAxis horizontalAxis() const { return horizontal_; }
    geometry::ScrollAxis verticalAxis() const { return vertical_; }
    int areaWidth() const { return areaWidth_; }
    // A larger (or again smaller) area for objects that reach beyond it; the scroll ranges
    // and the page grid follow.
    void setAreaSize(int width, int height);
    int areaHeight() const { return areaHeight_; }
    // Size of the canvas when it was created (used by the visibility test).
    int createdWidth() const { return createdWidth_; }
    int createdHeight() const { return createdHeight_; }

    // ---- zoom -------------------------------------------------------------------------
    int zoomPercent() const { return zoom_; }
    // Zooms to percent (kept within 25 ... 400) so that the canvas point under the viewport
    // point `anchor` stays under it as far as the scroll steps allow; the scroll ranges
    // follow the zoomed area.
    void setZoom(int percent, QPoint anchor);
    // Zooms about the middle of the viewport.
    void setZoom(int percent);
    // The largest zoom that shows every object and line, scrolled to their top-left corner.
    void fitToWindow();
    // Viewport point -> canvas point, and canvas rectangle -> viewport rectangle.
    QPoint canvasPoint(QPoint viewportPoint) const;
    QRect viewRect(const QRect& canvasRect) const;
    // The object whose window is topmost at a viewport point, or null.
    DiagramObject* objectAt(QPoint viewportPoint) const;

    // ---- selection ---------------------------------------------------------------------
    // One entity box or junction at a time is selected and drawn so; the stamp and the
    // background select nothing.
    void select(DiagramObject* object);
    void clearSelection();
    DiagramObject* selectedObject() const;
    // Several entity boxes may be selected together: Ctrl+click adds a box or takes it away,
    // a rubber band drawn on the background selects the boxes it touches (with Ctrl, adds
    // them). selectedObject() is the box the selection started from.
    void toggleSelected(DiagramObject* object);
    void selectEntities(const std::vector<int>& ids);
    // The identifiers of the selected entity boxes, in the canvas's order.
    std::vector<int> selectedEntities() const;
    bool isSelected(const DiagramObject* object) const;
    // The other selected boxes that move with `object` (none unless it is one of several).
    std::vector<DiagramObject*> dragGroup(const DiagramObject* object) const;

    // ---- painting ----------------------------------------------------------------------
    // 0 draw the lines, 1 repaint background, grid and lines, 2 erase the lines.
    void redraw(int mode);
    // Repaint only where some lines ran or run now (canvas coordinates).
    void redrawLines(const QRegion& canvasArea);
    void invalidateVisibleObjects();
    void setBackground(const QColor& colour);
    QColor background() const { return background_; }
    // How relationship lines are drawn; a change repaints them.
    void setNotation(geometry::Notation notation);
    geometry::Notation notation() const { return notation_; }
    // How the lines run between junctions and boxes; a change repaints them.
    void setLineStyle(geometry::LineStyle style);
    geometry::LineStyle lineStyle() const { return line_style_; }
    // Page size in canvas pixels; the grid marks the page borders.
    void setPageSize(int width, int height);
    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }

    // Draws the part of the diagram in canvasArea as the canvas shows it (background,
    // optionally the grid, lines, then the objects) with the painter's origin at its top-left.
    void renderDiagram(QPainter& painter, const QRect& canvasArea, bool withGrid) const;
    // Smallest rectangle holding every object and line (empty with no objects).
    QRect usedArea() const;

    NotificationHandler* handler() const { return handler_; }
    void setHandler(NotificationHandler* handler) { handler_ = handler; }
    int notify(Message message, ObjectKind kind, int id, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

signals:
    void zoomChanged(int percent);
    void selectionChanged();

private:
    friend class DiagramObject;
    bool roomForObject() const;
    void adopt(DiagramObject* object);
    void forget(DiagramObject* object); // an object's destructor takes it off the list
    void takeOut(int index);            // the last object moves into the gap
    void applyScroll();
    void onScrollAction(Qt::Orientation orientation, int action);
    void drawGrid(QPainter& painter, int ox, int oy, const QRect& clip) const;
    // The grid of the zoomed view, in view pixels of the viewport.
    void drawZoomedGrid(QPainter& painter, const QRect& clip) const;
    // hairline: a pen one device pixel wide whatever the painter's scale (the zoomed view).
    void drawAllLines(QPainter& painter, int ox, int oy, const QRect& clip,
                      bool hairline = false) const;
    void drawSelectedLines(QPainter& painter) const;
    // Every line is measured and drawn anew (the notation or the line style changed).
    void restyleLines();
    void updateScrollRanges();
    void setScrollPositions(int x, int y);
    void placeObjectWindows();
    void repaintObject(ObjectKind kind, int id);

    NotificationHandler* handler_;
    int areaWidth_, areaHeight_;
    int createdWidth_, createdHeight_;
    geometry::ScrollAxis horizontal_, vertical_;
    int appliedX_ = 0, appliedY_ = 0; // offsets the object windows stand at
    std::vector<DiagramObject*> objects_;
    static long long key(ObjectKind kind, int id) {
        return (static_cast<long long>(kind) << 32) | static_cast<unsigned int>(id);
    }
    std::unordered_map<long long, int> positions_; // kind and identifier -> index in objects_
    QColor background_;
    int pageWidth_ = 760, pageHeight_ = 1100;
    bool destroying_ = false;
    DiagramObject* dragged_ = nullptr;
    std::unique_ptr<TextMeasures> text_measures_;
    std::unique_ptr<DiagramIcons> icons_;
    // Kept between calls of rectsBesides: a drag with Ctrl places junctions on every move.
    std::vector<geometry::Rect> rects_besides_;
    int zoom_ = 100;
    geometry::Notation notation_ = geometry::Notation::Classic;
    geometry::LineStyle line_style_ = geometry::LineStyle::Straight;
    QPoint anchorView_{-1, -1}, anchorCanvas_, anchorScroll_; // the last zoom's anchor
    ObjectKind selectedKind_ = ObjectKind::None;
    int selectedId_ = 0;
    std::vector<int> group_; // further selected entity boxes
    QRubberBand* band_ = nullptr;
    QPoint bandOrigin_;     // viewport point where the band started
    bool bandAdds_ = false; // Ctrl: the band adds to the selection
    int wheelRest_ = 0;     // wheel turns not yet worth a line
};

} // namespace zdm
