/*
 * Connects a relationship's junction to its parent and child boxes, places it, and draws the two
 * lines that run from it to them. connectLine records each link on both sides, the parent's first,
 * and the rest relies on that order. Paths are computed in canvas coordinates from the junction's
 * connection and the box's matching one. Orthogonal corners and bounding rectangles are cached
 * behind linesDirty_, and updateBounds must refresh them before a path is read.
 */
#include "zdm/diagram/line_object.h"

#include "zdm/diagram/canvas.h"
#include "zdm/edit/geometry.h"
#include "zdm/ui/colours.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace zdm {

LineObject::LineObject(Canvas* canvas, int id, int x, int y)
    : DiagramObject(canvas, ObjectKind::Line, id, x, y, kSize, kSize,
                    colours::toQColor(colours::kLineObjectFill)) {}

// Compares the boxes behind the two connections; a junction that is not fully connected is no
// self-join.
bool LineObject::isSelfJoin() const {
    return connections().size() == 2 && connections()[0].other == connections()[1].other;
}

// All or nothing: when a later connection is refused, those already made are taken back and false
// is returned. Both ends may be the same box, but neither may be null or this junction.
bool LineObject::connectLine(DiagramObject* parent, DiagramObject* child) {
    if (!parent || !child || parent == this || child == this) return false;
    if (!parent->addConnection(this, Parent)) return false;
    parent->chooseSide(parent->connectionTo(this));
    if (!child->addConnection(this, Child)) {
        parent->detach(this);
        return false;
    }
    // In a self-join the box's second connection to this junction is the child's.
    child->chooseSide(
        child->connectionTo(this, parent == child ? parent->connectionTo(this) + 1 : 0));
    // The order matters: index 0 is the parent and index 1 the child in every method below.
    if (!addConnection(parent, Junction) || !addConnection(child, Junction)) {
        parent->detach(this);
        child->detach(this);
        dropConnections();
        return false;
    }
    // Both lines leave from the middle of the junction, so its own connections need no side of a
    // box.
    for (Connection& c : mutableConnections()) {
        c.x = objectWidth() / 2;
        c.y = objectHeight() / 2;
        c.side = 'X';
    }
    canvas()->redraw(1);
    return true;
}

// Computes the junction's place from its boxes, then reroutes the connections for it. A
// self-join's place depends on the one box alone and is not pushed away from other objects.
void LineObject::placeLineObject() {
    const auto& cs = connections();
    if (cs.size() < 2) return; // an unconnected junction stays where it was created
    const DiagramObject* parent = cs[0].other;
    const DiagramObject* child = cs[1].other;
    geometry::Point p;
    if (isSelfJoin()) {
        p = geometry::selfJoinPlace(
            {parent->canvasX(), parent->canvasY(), parent->objectWidth(), parent->objectHeight()});
    } else {
        p = geometry::junctionBetween({parent->centreX(), parent->centreY()},
                                      {child->centreX(), child->centreY()}, objectWidth(),
                                      objectHeight());
        p = geometry::pushOutOfObjects({p.x, p.y, objectWidth(), objectHeight()},
                                       canvas()->rectsBesides(this));
    }
    // A junction pushed past the area's edge would be out of reach.
    p.x = std::clamp(p.x, 0, canvas()->areaWidth() - objectWidth());
    // std::clamp needs a lower bound no greater than the upper one, so the area must be at least
    // as large as the junction.
    p.y = std::clamp(p.y, 0, canvas()->areaHeight() - objectHeight());
    setCanvasPosition(p.x, p.y);
    routeConnections();
    update();
    // Reports the place after clamping; the window's handler for this message hands it to the
    // editor as the junction's move.
    notify(WM_OBJ_MOVED, p.x, p.y);
}

// Finds the box's own connection that answers connection i of the junction. In a self-join the box
// lists this junction twice: with entries at 2 and 5, i = 0 gives 2, while i = 1 searches on from
// 3 and gives 5. Null when the box has no such entry. The pointer leads into the box's list, so it
// must not be kept across changes to that list.
const Connection* LineObject::boxConnectionFor(int i) const {
    const DiagramObject* box = connections()[i].other;
    int k = box->connectionTo(this);
    if (i == 1 && isSelfJoin()) k = box->connectionTo(this, k + 1);
    return k < 0 ? nullptr : &box->connections()[k];
}

void LineObject::drawLines(QPainter& painter, int ox, int oy, bool erase) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(erase ? canvas()->background() : colours::toQColor(colours::kLines), 1));
    // A printed page is white paper.
    drawPaths(painter, ox, oy, erase ? canvas()->background() : QColor(Qt::white));
    painter.restore();
}

bool LineObject::crowsFootNotation() const {
    return canvas()->notation() == geometry::Notation::CrowsFoot;
}

int LineObject::stubLength() const {
    return crowsFootNotation() ? geometry::kNotationStub : 10;
}

// The two flags only affect the crow's foot notation, as dashes and as the parent's end mark, so
// the other notation needs no redraw.
void LineObject::setRelationshipKind(bool identifying, bool nullsAllowed) {
    if (identifying == identifying_ && nullsAllowed == nullsAllowed_) return;
    identifying_ = identifying;
    nullsAllowed_ = nullsAllowed;
    if (crowsFootNotation()) canvas()->redrawLines(linesRegion());
}

// Builds the points from the junction to the box: centre, a stub of 10, any corners, the stub
// before the box, the box's edge. Without corners that is four points. The corners are read from
// the cache as they stand, so callers outside updateBounds call it first.
std::vector<geometry::Point> LineObject::pathOf(int i, const Connection& back) const {
    const Connection& own = connections()[i];
    const DiagramObject* box = own.other;
    const geometry::Point p{canvasX() + own.x, canvasY() + own.y};
    const geometry::Point q{box->canvasX() + back.x, box->canvasY() + back.y};
    const geometry::Point start = geometry::extendToward(p, own.side, 10);
    const geometry::Point bend = geometry::extendToward(q, back.side, stubLength());
    std::vector<geometry::Point> path{p, start};
    if (canvas()->lineStyle() == geometry::LineStyle::Orthogonal) {
        const std::vector<geometry::Point>& corners = corners_[std::min(i, 1)];
        path.insert(path.end(), corners.begin(), corners.end());
    }
    path.push_back(bend);
    path.push_back(q);
    return path;
}

std::vector<geometry::Point> LineObject::linePath(int i) const {
    const Connection* back =
        i >= 0 && i < int(connections().size()) ? boxConnectionFor(i) : nullptr;
    if (!back) return {};
    updateBounds();
    return pathOf(i, *back);
}

// Routes run between the same two stub ends that pathOf uses; a stub length changed in one place
// only would break the line. Entity boxes and the stamp are passed as obstacles, other junctions
// are not. Clearing first leaves no old corners behind when the style is no longer orthogonal.
void LineObject::routeOrthogonally() const {
    corners_[0].clear();
    corners_[1].clear();
    if (canvas()->lineStyle() != geometry::LineStyle::Orthogonal) return;
    std::vector<geometry::Rect> boxes;
    for (const DiagramObject* o : canvas()->objects())
        if (o->kind() != ObjectKind::Line)
            boxes.push_back({o->canvasX(), o->canvasY(), o->objectWidth(), o->objectHeight()});
    for (int i = 0; i < std::min(2, int(connections().size())); ++i) {
        const Connection* back = boxConnectionFor(i);
        if (!back) continue;
        const Connection& own = connections()[i];
        const DiagramObject* box = own.other;
        const geometry::Point p{canvasX() + own.x, canvasY() + own.y};
        const geometry::Point q{box->canvasX() + back->x, box->canvasY() + back->y};
        corners_[i] =
            geometry::orthogonalRoute(geometry::extendToward(p, own.side, 10),
                                      geometry::extendToward(q, back->side, stubLength()), boxes);
    }
}

void LineObject::drawPaths(QPainter& painter, int ox, int oy, const QColor& ground) const {
    updateBounds(); // the routes of orthogonal lines are made with the bounds
    const bool notation = crowsFootNotation();
    const QPen solid = painter.pen();
    QPen path = solid;
    // Only the line of a non-identifying relationship is dashed; the end marks are drawn with the
    // solid pen.
    if (notation && !identifying_) path.setStyle(Qt::DashLine);
    for (int i = 0; i < int(connections().size()); ++i) {
        const Connection* back = boxConnectionFor(i);
        if (!back) continue;
        QPolygon points;
        for (const geometry::Point& t : pathOf(i, *back))
            points << QPoint(t.x - ox, t.y - oy);
        painter.setPen(path);
        painter.drawPolyline(points);
        painter.setPen(solid);
        // The marks are computed in canvas coordinates, so the offset is added back: with ox =
        // 100, an end at 340 is drawn at 240 and becomes 340 again here.
        const geometry::Point q{points.last().x() + ox, points.last().y() + oy};
        if (notation) {
            drawEndMarks(painter, back->role, q, back->side, ox, oy, ground);
        } else if (back->role == Child) {
            const geometry::CrowsFoot f = geometry::crowsFoot(q, back->side);
            const QPoint apex(f.apex.x - ox, f.apex.y - oy);
            painter.drawLine(apex, QPoint(f.end1.x - ox, f.end1.y - oy));
            painter.drawLine(apex, QPoint(f.end2.x - ox, f.end2.y - oy));
        }
    }
}

namespace {

// Shared by drawing and bounds, so both work from the same marks. The nulls flag matters at the
// parent's end only.
geometry::EndMarks marksFor(int role, bool nullsAllowed, geometry::Point q, char side) {
    return geometry::endMarks(
        q, side, role == Child ? geometry::childEnd() : geometry::parentEnd(nullsAllowed));
}

} // namespace

void LineObject::drawEndMarks(QPainter& painter, int role, geometry::Point q, char side, int ox,
                              int oy, const QColor& ground) const {
    const geometry::EndMarks marks = marksFor(role, nullsAllowed_, q, side);
    for (const geometry::Segment& s : marks.strokes)
        painter.drawLine(QPoint(s.a.x - ox, s.a.y - oy), QPoint(s.b.x - ox, s.b.y - oy));
    if (marks.ring_radius > 0) {
        // The ring hides the line that runs through it.
        painter.save();
        painter.setBrush(ground);
        const int r = marks.ring_radius;
        painter.drawEllipse(QPoint(marks.ring_centre.x - ox, marks.ring_centre.y - oy), r, r);
        painter.restore();
    }
}

// Must cover all that drawPaths draws for this line, marks included, or parts would fall outside
// the redrawn region. An empty rectangle means that the box has no matching connection.
QRect LineObject::lineBounds(int i) const {
    const Connection* back = boxConnectionFor(i);
    if (!back) return QRect();
    const std::vector<geometry::Point> path = pathOf(i, *back);
    const geometry::Point q = path.back();
    int left = q.x, top = q.y, right = q.x, bottom = q.y;
    auto take = [&](geometry::Point t) {
        left = std::min(left, t.x);
        top = std::min(top, t.y);
        right = std::max(right, t.x);
        bottom = std::max(bottom, t.y);
    };
    for (const geometry::Point& t : path)
        take(t);
    if (crowsFootNotation()) {
        const geometry::EndMarks marks = marksFor(back->role, nullsAllowed_, q, back->side);
        for (const geometry::Segment& s : marks.strokes) {
            take(s.a);
            take(s.b);
        }
        const int r = marks.ring_radius;
        // Two opposite corners cover the ring: centre (50, 80) with radius 4 takes in (46, 76) and
        // (54, 84).
        if (r > 0) {
            take({marks.ring_centre.x - r, marks.ring_centre.y - r});
            take({marks.ring_centre.x + r, marks.ring_centre.y + r});
        }
    } else if (back->role == Child) {
        const geometry::CrowsFoot f = geometry::crowsFoot(q, back->side);
        take(f.apex);
        take(f.end1);
        take(f.end2);
    }
    // One pixel of margin for the pen.
    return QRect(QPoint(left - 1, top - 1), QPoint(right + 1, bottom + 1));
}

void LineObject::updateBounds() const {
    if (!linesDirty_) return;
    linesDirty_ = false;
    // The corners come first, because lineBounds reads them through pathOf.
    routeOrthogonally();
    bounds_ = QRect();
    lineRects_[0] = lineRects_[1] = QRect();
    for (int i = 0; i < int(connections().size()); ++i) {
        const QRect r = lineBounds(i);
        lineRects_[std::min(i, 1)] |= r;
        bounds_ |= r;
    }
}

QRect LineObject::linesBounds() const {
    updateBounds();
    return bounds_;
}

// Keeps the two lines' rectangles apart, so a redraw can spare the space between them that
// linesBounds would include.
QRegion LineObject::linesRegion() const {
    updateBounds();
    QRegion region;
    for (const QRect& r : lineRects_)
        if (!r.isEmpty()) region += r;
    return region;
}

// Paints the junction's frame alone; the lines come from drawLines.
void LineObject::paintContent(QPainter& p) {
    paintFrame(p);
}

void LineObject::printTo(QPainter& p, int pageWidth, int pageHeight, int pageColumn, int pageRow) {
    // Shifts canvas coordinates to the page: with a page width of 700, x = 750 lands at 50 in page
    // column 1. The size is one less because Qt's one-pixel outline adds a pixel to the width and
    // height.
    p.drawRect(canvasX() - pageColumn * pageWidth, canvasY() - pageRow * pageHeight,
               objectWidth() - 1, objectHeight() - 1);
}

} // namespace zdm
