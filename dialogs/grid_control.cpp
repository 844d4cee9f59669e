/*
 * Puts a Qt window around the grid logic in core_. Mouse, key, focus and scroll events are
 * translated into calls on the core, and the GridEffect that comes back is carried out by apply,
 * which updates the scroll bars, requests repaints, takes the focus and emits gridNotify. The core
 * owns the scroll position and the bars mirror it, so its position is written back to them. Adding
 * or removing rows and columns changes the scroll ranges and therefore refreshes the bars.
 */
#include "zdm/dialogs/grid_control.h"

#include "zdm/dialogs/grid_icons.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace zdm {

namespace {

// "MS Sans Serif" at an 11-pixel character height; the system substitutes its sans serif.
QFont makeGridFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPixelSize(11);
    return font;
}

GridScroll scrollRequest(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return GridScroll::LineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return GridScroll::LineForward;
    case QAbstractSlider::SliderPageStepSub:
        return GridScroll::PageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return GridScroll::PageForward;
    default:
        // Dragging ends here, and so do jumps to either end of the bar; for these the position of
        // the slider says where to go.
        return GridScroll::Thumb;
    }
}

} // namespace

// A parent owns the new grid in the usual Qt way. Without a parent the caller owns it, and it
// stays hidden until shown.
GridControl* GridControl::create(QWidget* parent, int control_id, int x, int y, int width,
                                 int height) {
    return new GridControl(parent, control_id, x, y, width, height);
}

GridControl::GridControl(QWidget* parent, int control_id, int x, int y, int width, int height)
    : QAbstractScrollArea(parent), control_id_(control_id), font_(makeGridFont()) {
    setObjectName(QStringLiteral("id%1").arg(control_id));
    setProperty("windowClass", QString::fromLatin1(kWindowClass));
    // A one-pixel border and both scroll bars always present, so the client area measured now
    // stays the client area for the life of the window.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::TabFocus);
    // Painting covers every pixel of the client area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setFont(font_);
    setFont(font_);
    setGeometry(x, y, width, height);
    setFixedSize(width, height);

    const QFontMetrics metrics(font_);
    text_height_ = metrics.height();
    // Measured in the font the system really supplied, so column widths scaled from it fit the
    // text as drawn.
    sample_width_ = metrics.horizontalAdvance(QString::fromLatin1(kSampleText));
    // A row is the text height plus 2, but at least 13 pixels: a text height of 14 gives 16, while
    // 10 gives 12 and is raised to 13. The page is set only here, so it relies on the geometry
    // fixed above.
    core_.setPage(std::max(text_height_ + 2, 13), maximumViewportSize().height());

    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar* bar = o == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        bar->setSingleStep(1);
        // Qt emits actionTriggered when the slider position has moved but the value has not yet
        // followed, which leaves onScrollAction room to replace the position.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, o](int action) { onScrollAction(o, action); });
        connect(bar, &QAbstractSlider::valueChanged, this,
                [this, o](int value) { onScrollValue(o, value); });
    }
    verticalScrollBar()->setPageStep(core_.rowsPerPage());
    horizontalScrollBar()->setPageStep(3);
    updateScrollBars();
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it has to
    // be shown explicitly.
    if (parent) show();
}

GridControl::~GridControl() = default;

// ---- structure ----

bool GridControl::addColumn(int position, int id, int width, std::string_view header,
                            std::uint32_t flags, std::uint32_t background,
                            std::uint32_t text_colour) {
    if (!core_.addColumn(position, id, width, header, flags, background, text_colour)) return false;
    updateScrollBars();
    return true;
}

void GridControl::setStripeColours(std::span<const std::uint32_t> backgrounds,
                                   std::span<const std::uint32_t> texts) {
    core_.setStripeColours(backgrounds, texts);
}

GridRow* GridControl::addRow() {
    GridRow* row = core_.addRow();
    if (row) updateScrollBars();
    return row;
}

bool GridControl::deleteRow(int index) {
    bool ok = false;
    const GridEffect effect = core_.deleteRow(index, &ok);
    // A refused index changed nothing, so its effect is not carried out.
    if (ok) apply(effect);
    return ok;
}

void GridControl::clearRows() {
    core_.clearRows();
    updateScrollBars();
}

void GridControl::clearColumns() {
    core_.clearColumns();
    updateScrollBars();
}

void GridControl::select(int index) {
    // May emit GRID_SELCHANGE before it returns, so a connected handler runs inside this call.
    apply(core_.select(index));
}

void GridControl::sortByColumn(int id) {
    core_.sortByColumn(id);
}

// ---- what an operation asks of the window ----

void GridControl::apply(const GridEffect& effect) {
    if (effect.scroll) updateScrollBars();
    // A repaint of the whole viewport includes the single rows, so the list matters only without
    // it.
    if (effect.invalidate) {
        viewport()->update();
    } else {
        for (int index : effect.repaint_rows)
            repaintRow(index);
    }
    if (effect.take_focus) setFocus(Qt::MouseFocusReason);
    if (effect.selection_changed) emit gridNotify(GRID_SELCHANGE, control_id_, 0);
    if (effect.double_clicked) emit gridNotify(GRID_DBLCLK, control_id_, 0);
    if (effect.toggled_column)
        emit gridNotify(WM_GRID_TOGGLED, control_id_, *effect.toggled_column);
}

void GridControl::updateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    // The ranges are set before the values because a bar clamps its value to its range: a top row
    // of 12 would end up as 10 while the maximum is still 10.
    vertical->setRange(0, core_.verticalMaximum());
    horizontal->setRange(0, core_.horizontalMaximum());
    vertical->setValue(core_.topRow());
    horizontal->setValue(core_.firstColumn());
}

void GridControl::repaintRow(int index) {
    // The bound lets through one row more than a full page, since that row can be partly visible
    // at the bottom. With top row 10 and 8 rows per page, rows 10 to 18 are repainted.
    if (index < core_.topRow() || index > core_.topRow() + core_.rowsPerPage()) return;
    viewport()->update(0, core_.rowY(index), viewport()->width(), core_.rowHeight());
}

// ---- events ----

void GridControl::onScrollAction(Qt::Orientation orientation, int action) {
    if (action == QAbstractSlider::SliderNoAction) return;
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const GridScroll request = scrollRequest(action);
    const int thumb = bar->sliderPosition();
    const GridEffect effect = orientation == Qt::Vertical ? core_.verticalScroll(request, thumb)
                                                          : core_.horizontalScroll(request, thumb);
    // The bar has already moved by its own rule; put it where the grid's rule says.
    bar->setSliderPosition(orientation == Qt::Vertical ? core_.topRow() : core_.firstColumn());
    apply(effect);
}

// The bars also move by the mouse wheel and by their own context menu.
void GridControl::onScrollValue(Qt::Orientation orientation, int value) {
    const int current = orientation == Qt::Vertical ? core_.topRow() : core_.firstColumn();
    // This is also where a step already handled by onScrollAction ends: the value of the bar then
    // equals the position in the core, and going on would scroll twice. Values set by
    // updateScrollBars stop here for the same reason.
    if (value == current) return;
    apply(orientation == Qt::Vertical ? core_.verticalScroll(GridScroll::Thumb, value)
                                      : core_.horizontalScroll(GridScroll::Thumb, value));
}

void GridControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    apply(core_.press(p.x(), p.y()));
}

// The second press of a double click arrives here instead of as a press, so it neither
// selects nor toggles again.
void GridControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    apply(core_.doubleClick(p.x(), p.y()));
}

void GridControl::keyPressEvent(QKeyEvent* event) {
    GridKey key;
    switch (event->key()) {
    case Qt::Key_Up:
        key = GridKey::Up;
        break;
    case Qt::Key_Down:
        key = GridKey::Down;
        break;
    case Qt::Key_PageUp:
        key = GridKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = GridKey::PageDown;
        break;
    case Qt::Key_Home:
        key = GridKey::Home;
        break;
    case Qt::Key_End:
        key = GridKey::End;
        break;
    case Qt::Key_Left:
        key = event->modifiers() & Qt::ControlModifier ? GridKey::PreviousCheck : GridKey::Left;
        break;
    case Qt::Key_Right:
        key = event->modifiers() & Qt::ControlModifier ? GridKey::NextCheck : GridKey::Right;
        break;
    case Qt::Key_Space:
        key = GridKey::Space;
        break;
    default:
        // Enter, Escape and the rest belong to the dialog.
        event->ignore();
        return;
    }
    // Reached only with a key assigned, because the default branch returns; a new case must set it
    // too.
    apply(core_.key(key));
}

// Focus changes also pass through the core, which decides what has to be repainted for them.
void GridControl::focusInEvent(QFocusEvent*) {
    apply(core_.setFocus(true));
}

void GridControl::focusOutEvent(QFocusEvent*) {
    apply(core_.setFocus(false));
}

} // namespace zdm
