// A picture on the diagram canvas: an entity box, a relationship junction (line object) or
// the stamp box. Each is a child widget of the canvas's viewport that knows the canvas
// position of the model object it shows, its connections to other objects, how it paints
// itself on the screen and on a printed page, and how the user drags it.
#pragma once

#include "zdm/diagram/notifications.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QPainter;

namespace zdm {

class Canvas;
class DiagramObject;

// Roles of a connection: in a line object both are Junction; the child box holds Child and
// the parent box holds Parent.
enum ConnectionRole : int { Junction = 0, Child = 1, Parent = 2 };

struct Connection {
    DiagramObject* other = nullptr;
    int role = Junction;
    int x = 0, y = 0; // connection point relative to the holder's top-left corner
    char side = 'X';  // 'U', 'D', 'L', 'R', or 'X' while not assigned (line objects)
};

class DiagramObject : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 20;

    ~DiagramObject() override;

    int identifier() const { return id_; }
    ObjectKind kind() const { return kind_; }
    Canvas* canvas() const { return canvas_; }

    // Canvas coordinates and size of the object (the widget stands zoomed and scrolled).
    int canvasX() const { return x_; }
    int canvasY() const { return y_; }
    int objectWidth() const { return width_; }
    int objectHeight() const { return height_; }
    int centreX() const { return cx_; }
    int centreY() const { return cy_; }
    QRect canvasRect() const { return QRect(x_, y_, width_, height_); }

    const std::vector<Connection>& connections() const { return connections_; }
    QColor fillColour() const { return fill_; }

    // Paints the object's screen picture with the painter's origin at its top-left corner.
    virtual void paintContent(QPainter& painter) = 0;
    // Paints the object plainly (no fill, no frame effects) on a printed page, in the
    // painter's current pen; page column and row select the page's offset on the canvas.
    virtual void printTo(QPainter& painter, int pageWidth, int pageHeight, int pageColumn,
                         int pageRow) = 0;

    // Moves and sizes the widget to where the canvas shows the object (zoom and scroll).
    void placeWindow();
    // Places the object at a canvas position (stored, centre recomputed, widget moved).
    void setCanvasPosition(int x, int y);
    void setFillColour(const QColor& colour);
    // The visibility test of the canvas for this object.
    bool isVisibleOnCanvas() const;

    // Connection points: every move, layout or placement reroutes.
    void routeConnections();
    // Picks the side and point of connection i (boxes only; junction points stay centred).
    void chooseSide(int i);
    // Spreads the points of one side evenly ('A': all four sides, in the order U, D, L, R).
    void spreadSide(char side);
    // Drops the first connection to other; the last connection moves into its slot.
    void detach(DiagramObject* other);
    // Adds a connection; false when the object already has 20.
    bool addConnection(DiagramObject* other, int role);
    // Index of the first connection to other at or after from, or -1.
    int connectionTo(const DiagramObject* other, int from = 0) const;

    // Moves the object by (dx, dy) canvas pixels within the area, as a drag that far would
    // (connections rerouted, lines repainted), and reports the new place with WM_OBJ_MOVED.
    void moveBy(int dx, int dy);

protected:
    DiagramObject(Canvas* canvas, ObjectKind kind, int id, int x, int y, int width, int height,
                  const QColor& fill);

    // Changes the size (limits applied), recomputes the centre and resizes the widget.
    void setObjectSize(int width, int height);
    // The common frame: filled rectangle with black outline, white and grey bevel lines.
    void paintFrame(QPainter& painter) const;
    // The line between two sections or column groups: an etched grey and white pair across
    // the window on the screen; on a page one line in the given pen, left being where the
    // content starts (4 pixels inside the box).
    void drawSeparator(QPainter& painter, int left, int y, bool etched, const QPen& plain) const;
    int notify(Message message, int x, int y);
    // The lines of this junction or of the junctions of this box may change with the edit.
    std::vector<Connection>& mutableConnections() {
        touchLines();
        return connections_;
    }
    void dropConnections(); // forgets connections without telling the other ends
    // A point of the object's window in canvas pixels from its corner, kept inside it.
    QPoint insideOffset(QPoint windowPoint) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class Canvas;
    // The mouse at a point of the object's window, in canvas coordinates relative to the
    // object's corner (the press is inside, a drag may run outside).
    QPoint canvasOffset(QPoint windowPoint) const;
    void paintSelection(QPainter& painter) const;
    // One drag step: the mouse at (px, py) relative to the object's corner in canvas
    // coordinates, and at viewportMouse in the canvas window.
    void dragStep(int px, int py, QPoint viewportMouse, bool ctrl);
    // Takes the place (dx, dy) from the present one, kept within the area; with replace the
    // junctions of a box are placed anew.
    void shiftTo(int dx, int dy, bool replace);
    void drop();
    void reportPlace(); // lines drawn, the new place reported with WM_OBJ_MOVED
    void updateCentre();
    // Marks the cached line bounds of this junction, or of every junction of this box, as out
    // of date: called on every change of position, size or connections.
    void touchLines();

    Canvas* canvas_;
    ObjectKind kind_;
    int id_;
    int x_, y_, width_, height_;
    int cx_ = 0, cy_ = 0;
    int pressX_ = 0, pressY_ = 0;
    int throttle_ = 0;
    QColor fill_;
    std::vector<Connection> connections_;
    bool removed_ = false; // taken off the canvas, waiting for deletion

protected:
    // Junctions: the cached bounds of the lines need recomputing.
    mutable bool linesDirty_ = true;
};

} // namespace zdm
