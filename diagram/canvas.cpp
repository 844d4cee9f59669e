/*
 * Keeps the diagram's boxes, lines and stamps as child widgets of a scrolling viewport and paints
 * the page grid and relationship lines beneath them. Objects sit in objects_, and positions_ maps
 * kind and identifier to an index there; both change together in adopt and takeOut. Geometry is
 * held in unzoomed canvas coordinates: toView and toCanvas convert at the edge, and the scroll
 * offset is subtracted after zooming. Scroll changes update an axis first, then applyScroll moves
 * the widgets by the difference from the offset last applied. Mouse input becomes notifications,
 * selection changes, scrolling or zooming.
 */
#include "zdm/diagram/canvas.h"

#include "text_measures.h"
#include "zdm/diagram/icons.h"

#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/diagram/zoom.h"
#include "zdm/ui/colours.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace zdm {

using geometry::ScrollRequest;

Canvas::Canvas(QWidget* parent, NotificationHandler* handler, int x, int y, int width, int height,
               int areaWidth, int areaHeight, const QColor& background)
    : QAbstractScrollArea(parent), handler_(handler), areaWidth_(areaWidth),
      areaHeight_(areaHeight), createdWidth_(width), createdHeight_(height),
      background_(background), text_measures_(std::make_unique<TextMeasures>()),
      icons_(std::make_unique<DiagramIcons>()) {
    setObjectName(QStringLiteral("cPanxl"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills its whole clip with the background, so Qt need not erase the viewport
    // first. A paint path that left pixels untouched would show stale content under this
    // attribute.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(x, y, width, height);

    // The ranges are fixed here, from the size at creation.
    horizontal_.maximum = geometry::scrollMaximum(areaWidth_, width);
    vertical_.maximum = geometry::scrollMaximum(areaHeight_, height);
    for (auto [bar, axis] : {std::pair{horizontalScrollBar(), &horizontal_},
                             std::pair{verticalScrollBar(), &vertical_}}) {
        // Bar values count scroll steps of geometry::kScrollUnit pixels, not pixels; setZoom shows
        // the conversion. A single step of 1 therefore moves the view one unit.
        bar->setRange(0, axis->maximum);
        bar->setSingleStep(1);
        bar->setPageStep(geometry::kPageScroll);
        const Qt::Orientation o = bar->orientation();
        // User actions on the bar arrive here before its value changes, which gives onScrollAction
        // the chance to replace the slider position that Qt proposes.
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, o](int action) { onScrollAction(o, action); });
        // Carries a value change made by the bar over to the axis and then to the widgets. Code
        // that has already set the axis gets no second scroll, because the equal value returns
        // early. The captured pointer refers to a member, so it lives as long as the canvas.
        connect(bar, &QScrollBar::valueChanged, this, [this, axis = axis](int value) {
            if (value == axis->position) return;
            axis->position = value;
            applyScroll();
        });
    }
    resetScroll();
}

Canvas::~Canvas() {
    // The objects go first, while the canvas is whole; none of them reroutes on the way.
    destroying_ = true;
    // The search goes through the viewport's children rather than objects_, so it also finds
    // objects taken out by removeObject whose deferred deletion has not run yet.
    const auto children = viewport()->findChildren<DiagramObject*>(Qt::FindDirectChildrenOnly);
    for (DiagramObject* o : children)
        o->dropConnections();
    // Both containers are emptied before the deletes, so a lookup made while an object is being
    // destroyed finds nothing instead of a dangling pointer.
    objects_.clear();
    positions_.clear();
    qDeleteAll(children);
}

int Canvas::notify(Message message, ObjectKind kind, int id, int x, int y) {
    return handler_ ? handler_->notify(message, kind, id, x, y) : 0;
}

// ---- objects ----------------------------------------------------------------------------

bool Canvas::roomForObject() const {
    return objectCount() < kMaxObjects;
}

void Canvas::adopt(DiagramObject* object) {
    // The index is recorded before the push, when objectCount() still equals the slot the object
    // is about to take. Reversing the two lines would store an index one too high.
    positions_[key(object->kind(), object->identifier())] = objectCount();
    objects_.push_back(object);
}

// Removes in constant time by moving the last object into the gap. With five objects, taking out
// index 1 moves the one at 4 to 1 and rewrites its entry in positions_; taking out index 4 leaves
// nothing to rewrite, since the index then equals the new count. The order of objects_ is
// therefore not the order of creation.
void Canvas::takeOut(int index) {
    positions_.erase(key(objects_[index]->kind(), objects_[index]->identifier()));
    objects_[index] = objects_.back();
    objects_.pop_back();
    if (index < objectCount())
        positions_[key(objects_[index]->kind(), objects_[index]->identifier())] = index;
}

void Canvas::forget(DiagramObject* object) {
    const auto it = positions_.find(key(object->kind(), object->identifier()));
    // A removed object's widget outlives its entry, and a new object may have taken the same kind
    // and identifier meanwhile. Comparing the pointer keeps the newcomer's entry intact.
    if (it != positions_.end() && objects_[it->second] == object) takeOut(it->second);
}

bool Canvas::addEntityBox(int id, int x, int y, const QColor& fill, bool cornerMark) {
    // Kind and identifier stay unique in the list, so every operation finds one object.
    if (!roomForObject() || findEntityBox(id)) return false;
    adopt(new EntityBox(this, id, x, y, fill, cornerMark));
    return true;
}

bool Canvas::addLineObject(int id, int x, int y, int parentId, int childId) {
    // True means the line object was added, even if an end was not found and it stays unconnected.
    // Both boxes must therefore be on the canvas before the line that joins them.
    if (!roomForObject() || findLineObject(id)) return false;
    auto* line = new LineObject(this, id, x, y);
    adopt(line);
    EntityBox* parent = findEntityBox(parentId);
    EntityBox* child = findEntityBox(childId);
    // connectLine runs whenever both ends exist, whatever the coordinates. The pair -1, -1 means
    // the caller has no position to give, so the line places itself, which it can do only once it
    // is connected.
    if (parent && child && line->connectLine(parent, child) && x == -1 && y == -1)
        line->placeLineObject();
    return true;
}

// Null means the canvas is full or the identifier is taken. The returned pointer is for further
// setup only: the canvas keeps the object and deletes it in removeObject or in its destructor.
StampBox* Canvas::addStampBox(int id, int x, int y, const QColor& fill, const QFont& font) {
    if (!roomForObject() || findStampBox(id)) return nullptr;
    auto* stamp = new StampBox(this, id, x, y, fill, font);
    adopt(stamp);
    return stamp;
}

// A missing object gives null and, when index is given, -1. The typed finders below cast without a
// check, relying on the kind being part of the key under which adopt filed the object.
DiagramObject* Canvas::findObject(ObjectKind kind, int id, int* index) const {
    const auto it = positions_.find(key(kind, id));
    if (index) *index = it == positions_.end() ? -1 : it->second;
    return it == positions_.end() ? nullptr : objects_[it->second];
}

EntityBox* Canvas::findEntityBox(int id) const {
    return static_cast<EntityBox*>(findObject(ObjectKind::Entity, id));
}

LineObject* Canvas::findLineObject(int id) const {
    return static_cast<LineObject*>(findObject(ObjectKind::Line, id));
}

StampBox* Canvas::findStampBox(int id) const {
    return static_cast<StampBox*>(findObject(ObjectKind::Stamp, id));
}

int Canvas::addSection(int id, SectionKind kind, int capacity, int format, const QFont& font,
                       const QColor& textColour) {
    EntityBox* box = findEntityBox(id);
    return box ? box->addSection(kind, capacity, format, font, textColour) : kNoSection;
}

// Here and in the box methods that follow, the result tells only whether the box exists; it does
// not report whether the section number was accepted. Nothing is laid out here either:
// layoutObject is the separate step for that.
bool Canvas::addTitleText(int id, int section, const QString& text) {
    EntityBox* box = findEntityBox(id);
    if (box) box->addTitleLine(section, text);
    return box != nullptr;
}

bool Canvas::addBoxRow(int id, int section, const QString& text, const QColor& colour,
                       RowIcon icon) {
    EntityBox* box = findEntityBox(id);
    if (box) box->addRow(section, text, colour, icon);
    return box != nullptr;
}

bool Canvas::setParagraph(int id, int section, const QString& text) {
    EntityBox* box = findEntityBox(id);
    if (box) box->setParagraph(section, text);
    return box != nullptr;
}

bool Canvas::layoutObject(int id) {
    EntityBox* box = findEntityBox(id);
    if (box) box->relayout();
    return box != nullptr;
}

bool Canvas::clearSections(int id) {
    EntityBox* box = findEntityBox(id);
    if (box) box->clearSections();
    return box != nullptr;
}

// Unlinks the object from its neighbours, the drag, the selection and the lists at once, while the
// widget stays alive, hidden and marked removed_, until deleteLater takes effect. Code that walks
// the viewport's children must check removed_; code that walks objects_ no longer meets the
// object.
bool Canvas::removeObject(ObjectKind kind, int id) {
    int index = -1;
    DiagramObject* o = findObject(kind, id, &index);
    if (!o) return false;
    // The other ends let go now; the widget itself goes when control returns to the event
    // loop, since a notification handler may remove the very object that is calling it.
    for (const Connection& c : o->connections())
        c.other->detach(o);
    o->dropConnections();
    o->removed_ = true;
    if (dragged_ == o) dragged_ = nullptr;
    // Comes before takeOut because clearSelection looks the object up again to repaint it. When
    // the removed box is the one the selection stands on, the whole group is deselected; when it
    // is only a member of group_, the next line drops just that member.
    if (selectedKind_ == kind && selectedId_ == id) clearSelection();
    if (kind == ObjectKind::Entity) std::erase(group_, id);
    takeOut(index);
    o->hide();
    o->deleteLater();
    redraw(1);
    return true;
}

// ---- scrolling --------------------------------------------------------------------------

void Canvas::applyScroll() {
    const int sx = scrollX(), sy = scrollY();
    const int dx = appliedX_ - sx, dy = appliedY_ - sy;
    appliedX_ = sx;
    appliedY_ = sy;
    // Every object window stands at its view position less the offsets, so one scroll of
    // the window moves them all (and repaints what it uncovers) far faster than a move each.
    if (dx == 0 && dy == 0) return;
    // The widgets move against the scroll: going from offset 0 to 30 gives dx = 0 - 30 = -30,
    // which shifts them 30 pixels to the left.
    if (viewport()->isVisible())
        viewport()->scroll(dx, dy);
    else // a hidden window does not scroll its children
        placeObjectWindows();
}

void Canvas::placeObjectWindows() {
    for (DiagramObject* o : objects_)
        o->placeWindow();
}

bool Canvas::scrollLines(Qt::Orientation orientation, int lines) {
    if (lines == 0) return false;
    // A request expressed as an absolute thumb position, clamped first: at position 2, scrolling
    // by -3 lines asks for 0, not -1.
    const geometry::ScrollAxis& axis = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    return scrollRequest(orientation, ScrollRequest::Thumb,
                         std::clamp(axis.position + lines, 0, axis.maximum));
}

bool Canvas::scrollRequest(Qt::Orientation orientation, ScrollRequest request, int thumb) {
    geometry::ScrollAxis& axis = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    if (!geometry::applyScrollRequest(axis, request, thumb)) return false;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The axis already holds the new position and applyScroll is called directly below, so the bar
    // only has to follow without signalling.
    const QSignalBlocker block(bar);
    bar->setValue(axis.position);
    applyScroll();
    return true;
}

void Canvas::onScrollAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    ScrollRequest request = ScrollRequest::Other;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        request = ScrollRequest::LineBack;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        request = ScrollRequest::LineForward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        request = ScrollRequest::PageBack;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        request = ScrollRequest::PageForward;
        break;
    case QAbstractSlider::SliderMove:
        request = ScrollRequest::Thumb;
        break;
    default:
        break;
    }
    // The slider has moved by its own rule already; the position is decided here, and the
    // value change that follows moves the objects.
    geometry::ScrollAxis axis = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    // The axis is a copy, so the member still holds the old position when the bar's value changes,
    // and the valueChanged handler sees a difference and scrolls. Updating the member here would
    // make that handler return early and leave the objects where they were. A refused request puts
    // the slider back to the bar's current value.
    if (geometry::applyScrollRequest(axis, request, bar->sliderPosition()))
        bar->setSliderPosition(axis.position);
    else
        bar->setSliderPosition(bar->value());
}

bool Canvas::scrollToObject(int id) {
    // Only entity boxes can be scrolled to. The canvas position is zoomed first, because scroll
    // positions are measured in view pixels.
    DiagramObject* o = findEntityBox(id);
    if (!o) return false;
    setScrollPositions(
        geometry::scrollPositionFor(zoom::toView(o->canvasX(), zoom_), horizontal_.maximum),
        geometry::scrollPositionFor(zoom::toView(o->canvasY(), zoom_), vertical_.maximum));
    applyScroll();
    return true;
}

void Canvas::resetScroll() {
    setScrollPositions(0, 0);
    applyScroll();
}

// Clamps against the current maxima, so after a zoom or area change updateScrollRanges must run
// first. It moves no widgets and silences the bars: the caller has to follow with applyScroll or
// placeObjectWindows.
void Canvas::setScrollPositions(int x, int y) {
    horizontal_.position = std::clamp(x, 0, horizontal_.maximum);
    vertical_.position = std::clamp(y, 0, vertical_.maximum);
    const QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
    horizontalScrollBar()->setValue(horizontal_.position);
    verticalScrollBar()->setValue(vertical_.position);
}

void Canvas::setAreaSize(int width, int height) {
    if (width == areaWidth_ && height == areaHeight_) return;
    areaWidth_ = width;
    areaHeight_ = height;
    updateScrollRanges();
    // Passing the old positions back in clamps them to the new maxima, so a shrunken area pulls
    // the view back inside it.
    setScrollPositions(horizontal_.position, vertical_.position);
    applyScroll();
    viewport()->update(); // the page grid reaches as far as the area
}

void Canvas::updateScrollRanges() {
    // The ranges follow the size at creation; the zoom scales the area they cover.
    horizontal_.maximum = geometry::scrollMaximum(zoom::toView(areaWidth_, zoom_), createdWidth_);
    vertical_.maximum = geometry::scrollMaximum(zoom::toView(areaHeight_, zoom_), createdHeight_);
    // Narrowing a range can make a bar change its own value. With signals blocked, the axis
    // position stays as it was until the caller settles it through setScrollPositions.
    const QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
    horizontalScrollBar()->setRange(0, horizontal_.maximum);
    verticalScrollBar()->setRange(0, vertical_.maximum);
}

// ---- zoom -------------------------------------------------------------------------------

QPoint Canvas::canvasPoint(QPoint p) const {
    // The scroll offset is in zoomed pixels, so it is added before the zoom is undone. At 200
    // percent, scrolled by 50, view x 30 is canvas x (30 + 50) / 2 = 40.
    return {zoom::toCanvas(p.x() + scrollX(), zoom_), zoom::toCanvas(p.y() + scrollY(), zoom_)};
}

QRect Canvas::viewRect(const QRect& r) const {
    // Both edges map, so neighbouring rectangles stay neighbours at every zoom.
    const int left = zoom::toView(r.x(), zoom_), top = zoom::toView(r.y(), zoom_);
    return QRect(left - scrollX(), top - scrollY(), zoom::toView(r.x() + r.width(), zoom_) - left,
                 zoom::toView(r.y() + r.height(), zoom_) - top);
}

// childAt returns the innermost widget under the point, so the search climbs through the parents
// until it meets a diagram object. An object already marked removed_ counts as empty canvas.
DiagramObject* Canvas::objectAt(QPoint p) const {
    for (QWidget* w = viewport()->childAt(p); w; w = w->parentWidget())
        if (auto* o = qobject_cast<DiagramObject*>(w)) return o->removed_ ? nullptr : o;
    return nullptr;
}

void Canvas::setZoom(int percent) {
    setZoom(percent, viewport()->rect().center());
}

void Canvas::setZoom(int percent, QPoint anchor) {
    // Clamping before the comparison means a request beyond the limit, made at the limit, ends
    // here without a repaint or a signal.
    percent = zoom::clampPercent(percent);
    if (percent == zoom_) return;
    // Zooming in and out about one place comes back to the same view: the scroll steps
    // round each zoom's place, so the canvas point of the first zoom is kept for the next
    // ones, unless the view moved in between.
    const QPoint scrolled(horizontal_.position, vertical_.position);
    // The stored canvas point is taken anew when the anchor moved or the positions differ from
    // those the last zoom left behind, which is how a scroll in between is noticed.
    if (anchor != anchorView_ || scrolled != anchorScroll_)
        anchorCanvas_ = QPoint(zoom::toCanvas(anchor.x() + scrollX(), zoom_),
                               zoom::toCanvas(anchor.y() + scrollY(), zoom_));
    const int ax = anchorCanvas_.x(), ay = anchorCanvas_.y();
    zoom_ = percent;
    updateScrollRanges();
    const int unit = geometry::kScrollUnit;
    // Finds the scroll step that puts the anchored canvas point back under the anchor, rounded to
    // the nearest step. If the unit were 10, a point now at 437 with the anchor at 200 would need
    // an offset of 237, and (237 + 5) / 10 gives step 24. Negative results are clamped to 0.
    setScrollPositions((zoom::toView(ax, zoom_) - anchor.x() + unit / 2) / unit,
                       (zoom::toView(ay, zoom_) - anchor.y() + unit / 2) / unit);
    anchorView_ = anchor;
    anchorScroll_ = QPoint(horizontal_.position, vertical_.position);
    // A zoom changes the distances between objects, so one common shift cannot place them and each
    // window is placed anew. Recording the offsets as applied keeps the next applyScroll from
    // shifting them a second time.
    appliedX_ = scrollX();
    appliedY_ = scrollY();
    placeObjectWindows();
    viewport()->update();
    emit zoomChanged(zoom_);
}

void Canvas::fitToWindow() {
    const QRect used = usedArea();
    if (used.isEmpty()) return;
    // A scroll step of margin on each side, so the scroll position can reach the corner.
    const int margin = 2 * geometry::kScrollUnit;
    const QSize view = viewport()->size();
    setZoom(
        zoom::fitting(used.width(), used.height(), view.width() - margin, view.height() - margin));
    // The division rounds down, so the view starts at or just before the corner of the used area
    // and the remainder comes out of the margin. This runs even when setZoom returned early
    // because the percentage was unchanged.
    setScrollPositions(zoom::toView(used.x(), zoom_) / geometry::kScrollUnit,
                       zoom::toView(used.y(), zoom_) / geometry::kScrollUnit);
    applyScroll();
}

// ---- selection --------------------------------------------------------------------------

void Canvas::repaintObject(ObjectKind kind, int id) {
    DiagramObject* o = findObject(kind, id);
    if (!o) return;
    o->update();
    // A line's paths are painted on the viewport, outside the line object's own widget, so
    // updating the widget alone would leave them in the old colour.
    if (kind == ObjectKind::Line) redrawLines(static_cast<LineObject*>(o)->linesRegion());
}

void Canvas::select(DiagramObject* object) {
    if (!object || object->kind() == ObjectKind::Stamp) {
        clearSelection();
        return;
    }
    // Selecting what is already the sole selection emits nothing. With a group present the call
    // goes on and reduces the selection to this object. Replacing a selection emits
    // selectionChanged twice, first from clearSelection with nothing selected.
    if (object->kind() == selectedKind_ && object->identifier() == selectedId_ && group_.empty())
        return;
    clearSelection();
    selectedKind_ = object->kind();
    selectedId_ = object->identifier();
    repaintObject(selectedKind_, selectedId_);
    emit selectionChanged();
}

void Canvas::clearSelection() {
    // group_ is emptied before its boxes are repainted. It holds members only while selectedKind_
    // is Entity, so the early return below never leaves a group behind.
    for (int id : std::exchange(group_, {}))
        repaintObject(ObjectKind::Entity, id);
    if (selectedKind_ == ObjectKind::None) return;
    const ObjectKind kind = selectedKind_;
    selectedKind_ = ObjectKind::None;
    repaintObject(kind, selectedId_);
    selectedId_ = 0;
    emit selectionChanged();
}

DiagramObject* Canvas::selectedObject() const {
    return selectedKind_ == ObjectKind::None ? nullptr : findObject(selectedKind_, selectedId_);
}

// Only entity boxes form a group; another kind of object, or a selected line, falls back to
// select(). With box 3 selected and 5 and 8 in group_, toggling 3 makes 5 the main box and leaves
// {8}; toggling 8 then empties the group, and toggling 5 clears the selection.
void Canvas::toggleSelected(DiagramObject* object) {
    if (!object || object->kind() != ObjectKind::Entity ||
        (selectedKind_ != ObjectKind::Entity && selectedKind_ != ObjectKind::None)) {
        select(object);
        return;
    }
    const int id = object->identifier();
    if (selectedKind_ == ObjectKind::None) {
        select(object);
    } else if (id == selectedId_) {
        // The next box of the group becomes the one the selection stands on.
        selectedKind_ = group_.empty() ? ObjectKind::None : ObjectKind::Entity;
        selectedId_ = group_.empty() ? 0 : group_.front();
        if (!group_.empty()) group_.erase(group_.begin());
    } else if (auto found = std::find(group_.begin(), group_.end(), id); found != group_.end()) {
        group_.erase(found);
    } else {
        group_.push_back(id);
    }
    repaintObject(ObjectKind::Entity, id);
    emit selectionChanged();
}

void Canvas::selectEntities(const std::vector<int>& ids) {
    clearSelection();
    // The first identifier found becomes the main box and later ones join group_; unknown and
    // repeated ones are skipped. The list 4, 9, 4, 9 gives main box 4 and group {9}, so callers
    // may pass overlapping lists.
    for (int id : ids) {
        if (!findEntityBox(id)) continue;
        if (selectedKind_ == ObjectKind::None) {
            selectedKind_ = ObjectKind::Entity;
            selectedId_ = id;
        } else if (id != selectedId_ &&
                   std::find(group_.begin(), group_.end(), id) == group_.end()) {
            group_.push_back(id);
        }
        repaintObject(ObjectKind::Entity, id);
    }
    emit selectionChanged();
}

// Identifiers come in the order of objects_, not the order of selection, so the first one need not
// be the main box.
std::vector<int> Canvas::selectedEntities() const {
    std::vector<int> ids;
    for (const DiagramObject* o : objects_)
        if (o->kind() == ObjectKind::Entity && isSelected(o)) ids.push_back(o->identifier());
    return ids;
}

bool Canvas::isSelected(const DiagramObject* object) const {
    if (!object) return false;
    if (object->kind() == selectedKind_ && object->identifier() == selectedId_) return true;
    return object->kind() == ObjectKind::Entity &&
           std::find(group_.begin(), group_.end(), object->identifier()) != group_.end();
}

// Lists the boxes that accompany a dragged one, without that box itself. It is empty for a single
// selection or when the dragged box is outside the group, so such a box moves alone. The lookups
// cannot give null, as the identifiers were just read from objects_.
std::vector<DiagramObject*> Canvas::dragGroup(const DiagramObject* object) const {
    std::vector<DiagramObject*> group;
    if (group_.empty() || object->kind() != ObjectKind::Entity || !isSelected(object)) return group;
    for (int id : selectedEntities())
        if (id != object->identifier()) group.push_back(findEntityBox(id));
    return group;
}

// ---- painting ---------------------------------------------------------------------------

void Canvas::redraw(int) {
    // Lines are painted in the paint handler; every mode asks for a repaint of the window.
    viewport()->update();
}

void Canvas::setNotation(geometry::Notation notation) {
    if (notation == notation_) return;
    notation_ = notation;
    restyleLines();
}

void Canvas::setLineStyle(geometry::LineStyle style) {
    if (style == line_style_) return;
    line_style_ = style;
    restyleLines();
}

void Canvas::restyleLines() {
    for (DiagramObject* o : objects_)
        if (o->kind() == ObjectKind::Line) static_cast<LineObject*>(o)->linesChanged();
    // Each line is told of the change before the repaint is requested, so the repaint draws from
    // updated lines.
    redraw(1);
}

// Takes a region in canvas coordinates and repaints where it lies in the view, so moved or
// recoloured lines do not cost a full repaint. At actual size a plain shift is exact and needs no
// widening.
void Canvas::redrawLines(const QRegion& canvasArea) {
    if (canvasArea.isEmpty()) return;
    if (zoom_ == zoom::kActualSize) {
        viewport()->update(canvasArea.translated(-scrollX(), -scrollY()));
        return;
    }
    QRegion view;
    for (const QRect& r : canvasArea)
        view += viewRect(r).adjusted(-2, -2, 2, 2); // rounding and the selection's wider pen
    viewport()->update(view);
}

void Canvas::invalidateVisibleObjects() {
    // One repaint of the window area the visible objects cover repaints them all (they are
    // not opaque, so the canvas paints under them first): far cheaper for the toolkit than a
    // repaint request per object when thousands of windows stand on the canvas.
    QRect covered;
    for (const DiagramObject* o : objects_)
        if (o->isVisibleOnCanvas()) covered |= o->geometry();
    covered &= viewport()->rect();
    if (!covered.isEmpty()) viewport()->update(covered);
}

void Canvas::setBackground(const QColor& colour) {
    background_ = colour;
    redraw(1);
}

void Canvas::setPageSize(int width, int height) {
    pageWidth_ = width;
    pageHeight_ = height;
    redraw(1);
}

namespace {

QPen linePen(const QColor& colour, int width, bool hairline) {
    QPen pen(colour, width);
    // A cosmetic pen keeps its width in device pixels whatever the painter's scale; without it a
    // 1-pixel line would thicken or fade with the zoom.
    pen.setCosmetic(hairline);
    return pen;
}

// The colour of the selected object's frame and lines.
QColor selectionColour() {
    return QColor(0, 84, 227);
}

} // namespace

// The pair ox, oy is the canvas point at the painter's origin: with ox at 700, a page border at
// 760 is drawn at 60. Lines are cut to both the clip and the area, so no grid appears beyond the
// area's edge.
void Canvas::drawGrid(QPainter& p, int ox, int oy, const QRect& clip) const {
    p.setPen(QPen(colours::toQColor(colours::kGrid), 1));
    for (int x : geometry::gridLines(pageWidth_, areaWidth_))
        if (x - ox >= clip.left() && x - ox <= clip.right())
            p.drawLine(x - ox, std::max(-oy, clip.top()), x - ox,
                       std::min(areaHeight_ - oy, clip.bottom()));
    for (int y : geometry::gridLines(pageHeight_, areaHeight_))
        if (y - oy >= clip.top() && y - oy <= clip.bottom())
            p.drawLine(std::max(-ox, clip.left()), y - oy, std::min(areaWidth_ - ox, clip.right()),
                       y - oy);
}

// Works in view pixels and must run before the painter is scaled. Borders go through toView, the
// same mapping viewRect uses for edges, so both round alike.
void Canvas::drawZoomedGrid(QPainter& p, const QRect& clip) const {
    p.setPen(QPen(colours::toQColor(colours::kGrid), 1));
    const int sx = scrollX(), sy = scrollY();
    const int right = zoom::toView(areaWidth_, zoom_) - sx;
    const int bottom = zoom::toView(areaHeight_, zoom_) - sy;
    for (int x : geometry::gridLines(pageWidth_, areaWidth_)) {
        const int vx = zoom::toView(x, zoom_) - sx;
        if (vx >= clip.left() && vx <= clip.right())
            p.drawLine(vx, std::max(-sy, clip.top()), vx, std::min(bottom, clip.bottom()));
    }
    for (int y : geometry::gridLines(pageHeight_, areaHeight_)) {
        const int vy = zoom::toView(y, zoom_) - sy;
        if (vy >= clip.top() && vy <= clip.bottom())
            p.drawLine(std::max(-sx, clip.left()), vy, std::min(right, clip.right()), vy);
    }
}

// Two calling conventions meet here. At actual size the clip is in painter pixels and ox, oy
// shifts it into canvas coordinates, where linesBounds is measured; when zoomed, the painter
// itself maps canvas coordinates, so the offsets are 0 and the clip is already in canvas
// coordinates.
void Canvas::drawAllLines(QPainter& p, int ox, int oy, const QRect& clip, bool hairline) const {
    // Only lines that reach into the painted area are drawn, all in one pen.
    const QRect area = clip.translated(ox, oy);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(linePen(colours::toQColor(colours::kLines), 1, hairline));
    for (const DiagramObject* o : objects_) {
        if (o->kind() != ObjectKind::Line) continue;
        const auto* line = static_cast<const LineObject*>(o);
        if (line->linesBounds().intersects(area)) line->drawPaths(p, ox, oy, background_);
    }
    p.restore();
}

// Expects a painter already mapped to canvas coordinates, and runs after drawAllLines so that the
// wider pen covers the ordinary one. renderDiagram does not call it, so rendered output shows no
// highlighted lines.
void Canvas::drawSelectedLines(QPainter& p) const {
    const DiagramObject* o = selectedObject();
    if (!o || o->kind() != ObjectKind::Line) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(linePen(selectionColour(), 2, true));
    static_cast<const LineObject*>(o)->drawPaths(p, 0, 0, background_);
    p.restore();
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect clip = event->rect();
    p.fillRect(clip, background_);
    if (zoom_ == zoom::kActualSize) {
        drawGrid(p, scrollX(), scrollY(), clip);
        drawAllLines(p, scrollX(), scrollY(), clip);
        // Moves the painter to canvas coordinates for drawSelectedLines; the two calls before it
        // take the offsets as arguments and need the untranslated painter.
        p.translate(-scrollX(), -scrollY());
    } else {
        // Painted in canvas coordinates through the zoom; the pens stay one pixel wide.
        // The grid lines stand exactly where the zoom puts the canvas pixels of the page
        // borders; the lines are painted in canvas coordinates through the zoom, shifted by
        // half a pixel so that a point falls on the pixel the zoom rounds it to.
        drawZoomedGrid(p, clip);
        const QPoint from = canvasPoint(clip.topLeft()), to = canvasPoint(clip.bottomRight());
        // Widened by one canvas unit on each side, since rounding in canvasPoint could otherwise
        // drop a line that just touches the clip.
        const QRect area = QRect(from, to).adjusted(-1, -1, 1, 1);
        // Qt applies the later transformation to a point first, so points are scaled and then
        // shifted. At 50 percent, scrolled by 20, canvas x 100 becomes 50 + 0.5 - 20 = 30.5, which
        // falls on pixel 30.
        p.translate(0.5 - scrollX(), 0.5 - scrollY());
        p.scale(zoom_ / 100.0, zoom_ / 100.0);
        drawAllLines(p, 0, 0, area, true);
    }
    drawSelectedLines(p);
}

// Draws an area given in canvas coordinates at actual size, whatever the zoom and scroll position,
// with the area's corner at the painter's origin. Objects paint themselves after the lines, as on
// the screen.
void Canvas::renderDiagram(QPainter& p, const QRect& area, bool withGrid) const {
    p.save();
    const QRect clip(0, 0, area.width(), area.height());
    p.setClipRect(clip);
    p.fillRect(clip, background_);
    if (withGrid) drawGrid(p, area.x(), area.y(), clip);
    drawAllLines(p, area.x(), area.y(), clip);
    // Objects in their stacking order on the screen.
    for (QObject* child : viewport()->children()) {
        auto* o = qobject_cast<DiagramObject*>(child);
        // Removed objects remain children of the viewport until their deferred deletion, so they
        // are skipped here, as are children of other types such as the rubber band.
        if (!o || o->removed_ || !o->canvasRect().intersects(area)) continue;
        p.save();
        p.translate(o->canvasX() - area.x(), o->canvasY() - area.y());
        // Keeps each object inside its own rectangle, as its window would; intersecting rather
        // than replacing the clip also keeps it inside the rendered area.
        p.setClipRect(0, 0, o->objectWidth(), o->objectHeight(), Qt::IntersectClip);
        o->paintContent(p);
        p.restore();
    }
    p.restore();
}

// A line object's rectangle does not cover its paths, so the bounds of the paths are joined in. An
// empty canvas gives an empty rectangle, which fitToWindow treats as nothing to do.
QRect Canvas::usedArea() const {
    QRect used;
    for (const DiagramObject* o : objects_) {
        used |= o->canvasRect();
        if (o->kind() == ObjectKind::Line) used |= static_cast<const LineObject*>(o)->linesBounds();
    }
    return used;
}

// ---- mouse ------------------------------------------------------------------------------

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = canvasPoint(event->position().toPoint());
    const int x = at.x(), y = at.y();
    // The state of Ctrl is remembered at the press and decides at the release whether the band
    // adds to the selection, even if the key was let go meanwhile.
    bandAdds_ = event->modifiers().testFlag(Qt::ControlModifier);
    // Comes before the notification, so the handler already sees an empty selection. A right press
    // leaves the selection alone.
    if (event->button() == Qt::LeftButton && !bandAdds_) clearSelection();
    if (event->button() == Qt::LeftButton) {
        notify(WM_CANVAS_LCLICK, ObjectKind::None, 0, x, y);
        // A drag from here draws a rubber band.
        bandOrigin_ = event->position().toPoint();
        if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
        // The band gets its starting point but is not shown; the first move with the left button
        // down shows it. Its visibility is how the release tells a drag from a plain click.
        band_->setGeometry(QRect(bandOrigin_, QSize()));
    } else if (event->button() == Qt::RightButton)
        notify(WM_CANVAS_RCLICK, ObjectKind::None, 0, x, y);
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!band_ || !(event->buttons() & Qt::LeftButton)) return;
    // Normalizing lets the band be drawn up or left of its origin, where the width or height would
    // be negative.
    band_->setGeometry(QRect(bandOrigin_, event->position().toPoint()).normalized());
    band_->show();
    band_->raise();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!band_ || event->button() != Qt::LeftButton || !band_->isVisible()) return;
    band_->hide();
    const QRect view = band_->geometry();
    // The band is measured in view pixels and converted to canvas coordinates to match canvasRect.
    // Touching a box is enough; it need not lie wholly inside.
    const QRect area(canvasPoint(view.topLeft()), canvasPoint(view.bottomRight()));
    // The current boxes are copied before selectEntities clears the selection. A box both selected
    // and touched appears twice, which that method tolerates.
    std::vector<int> ids = bandAdds_ ? selectedEntities() : std::vector<int>{};
    for (const DiagramObject* o : objects_)
        if (o->kind() == ObjectKind::Entity && o->canvasRect().intersects(area))
            ids.push_back(o->identifier());
    selectEntities(ids);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The background knows no double click: a quick second press is a press of its own.
    mousePressEvent(event);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    // One notch is 120; it zooms one step with Ctrl, else scrolls three lines, sideways with
    // Shift (or when the wheel itself turns sideways).
    const QPoint delta = event->angleDelta();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier) || delta.y() == 0;
    // Fine-grained wheels send fractions of a notch, so the rest is carried over: three events of
    // 50 add up to 150, giving one notch and a rest of 30. Division and remainder keep the sign,
    // so -150 gives -1 and -30.
    wheelRest_ += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = wheelRest_ / 120;
    wheelRest_ %= 120;
    event->accept();
    if (notches == 0) return;
    if (ctrl) {
        int percent = zoom_;
        for (int i = 0; i < std::abs(notches); ++i)
            percent = notches > 0 ? zoom::stepIn(percent) : zoom::stepOut(percent);
        setZoom(percent, event->position().toPoint());
        return;
    }
    // A positive delta scrolls back towards the start, hence the minus sign: one notch of 120 asks
    // for -3 lines.
    scrollLines(sideways ? Qt::Horizontal : Qt::Vertical, -3 * notches);
}

// Collects the canvas rectangles of the other objects, whatever their kind. The result refers to a
// buffer that the next call overwrites, so a caller that needs it longer must copy it.
const std::vector<geometry::Rect>& Canvas::rectsBesides(const DiagramObject* object) {
    rects_besides_.clear();
    for (const DiagramObject* o : objects_)
        if (o != object)
            rects_besides_.push_back(
                {o->canvasX(), o->canvasY(), o->objectWidth(), o->objectHeight()});
    return rects_besides_;
}

} // namespace zdm
