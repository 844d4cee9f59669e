#include "zdm/diagram/canvas.h"

#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/ui/colours.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace zdm {

using geometry::ScrollRequest;

Canvas::Canvas(QWidget* parent, NotificationHandler* handler, int x, int y, int width, int height,
               int areaWidth, int areaHeight, const QColor& background)
    : QAbstractScrollArea(parent), handler_(handler), areaWidth_(areaWidth),
      areaHeight_(areaHeight), createdWidth_(width), createdHeight_(height),
      background_(background) {
    setObjectName(QStringLiteral("cPanxl"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(x, y, width, height);

    // The ranges are fixed here, from the size at creation.
    horizontal_.maximum = geometry::scrollMaximum(areaWidth_, width);
    vertical_.maximum = geometry::scrollMaximum(areaHeight_, height);
    for (auto [bar, axis] : {std::pair{horizontalScrollBar(), &horizontal_},
                             std::pair{verticalScrollBar(), &vertical_}}) {
        bar->setRange(0, axis->maximum);
        bar->setSingleStep(1);
        bar->setPageStep(geometry::kPageScroll);
        const Qt::Orientation o = bar->orientation();
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, o](int action) { onScrollAction(o, action); });
        connect(bar, &QScrollBar::valueChanged, this, [this, axis](int value) {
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
    const auto children = viewport()->findChildren<DiagramObject*>(Qt::FindDirectChildrenOnly);
    for (DiagramObject* o : children)
        o->dropConnections();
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
    positions_[key(object->kind(), object->identifier())] = objectCount();
    objects_.push_back(object);
}

void Canvas::takeOut(int index) {
    positions_.erase(key(objects_[index]->kind(), objects_[index]->identifier()));
    objects_[index] = objects_.back();
    objects_.pop_back();
    if (index < objectCount())
        positions_[key(objects_[index]->kind(), objects_[index]->identifier())] = index;
}

void Canvas::forget(DiagramObject* object) {
    const auto it = positions_.find(key(object->kind(), object->identifier()));
    if (it != positions_.end() && objects_[it->second] == object) takeOut(it->second);
}

bool Canvas::addEntityBox(int id, int x, int y, const QColor& fill, bool cornerMark) {
    // Kind and identifier stay unique in the list, so every operation finds one object.
    if (!roomForObject() || findEntityBox(id)) return false;
    adopt(new EntityBox(this, id, x, y, fill, cornerMark));
    return true;
}

bool Canvas::addLineObject(int id, int x, int y, int parentId, int childId) {
    if (!roomForObject() || findLineObject(id)) return false;
    auto* line = new LineObject(this, id, x, y);
    adopt(line);
    EntityBox* parent = findEntityBox(parentId);
    EntityBox* child = findEntityBox(childId);
    if (parent && child && line->connectLine(parent, child) && x == -1 && y == -1)
        line->placeLineObject();
    return true;
}

StampBox* Canvas::addStampBox(int id, int x, int y, const QColor& fill, const QFont& font) {
    if (!roomForObject() || findStampBox(id)) return nullptr;
    auto* stamp = new StampBox(this, id, x, y, fill, font);
    adopt(stamp);
    return stamp;
}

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
    if (DiagramObject::dragged() == o) DiagramObject::cancelDrag();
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
    // Every object window stands at its canvas position less the offsets, so one scroll of
    // the window moves them all (and repaints what it uncovers) far faster than a move each.
    for (DiagramObject* o : objects_) {
        o->scrollX_ = sx;
        o->scrollY_ = sy;
    }
    if (dx == 0 && dy == 0) return;
    if (viewport()->isVisible()) {
        viewport()->scroll(dx, dy);
    } else { // a hidden window does not scroll its children
        for (DiagramObject* o : objects_)
            o->moveForScroll(sx, sy);
    }
}

bool Canvas::scrollRequest(Qt::Orientation orientation, ScrollRequest request, int thumb) {
    geometry::ScrollAxis& axis = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    if (!geometry::applyScrollRequest(axis, request, thumb)) return false;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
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
    if (geometry::applyScrollRequest(axis, request, bar->sliderPosition()))
        bar->setSliderPosition(axis.position);
    else
        bar->setSliderPosition(bar->value());
}

bool Canvas::scrollToObject(int id) {
    DiagramObject* o = findEntityBox(id);
    if (!o) return false;
    horizontal_.position = geometry::scrollPositionFor(o->canvasX(), horizontal_.maximum);
    vertical_.position = geometry::scrollPositionFor(o->canvasY(), vertical_.maximum);
    {
        const QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
        horizontalScrollBar()->setValue(horizontal_.position);
        verticalScrollBar()->setValue(vertical_.position);
    }
    applyScroll();
    return true;
}

void Canvas::resetScroll() {
    horizontal_.position = 0;
    vertical_.position = 0;
    {
        const QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    applyScroll();
}

// ---- painting ---------------------------------------------------------------------------

void Canvas::redraw(int) {
    // Lines are painted in the paint handler; every mode asks for a repaint of the window.
    viewport()->update();
}

void Canvas::redrawLines(const QRegion& canvasArea) {
    if (canvasArea.isEmpty()) return;
    viewport()->update(canvasArea.translated(-scrollX(), -scrollY()));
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

void Canvas::drawAllLines(QPainter& p, int ox, int oy, const QRect& clip) const {
    // Only lines that reach into the painted area are drawn, all in one pen.
    const QRect area = clip.translated(ox, oy);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colours::toQColor(colours::kLines), 1));
    for (const DiagramObject* o : objects_) {
        if (o->kind() != ObjectKind::Line) continue;
        const auto* line = static_cast<const LineObject*>(o);
        if (line->linesBounds().intersects(area)) line->drawPaths(p, ox, oy);
    }
    p.restore();
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect clip = event->rect();
    p.fillRect(clip, background_);
    drawGrid(p, scrollX(), scrollY(), clip);
    drawAllLines(p, scrollX(), scrollY(), clip);
}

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
        if (!o || o->removed_ || !o->canvasRect().intersects(area)) continue;
        p.save();
        p.translate(o->canvasX() - area.x(), o->canvasY() - area.y());
        p.setClipRect(0, 0, o->objectWidth(), o->objectHeight(), Qt::IntersectClip);
        o->paintContent(p);
        p.restore();
    }
    p.restore();
}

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
    const QPoint pos = event->position().toPoint();
    const int x = pos.x() + scrollX(), y = pos.y() + scrollY();
    if (event->button() == Qt::LeftButton)
        notify(WM_CANVAS_LCLICK, ObjectKind::None, 0, x, y);
    else if (event->button() == Qt::RightButton)
        notify(WM_CANVAS_RCLICK, ObjectKind::None, 0, x, y);
    event->accept();
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The background knows no double click: a quick second press is a press of its own.
    mousePressEvent(event);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    // The canvas scrolls by its scroll bars only.
    event->ignore();
}

} // namespace zdm
