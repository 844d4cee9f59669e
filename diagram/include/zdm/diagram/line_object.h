// The junction of one relationship: a small grey square from which one line runs to the
// parent box and one to the child box, where it ends in a crow's foot.
#pragma once

#include "zdm/diagram/diagram_object.h"
#include "zdm/edit/geometry.h"

#include <QRect>
#include <QRegion>

#include <vector>

namespace zdm {

class LineObject : public DiagramObject {
    Q_OBJECT
public:
    static constexpr int kSize = 10;

    LineObject(Canvas* canvas, int id, int x, int y);

    // Joins the junction to its parent and child boxes (four connections in all). Any
    // failure (a missing box, a box with 20 connections) undoes what was joined; false.
    bool connectLine(DiagramObject* parent, DiagramObject* child);
    // Places the junction half way between its boxes (beside its box for a self-join),
    // clear of other objects, and reports the new position with WM_OBJ_MOVED.
    void placeLineObject();
    // Both connections go to the same box.
    bool isSelfJoin() const;
    // What the crow's-foot notation shows of the relationship: a solid line for an
    // identifying one, the parent's end from its NULL option.
    void setRelationshipKind(bool identifying, bool nullsAllowed);
    // The points line i (0 to the parent, 1 to the child) runs through from the junction to
    // its box, in canvas pixels; empty without a connection.
    std::vector<geometry::Point> linePath(int i) const;
    // The lines' rectangles are recomputed at the next use (the notation changed).
    void linesChanged() const { linesDirty_ = true; }
    // Draws the two lines in black, or in the canvas background when erasing; (ox, oy) is the
    // canvas point at the painter's origin.
    void drawLines(QPainter& painter, int ox, int oy, bool erase) const;
    // Canvas rectangle that the lines and crow's foot cover (empty without connections).
    QRect linesBounds() const;
    // The same area as one rectangle per line, so that a repaint covers little more than
    // the lines themselves.
    QRegion linesRegion() const;

    void paintContent(QPainter& painter) override;
    void printTo(QPainter& painter, int pageWidth, int pageHeight, int pageColumn,
                 int pageRow) override;

private:
    // The box's connection back to this junction for the junction's connection i.
    const Connection* boxConnectionFor(int i) const;
    // Canvas rectangle of line i (junction to box, with the crow's foot), empty without one.
    QRect lineBounds(int i) const;
    // Recomputes the cached rectangles when a move or a change of connections made them stale.
    void updateBounds() const;
    // The two lines in the painter's current pen; rings of the crow's-foot notation are
    // filled with the ground they are drawn on.
    void drawPaths(QPainter& painter, int ox, int oy, const QColor& ground) const;
    // Marks at the box end of a line in the crow's-foot notation (role: parent or child end).
    void drawEndMarks(QPainter& painter, int role, geometry::Point q, char side, int ox, int oy,
                      const QColor& ground) const;
    bool crowsFootNotation() const;
    // The points line i runs through from the junction to its box, in canvas pixels.
    std::vector<geometry::Point> pathOf(int i, const Connection& back) const;
    // The corners of both lines in the orthogonal style, round the boxes (none when straight).
    void routeOrthogonally() const;
    int stubLength() const;

    friend class Canvas; // paints all lines in one pen
    mutable QRect lineRects_[2];
    mutable QRect bounds_;
    mutable std::vector<geometry::Point> corners_[2];
    bool identifying_ = true;
    bool nullsAllowed_ = false;
};

} // namespace zdm
