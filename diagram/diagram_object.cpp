/*
 * Keeps a box or junction of a diagram as a child window of the canvas, with its place in canvas
 * pixels and a list of connections to other objects. A join needs an entry at both ends, since
 * routing and removal look up the entry that points back. Moving an object marks the lines around
 * it dirty, lets the connections choose their sides again, and then places the window. A left
 * press asks the handler behind notify before a drag may start; dragStep and shiftTo carry the
 * drag, and drop reports the final places. Selection, zoom, scroll and the dragged object are
 * shared through the canvas.
 */
#include "zdm/diagram/diagram_object.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/line_object.h"
#include "zdm/edit/geometry.h"
#include "zdm/ui/colours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace zdm {

namespace {

geometry::Rect rectOf(const DiagramObject* o) {
    return {o->canvasX(), o->canvasY(), o->objectWidth(), o->objectHeight()};
}

void uniteLinesOf(const DiagramObject* o, QRegion& region) {
    // The cast is unchecked, so an object of kind Line must be a LineObject. Other kinds add
    // nothing.
    if (o->kind() == ObjectKind::Line) region += static_cast<const LineObject*>(o)->linesRegion();
}

// Canvas area of the lines that a move of o can change: the lines of its junctions (of itself
// when it is a junction, and of every junction of the boxes it joins). With wide, the
// junctions of o are re-placed as well, so the lines at their other boxes count too.
QRegion affectedLines(const DiagramObject* o, bool wide) {
    QRegion bounds;
    auto junctionsOfBox = [&](const DiagramObject* box) {
        for (const Connection& c : box->connections())
            uniteLinesOf(c.other, bounds);
    };
    // A moved junction makes its boxes choose sides and spread them again, which can shift the
    // line ends of other junctions on those boxes, so their lines count too.
    if (o->kind() == ObjectKind::Line) {
        uniteLinesOf(o, bounds);
        for (const Connection& c : o->connections())
            junctionsOfBox(c.other);
        return bounds;
    }
    // Without wide the junctions keep their places, so the line ends at the far boxes stay as they
    // are and the junctions' own lines are enough.
    for (const Connection& c : o->connections()) {
        uniteLinesOf(c.other, bounds);
        if (wide)
            for (const Connection& b : c.other->connections())
                junctionsOfBox(b.other);
    }
    return bounds;
}

} // namespace

DiagramObject::DiagramObject(Canvas* canvas, ObjectKind kind, int id, int x, int y, int width,
                             int height, const QColor& fill)
    : QWidget(canvas->viewport()), canvas_(canvas), kind_(kind), id_(id), x_(x), y_(y),
      width_(width), height_(height), fill_(fill) {
    setObjectName(QStringLiteral("cObjext"));
    // The paint covers the whole window and no background is erased first. The window is
    // not declared opaque: with thousands of objects on the canvas, the toolkit would rebuild
    // the region of all opaque windows on every move of one of them, which costs far more
    // than painting the canvas under the few objects a repaint touches.
    updateCentre();
    placeWindow();
    // A child window created after its parent is already on the screen stays hidden until it is
    // shown explicitly.
    show();
}

DiagramObject::~DiagramObject() {
    if (canvas_->dragged_ == this) canvas_->dragged_ = nullptr;
    // When the canvas itself is being destroyed, the objects at the other ends may already be
    // gone, so their lists are not touched.
    if (!canvas_->destroying_) {
        // Detaching changes the list of the other object, not the one walked here. A junction that
        // joins a box to itself lists the box twice, and each pass removes one of the box's two
        // entries.
        for (const Connection& c : connections_)
            c.other->detach(this);
        connections_.clear();
        canvas_->forget(this);
    }
}

// Marks the lines that depend on this object's place or connections: its own when it is a
// junction, else those of the junctions it joins. Call it before an entry is removed, or the line
// of that entry is missed.
void DiagramObject::touchLines() {
    if (kind_ == ObjectKind::Line) linesDirty_ = true;
    for (const Connection& c : connections_)
        if (c.other->kind_ == ObjectKind::Line) c.other->linesDirty_ = true;
}

// Must follow each change of place or size, because sides are chosen and spread by the centres.
// Halves are rounded down: x 10 with width 51 gives centre 35.
void DiagramObject::updateCentre() {
    touchLines();
    cx_ = x_ + (width_ >> 1);
    cy_ = y_ + (height_ >> 1);
}

// Changes the stored size and centre but not the window; the caller still has to call placeWindow.
void DiagramObject::setObjectSize(int width, int height) {
    width_ = width;
    height_ = height;
    updateCentre();
}

void DiagramObject::placeWindow() {
    setGeometry(canvas_->viewRect(canvasRect()));
}

// Takes the place as given, without keeping it inside the area, choosing sides or redrawing lines;
// shiftTo does those for a move on the canvas.
void DiagramObject::setCanvasPosition(int x, int y) {
    x_ = x;
    y_ = y;
    updateCentre();
    placeWindow();
}

void DiagramObject::setFillColour(const QColor& colour) {
    fill_ = colour;
    update();
}

bool DiagramObject::isVisibleOnCanvas() const {
    // The window's present size counts, so that boxes uncovered by enlarging the window are
    // repainted too.
    const QSize view = canvas_->viewport()->size();
    // viewRect answers in viewport pixels, so the scroll offsets are added back to compare the box
    // with the scrolled view.
    const QRect shown = canvas_->viewRect(canvasRect());
    const geometry::Rect scrolled{shown.x() + canvas_->scrollX(), shown.y() + canvas_->scrollY(),
                                  shown.width(), shown.height()};
    return geometry::isVisible(scrolled, canvas_->scrollX(), canvas_->scrollY(), view.width(),
                               view.height());
}

int DiagramObject::notify(Message message, int x, int y) {
    return canvas_->notify(message, kind(), id_, x, y);
}

// ---- connections ------------------------------------------------------------------------

bool DiagramObject::addConnection(DiagramObject* other, int role) {
    if (int(connections_.size()) >= kMaxConnections) return false;
    // Side 'X' is none of U, D, L and R, so the new entry takes no part in spreading until
    // chooseSide gives it a side. The entry at the other end has to be added by a separate call.
    connections_.push_back({other, role, 0, 0, 'X'});
    touchLines();
    return true;
}

// Finds the first entry for other at or after from, or -1. Starting past the first hit finds the
// second end of a line that joins a box to itself.
int DiagramObject::connectionTo(const DiagramObject* other, int from) const {
    for (int i = std::max(0, from); i < int(connections_.size()); ++i)
        if (connections_[i].other == other) return i;
    return -1;
}

void DiagramObject::detach(DiagramObject* other) {
    const int i = connectionTo(other);
    if (i < 0) return;
    // Both ends are marked while the entry still exists, since touchLines finds the lines through
    // the lists.
    touchLines();
    other->touchLines();
    const int last = int(connections_.size()) - 1;
    // The last entry fills the gap, so indexes of connections do not survive a detach. Removing a
    // from a, b, c leaves c, b, and c then chooses its side again at index 0.
    connections_[i] = connections_[last];
    connections_.pop_back();
    if (i < last) chooseSide(i);
}

// Empties this list alone; the objects at the other ends keep their entries for this one.
void DiagramObject::dropConnections() {
    touchLines();
    connections_.clear();
}

void DiagramObject::chooseSide(int i) {
    // Junctions have no sides to choose. The index check lets callers pass on the -1 of
    // connectionTo without testing it.
    if (kind_ == ObjectKind::Line || i < 0 || i >= int(connections_.size())) return;
    touchLines();
    Connection& c = connections_[i];
    c.side = geometry::chooseSide(rectOf(this), {c.other->centreX(), c.other->centreY()});
    // The point is relative to the box's corner. spreadSide then replaces its coordinate along the
    // side, so that several lines on one side are set apart.
    const geometry::Point p = geometry::sidePoint(c.side, width_, height_);
    c.x = p.x;
    c.y = p.y;
    spreadSide(c.side);
}

// Sets apart the connections on one side, or on the four sides for 'A', in an order taken from the
// centres of the objects they lead to. On U and D the x changes, on L and R the y.
void DiagramObject::spreadSide(char side) {
    if (side == 'A') {
        for (char s : {'U', 'D', 'L', 'R'})
            spreadSide(s);
        return;
    }
    touchLines();
    const bool across = side == 'U' || side == 'D';
    // An object holds at most kMaxConnections connections, so the side's list fits here.
    int onSide[kMaxConnections];
    int keys[kMaxConnections];
    int count = 0;
    for (int i = 0; i < int(connections_.size()) && count < kMaxConnections; ++i) {
        if (connections_[i].side != side) continue;
        onSide[count] = i;
        keys[count++] =
            across ? connections_[i].other->centreX() : connections_[i].other->centreY();
    }
    if (count == 0) return;
    const std::vector<int> order = geometry::spreadOrder(std::span<const int>(keys, count));
    const int n = int(order.size());
    for (int k = 0; k < n; ++k) {
        // order holds positions in keys, and onSide turns these into indexes of connections. With
        // order 1, 2, 0 the first place on the side goes to the second connection collected.
        Connection& c = connections_[onSide[order[k]]];
        if (across)
            c.x = geometry::spreadCoordinate(k, n, width_);
        else
            c.y = geometry::spreadCoordinate(k, n, height_);
    }
}

void DiagramObject::routeConnections() {
    if (kind_ != ObjectKind::Line)
        for (int i = 0; i < int(connections_.size()); ++i)
            chooseSide(i);
    // Both entries of such a junction name the same box, so the general loop below would find the
    // first entry twice and leave the second end unrouted. The second search therefore starts at
    // first + 1.
    if (kind_ == ObjectKind::Line && static_cast<LineObject*>(this)->isSelfJoin()) {
        DiagramObject* box = connections_[0].other;
        const int first = box->connectionTo(this);
        box->chooseSide(first);
        box->spreadSide('A');
        box->chooseSide(box->connectionTo(this, first + 1));
        box->spreadSide('A');
        return;
    }
    for (const Connection& c : connections_) {
        // For a junction the boxes at its ends choose their sides again. chooseSide spreads just
        // the side it picks, so 'A' also closes the gap on the side the line has left.
        c.other->chooseSide(c.other->connectionTo(this));
        c.other->spreadSide('A');
    }
}

// ---- painting ---------------------------------------------------------------------------

void DiagramObject::paintFrame(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colours::toQColor(colours::kLines));
    p.setBrush(fill_);
    // An outline in drawRect reaches one pixel beyond the given size, so width_ - 1 makes it end
    // on the last pixel: a box 50 wide is drawn from 0 to 49.
    p.drawRect(0, 0, width_ - 1, height_ - 1);
    const int w = width_, h = height_;
    p.setPen(colours::toQColor(colours::kFrameLight));
    const QPoint light[] = {{1, h - 2}, {1, 1}, {w - 2, 1}};
    p.drawPolyline(light, 3);
    p.setPen(colours::toQColor(colours::kFrameShadow));
    const QPoint shadow[] = {{2, h - 2}, {w - 2, h - 2}, {w - 2, 2}};
    p.drawPolyline(shadow, 3);
    p.setBrush(Qt::NoBrush);
}

// The etched form uses the box's own coordinates and ignores left. The plain form expects left to
// be the content's edge, 4 inside the box: for a box at 100 that is 80 wide, left is 104 and the
// line runs from 101 to 178, just inside the border.
void DiagramObject::drawSeparator(QPainter& p, int left, int y, bool etched,
                                  const QPen& plain) const {
    if (etched) {
        p.setPen(colours::toQColor(colours::kFrameShadow));
        p.drawLine(1, y, width_ - 2, y);
        p.setPen(colours::toQColor(colours::kFrameLight));
        p.drawLine(1, y + 1, width_ - 2, y + 1);
    } else {
        p.setPen(plain);
        p.drawLine(left - 3, y, left - 4 + width_ - 2, y);
    }
}

void DiagramObject::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int percent = canvas_->zoomPercent();
    if (percent != 100) p.scale(percent / 100.0, percent / 100.0);
    paintContent(p);
    if (canvas_->isSelected(this)) {
        // The selection is drawn without the zoom, so its frame keeps its thickness at every
        // scale.
        p.resetTransform();
        paintSelection(p);
    }
}

void DiagramObject::paintSelection(QPainter& p) const {
    // On the screen only: a frame two pixels wide just inside the window; a junction is too
    // small for a frame and is filled instead.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor colour(0, 84, 227);
    if (kind_ == ObjectKind::Line) {
        p.fillRect(rect().adjusted(1, 1, -1, -1), colour);
        return;
    }
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The pen is centred one pixel inside the edge, so its two pixels cover the outermost two of
    // the window.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// ---- mouse ------------------------------------------------------------------------------

QPoint DiagramObject::canvasOffset(QPoint windowPoint) const {
    return canvas_->canvasPoint(windowPoint + pos()) - QPoint(x_, y_);
}

QPoint DiagramObject::insideOffset(QPoint windowPoint) const {
    const QPoint at = canvasOffset(windowPoint);
    // Rounding under zoom can put a point just past the edge, hence the clamp. It needs a width
    // and height of at least 1.
    return {std::clamp(at.x(), 0, width_ - 1), std::clamp(at.y(), 0, height_ - 1)};
}

void DiagramObject::mousePressEvent(QMouseEvent* event) {
    // Positions inside the object are canvas pixels at every zoom.
    const QPoint pos = insideOffset(event->position().toPoint());
    event->accept();
    if (event->button() == Qt::RightButton) {
        notify(WM_OBJ_RCLICK, pos.x(), pos.y());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    raise();
    const bool toggle =
        event->modifiers().testFlag(Qt::ControlModifier) && kind_ == ObjectKind::Entity;
    // A press on one of several selected boxes keeps them all, to be dragged together.
    if (!toggle && canvas_->dragGroup(this).empty()) canvas_->select(this);
    // The handler may rebuild or remove this object before it answers.
    QPointer<DiagramObject> self(this);
    const int consumed = notify(WM_OBJ_CLICK, pos.x(), pos.y());
    // A nonzero answer means that the handler has used the click, so no drag starts. The pointer
    // is tested first because removed_ can be read only while the object exists.
    if (!self || removed_ || consumed != 0) return;
    if (toggle) {
        canvas_->toggleSelected(this);
        return;
    }
    // The offset at which the object was gripped. Drag steps subtract it, so the object keeps its
    // place under the mouse.
    pressX_ = pos.x();
    pressY_ = pos.y();
    canvas_->dragged_ = this;
    throttle_ = 0;
}

void DiagramObject::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (canvas_->dragged_ != this) return;
    const QPoint pos = event->position().toPoint();
    const QPoint at = canvasOffset(pos);
    // The offset is taken from the object's current place, so each step is relative: gripped at
    // 10, with the mouse now at offset 15, the object moves by 5.
    dragStep(at.x(), at.y(), pos + this->pos(), event->modifiers().testFlag(Qt::ControlModifier));
}

void DiagramObject::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && canvas_->dragged_ == this) drop();
}

void DiagramObject::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = insideOffset(event->position().toPoint());
    notify(WM_OBJ_DBLCLK, pos.x(), pos.y());
}

void DiagramObject::dragStep(int px, int py, QPoint viewportMouse, bool ctrl) {
    // After a scroll the following steps skip the edge test, so scrolling does not run away with a
    // quick mouse: a throttle of 3 skips three steps. Away from the edges it is set back to 0 and
    // the next step tests again.
    if (throttle_ > 0) {
        --throttle_;
    } else {
        throttle_ = geometry::dragThrottle(canvas_->objectCount());
        const QSize client = canvas_->viewport()->size();
        using geometry::AutoScroll;
        using geometry::ScrollRequest;
        switch (geometry::autoScrollDirection(viewportMouse.x(), viewportMouse.y(), client.width(),
                                              client.height())) {
        case AutoScroll::Left:
            canvas_->scrollRequest(Qt::Horizontal, ScrollRequest::LineBack);
            break;
        case AutoScroll::Right:
            canvas_->scrollRequest(Qt::Horizontal, ScrollRequest::LineForward);
            break;
        case AutoScroll::Up:
            canvas_->scrollRequest(Qt::Vertical, ScrollRequest::LineBack);
            break;
        case AutoScroll::Down:
            canvas_->scrollRequest(Qt::Vertical, ScrollRequest::LineForward);
            break;
        case AutoScroll::None:
            throttle_ = 0;
            break;
        }
    }
    const std::vector<DiagramObject*> group = canvas_->dragGroup(this);
    if (group.empty()) {
        // With Ctrl a box dragged alone has its junctions placed again; otherwise they stay where
        // they are.
        shiftTo(px - pressX_, py - pressY_, ctrl && kind_ != ObjectKind::Line);
        return;
    }
    // The boxes move together, as far as the area lets the whole group go.
    geometry::Rect bounds = rectOf(this);
    for (const DiagramObject* o : group)
        bounds = geometry::unite(bounds, rectOf(o));
    const geometry::Point p = geometry::dragPosition(bounds, px - pressX_, py - pressY_,
                                                     canvas_->areaWidth(), canvas_->areaHeight());
    // The shift actually allowed is used for the whole group, so the boxes keep their distances:
    // if bounds at x 10 may go only to 0, a request for -30 becomes -10 for each box. The group
    // must not contain this object, which is shifted separately.
    const int dx = p.x - bounds.x, dy = p.y - bounds.y;
    shiftTo(dx, dy, false);
    for (DiagramObject* o : group)
        o->shiftTo(dx, dy, false);
}

void DiagramObject::moveBy(int dx, int dy) {
    shiftTo(dx, dy, false);
    reportPlace();
}

void DiagramObject::shiftTo(int dx, int dy, bool replace) {
    // Erase: the lines as they stand now are repainted away.
    const QRegion before = affectedLines(this, replace);

    const geometry::Point p =
        geometry::dragPosition(rectOf(this), dx, dy, canvas_->areaWidth(), canvas_->areaHeight());
    x_ = p.x;
    y_ = p.y;
    updateCentre();
    // Junctions are placed before routing, since the sides are chosen by their centres.
    if (replace) {
        for (const Connection& c : connections_)
            if (c.other->kind() == ObjectKind::Line)
                static_cast<LineObject*>(c.other)->placeLineObject();
    }
    routeConnections();
    placeWindow();
    // Old and new areas go in one request, so the lines are erased and drawn together.
    canvas_->redrawLines(before + affectedLines(this, replace));
}

void DiagramObject::drop() {
    // Cleared first, so that the handlers called below find no drag in progress. The group is
    // still read from the canvas afterwards.
    canvas_->dragged_ = nullptr;
    const std::vector<DiagramObject*> group = canvas_->dragGroup(this);
    if (group.empty()) {
        reportPlace();
        return;
    }
    // The places of a group are reported as one change.
    notify(WM_GROUP_MOVE, 1, 0);
    reportPlace();
    for (DiagramObject* o : group)
        o->reportPlace();
    notify(WM_GROUP_MOVE, 0, 0);
}

// Runs at the end of a move, not at each drag step, so the handler receives the final place.
void DiagramObject::reportPlace() {
    canvas_->redraw(0);
    notify(WM_OBJ_MOVED, x_, y_);
}

} // namespace zdm
