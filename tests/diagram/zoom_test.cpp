// The zoomed canvas: the mapping between canvas coordinates and view pixels, hit testing,
// positions inside objects and drags at several zooms, the page grid, scroll ranges, the
// mouse wheel, the selection, and pictures that stay those of the canvas at any zoom.
#include "qt_app_support.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/zoom.h"
#include "zdm/ui/colours.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace zdm;
using zdm::test::kBackground;
using zdm::test::kFill;
using zdm::test::mouse;
using zdm::test::Note;
using zdm::test::Recorder;

namespace {

// The zoom functions are checked alone, without a canvas. Stepping from a percentage that is not
// itself a step goes to the nearest step in the direction asked, so 87 gives 100 in and 75 out,
// and both ends hold at 400 and 5. Fitting takes the tighter of the two directions: 300 x 3000 in
// 1000 x 750 is limited by its height, 750 / 3000, to 25. The result need not be a step (12000 x
// 9000 gives 8.33, so 8), is kept within 5 to 400, and is 100 for an empty area.
TEST(ZoomArithmetic, StepsLimitsAndFitting) {
    struct Case {
        const char* name;
        int got, expected;
    } cases[] = {
        {"in from 100", zoom::stepIn(100), 125},
        {"in from 300", zoom::stepIn(300), 400},
        {"in at the top", zoom::stepIn(400), 400},
        {"in between steps", zoom::stepIn(87), 100},
        {"out from 100", zoom::stepOut(100), 75},
        {"out from 25", zoom::stepOut(25), 15},
        {"out at the bottom", zoom::stepOut(5), 5},
        {"out below the steps", zoom::stepOut(7), 5},
        {"out between steps", zoom::stepOut(87), 75},
        {"clamped low", zoom::clampPercent(2), 5},
        {"clamped high", zoom::clampPercent(900), 400},
        {"fit a wide area", zoom::fitting(2000, 500, 1000, 1000), 50},
        {"fit a tall area", zoom::fitting(300, 3000, 1000, 750), 25},
        {"fit beyond the least zoom", zoom::fitting(24000, 18000, 1000, 750), 5},
        {"fit a large area", zoom::fitting(12000, 9000, 1000, 750), 8},
        {"fit a small area", zoom::fitting(100, 100, 1000, 1000), 400},
        {"fit nothing", zoom::fitting(0, 0, 1000, 1000), 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// Pins down toCanvas as the inverse of toView: for a view pixel it gives the last canvas pixel
// that is drawn at or before it. Hit testing, presses and drags below all depend on this pairing,
// so a change to the rounding of one function needs the matching change in the other.
TEST(ZoomArithmetic, ViewPixelsMapBackIntoTheirCanvasPixel) {
    for (int percent : {25, 33, 50, 67, 87, 100, 150, 200, 300, 400}) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(zoom::toView(0, percent), 0);
        // The far edge of a 4000 pixel area has to scale exactly, with no rounding left over at
        // any percentage.
        EXPECT_EQ(zoom::toView(4000, percent), 40 * percent);
        // Negative view pixels are included because rounding towards zero instead of downwards
        // would break the two bounds only there.
        for (int v = -50; v < 2000; ++v) {
            const int c = zoom::toCanvas(v, percent);
            ASSERT_LE(zoom::toView(c, percent), v) << v;
            // Together with the bound above, this makes the answer unique: c is at or before v,
            // and the next canvas pixel is already past it.
            ASSERT_GT(zoom::toView(c + 1, percent), v) << v;
        }
        // Below 100 several canvas pixels share a view pixel, so the way back cannot be exact. At
        // 25, canvas 200 and 201 are both drawn at view pixel 50, which maps back to 201.
        if (percent < 100) continue;
        for (int c = 0; c < 1000; ++c)
            ASSERT_EQ(zoom::toCanvas(zoom::toView(c, percent), percent), c) << c;
    }
}

// A shown canvas with two boxes and the junction of their relationship, on an area of 4000 x 4000.
// Tests send mouse and wheel events to its widgets or call it directly, then compare canvas
// positions, widget geometry and the notes that the recorder received. Objects keep their place in
// canvas pixels, while their widgets' geometry is in view pixels of the current zoom.
struct ZoomCanvas : testing::Test {
    // Declared before the canvas, which holds a pointer to it, so that it is built first and
    // destroyed last.
    Recorder recorder;
    std::unique_ptr<Canvas> canvas =
        std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000, kBackground);
    void SetUp() override {
        // A box of 50 x 50 at (200, 100), one at (600, 100), their junction placed between.
        ASSERT_TRUE(canvas->addEntityBox(10001, 200, 100, kFill, true));
        ASSERT_TRUE(canvas->addEntityBox(10002, 600, 100, kFill, true));
        // Both boxes have to exist already, since the line names them by identifier. The position
        // -1, -1 leaves the placing to the canvas, which puts the junction midway between the box
        // centres, at (425, 125).
        ASSERT_TRUE(canvas->addLineObject(1, -1, -1, 10001, 10002));
        canvas->show();
        QApplication::processEvents();
        // Notes caused by the set-up itself must not count in the tests.
        recorder.notes.clear();
    }
    DiagramObject* object(ObjectKind kind, int id) const { return canvas->findObject(kind, id); }
};

// The cases sit on the edges of the objects, where a rounding error would show. A box at 200 that
// is 50 wide covers 200 to 249, so 250 already misses. At 33, view pixel 82 still hits, because
// canvas 249 is drawn at 82.17 and 250 at 82.5, which rounds up to 83.
TEST_F(ZoomCanvas, HitTestingAtEveryZoom) {
    const LineObject* junction = canvas->findLineObject(1);
    ASSERT_EQ(junction->canvasRect(), QRect(420, 120, 10, 10));
    struct Case {
        int percent;
        QPoint view;        // in the viewport
        // The scroll offset is added before the zoom is undone: at 400 with 40 steps, view x 199
        // is pixel 999 of the zoomed area, so canvas 249, and 200 is pixel 1000, so canvas 250.
        int scroll;         // horizontal scroll position (steps of 20 view pixels)
        QPoint canvasPoint; // what it maps to
        ObjectKind kind;    // what it hits
        int id;
    } cases[] = {
        {100, {200, 100}, 0, {200, 100}, ObjectKind::Entity, 10001},
        {100, {249, 149}, 0, {249, 149}, ObjectKind::Entity, 10001},
        {100, {250, 149}, 0, {250, 149}, ObjectKind::None, 0},
        {50, {100, 50}, 0, {200, 100}, ObjectKind::Entity, 10001},
        {50, {124, 74}, 0, {248, 148}, ObjectKind::Entity, 10001},
        {50, {125, 60}, 0, {250, 120}, ObjectKind::None, 0},
        {50, {212, 62}, 0, {424, 124}, ObjectKind::Line, 1},
        {25, {50, 25}, 0, {201, 101}, ObjectKind::Entity, 10001},
        {25, {62, 37}, 0, {249, 149}, ObjectKind::Entity, 10001},
        {25, {63, 37}, 0, {253, 149}, ObjectKind::None, 0},
        {25, {106, 31}, 0, {425, 125}, ObjectKind::Line, 1},
        {200, {400, 200}, 0, {200, 100}, ObjectKind::Entity, 10001},
        {200, {499, 299}, 0, {249, 149}, ObjectKind::Entity, 10001},
        {200, {500, 299}, 0, {250, 149}, ObjectKind::None, 0},
        {200, {450, 250}, 20, {425, 125}, ObjectKind::Line, 1},
        {400, {200, 450}, 40, {250, 112}, ObjectKind::None, 0},
        {400, {199, 450}, 40, {249, 112}, ObjectKind::Entity, 10001},
        {33, {66, 33}, 0, {201, 101}, ObjectKind::Entity, 10001},
        {33, {82, 49}, 0, {249, 149}, ObjectKind::Entity, 10001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% at " << c.view.x() << "," << c.view.y());
        canvas->setZoom(c.percent);
        // The cases share one canvas, so the scroll position left by the one before is cleared
        // before the case sets its own.
        canvas->resetScroll();
        canvas->scrollRequest(Qt::Horizontal, geometry::ScrollRequest::Thumb, c.scroll);
        EXPECT_EQ(canvas->canvasPoint(c.view), c.canvasPoint);
        const DiagramObject* hit = canvas->objectAt(c.view);

        // A miss is a null object, written in the table as kind None with identifier 0.
        EXPECT_EQ(hit ? hit->kind() : ObjectKind::None, c.kind);
        EXPECT_EQ(hit ? hit->identifier() : 0, c.id);
        // The point the view pixel maps to lies in the object it hits.
        if (hit) {
            EXPECT_TRUE(hit->canvasRect().contains(c.canvasPoint));
        }
    }
}

// Only the widget geometry scales; the canvas rectangle is the lasting position. At 5 the box is
// drawn at x 10, yet its canvas rectangle is still exact, so positions must not be worked back
// from the scaled widgets.
TEST_F(ZoomCanvas, ZoomKeepsCanvasPositionsAndScalesTheWindows) {
    EntityBox* box = canvas->findEntityBox(10001);
    canvas->setZoom(200, QPoint(0, 0));
    EXPECT_EQ(canvas->zoomPercent(), 200);
    EXPECT_EQ(box->canvasRect(), QRect(200, 100, 50, 50));
    EXPECT_EQ(box->geometry(), QRect(400, 200, 100, 100));
    canvas->setZoom(50, QPoint(0, 0));
    EXPECT_EQ(box->geometry(), QRect(100, 50, 25, 25));
    // Percentages out of range are brought to the nearest limit, not refused.
    canvas->setZoom(1000, QPoint(0, 0));
    EXPECT_EQ(canvas->zoomPercent(), 400);
    canvas->setZoom(1, QPoint(0, 0));
    EXPECT_EQ(canvas->zoomPercent(), 5);
    EXPECT_EQ(box->canvasRect(), QRect(200, 100, 50, 50));
}

TEST_F(ZoomCanvas, ScrollRangesFollowTheZoomedArea) {
    struct Case {
        // Maxima count steps of 20 view pixels, rounded down. At 50 the area is 2000 view pixels
        // wide, and (2000 - 742) / 20 gives 62; its height gives (2000 - 496) / 20, so 75.
        int percent, horizontal, vertical;
    } cases[] = {{100, 162, 175}, {50, 62, 75}, {25, 12, 25}, {200, 362, 375}, {400, 762, 775}};
    for (const Case& c : cases) {
        canvas->setZoom(c.percent);
        EXPECT_EQ(canvas->horizontalAxis().maximum, c.horizontal) << c.percent;
        EXPECT_EQ(canvas->verticalAxis().maximum, c.vertical) << c.percent;
        // The axis and the Qt scroll bar each hold the maximum, and the two have to agree.
        EXPECT_EQ(canvas->horizontalScrollBar()->maximum(), c.horizontal) << c.percent;
    }
}

TEST_F(ZoomCanvas, ZoomKeepsThePointUnderTheAnchor) {
    // Far from the area's edges, where the view can always scroll as far as the zoom needs.
    canvas->scrollRequest(Qt::Horizontal, geometry::ScrollRequest::Thumb, 80); // 1600 pixels
    canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::Thumb, 80);
    const QPoint anchor(300, 200);
    const QPoint before = canvas->canvasPoint(anchor);
    // 80 steps of 20 pixels are 1600, and the anchor adds 300 and 200.
    ASSERT_EQ(before, QPoint(1900, 1800));
    for (int percent : {200, 400, 50, 25, 100}) {
        canvas->setZoom(percent, anchor);
        // Compared with the point at the start, not with the zoom before, so errors may not build
        // up along the series.
        const QPoint after = canvas->canvasPoint(anchor);
        // Within one scroll step of 20 view pixels.
        EXPECT_LE(std::abs(after.x() - before.x()) * percent, 10 * 100 + percent) << percent;
        // Scaled by the percentage, the limit is half a scroll step, 10 view pixels, plus one
        // canvas pixel. Offsets move in whole steps: at 50, canvas x 1900 is at view 950, so the
        // anchor at 300 would need an offset of 650, which is 32.5 steps.
        EXPECT_LE(std::abs(after.y() - before.y()) * percent, 10 * 100 + percent) << percent;
    }
    // The series ends at 100, where the first point must come back exactly in spite of the
    // rounding on the way.
    EXPECT_EQ(canvas->canvasPoint(anchor), before);
}

// A press is reported relative to the object but in canvas pixels. At 25, window pixel 12 of the
// box is view x 62, which is canvas 249, so 49 inside the box: its last pixel, not 12 * 4 = 48.
TEST_F(ZoomCanvas, PressesInsideObjectsAreCanvasPixels) {
    struct Case {
        int percent;
        QPoint inWindow, expected;
    } cases[] = {{100, {7, 8}, {7, 8}},
                 {200, {15, 15}, {7, 7}},
                 {50, {10, 20}, {20, 40}},
                 {400, {39, 3}, {9, 0}},
                 {25, {12, 12}, {49, 49}}};
    for (const Case& c : cases) {
        canvas->setZoom(c.percent);
        recorder.notes.clear();
        recorder.clickAnswer = 1; // no drag
        DiagramObject* box = object(ObjectKind::Entity, 10001);
        mouse(box, QEvent::MouseButtonPress, c.inWindow);
        mouse(box, QEvent::MouseButtonRelease, c.inWindow);
        ASSERT_FALSE(recorder.notes.empty());
        EXPECT_EQ(recorder.notes[0], (Note{WM_OBJ_CLICK, 10001, c.expected.x(), c.expected.y()}))
            << c.percent;
    }
}

// The way of the mouse is divided by the zoom and the result rounded down: at 200, -41 takes the
// box from view x 400 to 359, which is canvas 179. A way past the area's edge stops at 0.
TEST_F(ZoomCanvas, DragsEndAtTheCanvasPositionUnderTheMouse) {
    struct Case {
        int percent;
        QPoint by;       // the mouse's way in view pixels
        QPoint expected; // the box's new canvas position
    } cases[] = {{50, {100, 40}, {400, 180}},
                 {200, {100, 40}, {250, 120}},
                 {100, {33, -7}, {233, 93}},
                 {50, {-1000, 0}, {0, 100}},
                 {200, {-41, 3}, {179, 101}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        DiagramObject* box = object(ObjectKind::Entity, 10001);
        // Undoes the drag of the case before, so that each one starts from the same place.
        box->setCanvasPosition(200, 100);
        canvas->setZoom(c.percent);
        canvas->resetScroll();
        recorder.notes.clear();
        // The answer 0 to the click lets the press turn into a drag; 1 would stop it.
        recorder.clickAnswer = 0;
        const QPoint press(4, 4);
        mouse(box, QEvent::MouseButtonPress, press);
        // In steps, as a mouse moves; the window moves under the mouse on the way.
        const QPoint start = box->pos() + press;
        for (int k = 1; k <= 4; ++k) {
            // Mouse events carry positions relative to the box, so its current position is
            // subtracted afresh at each step.
            const QPoint at = start + c.by * k / 4 - box->pos();
            mouse(box, QEvent::MouseMove, at);
        }
        mouse(box, QEvent::MouseButtonRelease, start + c.by - box->pos());
        // The moves on the way send no such note; the new position is reported once, and as the
        // last note.
        ASSERT_EQ(recorder.count(WM_OBJ_MOVED), 1);
        EXPECT_EQ(recorder.notes.back(),
                  (Note{WM_OBJ_MOVED, 10001, c.expected.x(), c.expected.y()}));
        EXPECT_EQ(box->canvasRect().topLeft(), c.expected);
        EXPECT_EQ(box->geometry(), canvas->viewRect(box->canvasRect()));
    }
}

// The offset counts too: 2 steps are 40 view pixels, so x is (15 + 40) * 2 = 110. The identifier
// is 0 because no object was hit.
TEST_F(ZoomCanvas, BackgroundPressesReportCanvasCoordinates) {
    canvas->setZoom(50);
    canvas->scrollRequest(Qt::Horizontal, geometry::ScrollRequest::Thumb, 2);
    mouse(canvas->viewport(), QEvent::MouseButtonPress, QPoint(15, 30), Qt::RightButton);
    EXPECT_EQ(recorder.notes.back(), (Note{WM_CANVAS_RCLICK, 0, 110, 60}));
}

// The column and row of the grid colour in a picture of the viewport.
bool gridColumnAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == colours::toQColor(colours::kGrid);
}

TEST_F(ZoomCanvas, PageGridFallsOnThePageBordersAtEveryZoom) {
    canvas->resize(742, 496);
    struct Case {
        // Lines are expected at multiples of the page size mapped to the view, as far as they fall
        // inside it. At 33 the columns are 250.8 and 501.6, rounded to 251 and 502; the next, 752,
        // is outside the width of 742. At 100 even the first, 760, is outside.
        int percent;
        std::vector<int> columns; // view x of the vertical lines in the viewport
        std::vector<int> rows;    // view y of the horizontal lines
    } cases[] = {
        {100, {}, {}}, {50, {380}, {}}, {25, {190, 380, 570}, {275}}, {33, {251, 502}, {363}}};
    canvas->setPageSize(760, 1100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        canvas->setZoom(c.percent);
        canvas->resetScroll();
        const QImage image = canvas->viewport()->grab().toImage();
        // It must not be one of the expected rows either, as a horizontal line there would count
        // as a grid column at each x.
        const int clearRow = 400; // below the boxes
        int found = 0;
        for (int x = 0; x < image.width(); ++x)
            if (gridColumnAt(image, x, clearRow)) {
                EXPECT_NE(std::find(c.columns.begin(), c.columns.end(), x), c.columns.end()) << x;
                ++found;
            }
        // With the membership check above, the equal count shows that no expected column is
        // missing.
        EXPECT_EQ(found, int(c.columns.size()));
        for (int y : c.rows) {
            EXPECT_TRUE(gridColumnAt(image, 5, y)) << y;
            // Two pixels further the grid colour must be gone, so the line is thin and not a
            // filled area. The column x 5 is left of the boxes and of the vertical lines.
            EXPECT_FALSE(gridColumnAt(image, 5, y + 2)) << y;
        }
        if (c.percent == 25) test::grabToFile(*canvas, "zoom_grid_25");
    }
}

TEST_F(ZoomCanvas, PicturesOfTheDiagramDoNotDependOnTheZoom) {
    auto picture = [this] {
        // The image starts with undefined pixels, so the comparison relies on renderDiagram
        // painting the whole rectangle.
        QImage image(800, 300, QImage::Format_ARGB32);
        QPainter p(&image);
        canvas->renderDiagram(p, QRect(0, 0, 800, 300), true);
        return image;
    };
    // Taken at 100, before any zoom, as the picture that the others must equal pixel for pixel.
    const QImage actual = picture();
    for (int percent : {25, 50, 200, 400}) {
        canvas->setZoom(percent);
        EXPECT_EQ(picture(), actual) << percent;
    }
    // The zoom is still 400 here, and the used area is nevertheless in canvas pixels, starting at
    // the first box.
    EXPECT_EQ(canvas->usedArea().topLeft(), QPoint(200, 100));
}

TEST_F(ZoomCanvas, PrintedPagesDoNotDependOnTheZoom) {
    // A page of 760 x 1100 canvas pixels, drawn as the printer draws it: every object at its
    // canvas position less the page's offset.
    auto page = [this] {
        QImage image(760, 1100, QImage::Format_ARGB32);
        // Objects paint only their own parts, so the rest of the page needs a defined colour for
        // the comparison.
        image.fill(Qt::white);
        QPainter p(&image);
        for (DiagramObject* o : canvas->objects())
            o->printTo(p, 760, 1100, 0, 0);
        return image;
    };
    const QImage actual = page();
    for (int percent : {25, 33, 200, 400}) {
        canvas->setZoom(percent);
        EXPECT_EQ(page(), actual) << percent;
    }
}

// The pixel delta is left empty, so only the angle can drive the canvas. An angle of 120 is one
// notch of a usual wheel.
QWheelEvent wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers mods) {
    return QWheelEvent(QPointF(at), QPointF(at), QPoint(), angle, Qt::NoButton, mods,
                       Qt::NoScrollPhase, false);
}

// The steps build on one another: each starts at the offsets, zoom and unused part of a notch that
// the one before left, so their order matters. A notch scrolls 60 view pixels, and the two half
// notches move nothing until they add up to 120. With Ctrl, each notch is one zoom step, so -240
// goes from 125 through 100 to 75.
TEST_F(ZoomCanvas, WheelScrollsAndZooms) {
    struct Step {
        const char* name;
        QPoint angle;
        Qt::KeyboardModifiers mods;
        int x, y, percent; // scroll offsets and zoom afterwards
    } steps[] = {
        {"down", {0, -120}, {}, 0, 60, 100},
        {"down two notches", {0, -240}, {}, 0, 180, 100},
        {"half a notch waits", {0, -60}, {}, 0, 180, 100},
        {"the other half", {0, -60}, {}, 0, 240, 100},
        {"up", {0, 120}, {}, 0, 180, 100},
        {"sideways with Shift", {0, -120}, Qt::ShiftModifier, 60, 180, 100},
        {"a sideways wheel", {120, 0}, {}, 0, 180, 100},
        {"zoom in with Ctrl", {0, 120}, Qt::ControlModifier, -1, -1, 125},
        {"zoom out with Ctrl", {0, -240}, Qt::ControlModifier, -1, -1, 75},
    };
    for (const Step& s : steps) {
        QWheelEvent e = wheel(QPoint(100, 100), s.angle, s.mods);
        QApplication::sendEvent(canvas->viewport(), &e);
        EXPECT_EQ(canvas->zoomPercent(), s.percent) << s.name;
        // Zoom steps carry -1 for the offsets, which are not checked for them.
        if (s.x < 0) continue;
        EXPECT_EQ(canvas->scrollX(), s.x) << s.name;
        EXPECT_EQ(canvas->scrollY(), s.y) << s.name;
    }
}

TEST_F(ZoomCanvas, FitToWindowShowsEveryObject) {
    // The expected percentage depends on this window size.
    canvas->resize(742, 496);
    canvas->findEntityBox(10002)->setCanvasPosition(2500, 1500);
    canvas->fitToWindow();
    // At 29 the canvas up to the far box's right edge, 2550, takes 740 of the 742 view pixels; at
    // 30 it would take 765. Fitting is therefore not tied to the zoom steps.
    EXPECT_EQ(canvas->zoomPercent(), 29);
    for (const DiagramObject* o : canvas->objects())
        EXPECT_TRUE(canvas->viewport()->rect().contains(o->geometry())) << o->identifier();
    canvas->findEntityBox(10002)->setCanvasPosition(500, 300);
    canvas->fitToWindow();
    // Objects that need little room are enlarged, so fitting also goes above 100.
    EXPECT_GT(canvas->zoomPercent(), 100);
    for (const DiagramObject* o : canvas->objects())
        EXPECT_TRUE(canvas->viewport()->rect().contains(o->geometry())) << o->identifier();
}

TEST_F(ZoomCanvas, ClickSelectsABoxOrAJunctionAndDrawsIt) {
    // Presses then select without starting a drag, which is why the test can leave out the
    // releases.
    recorder.clickAnswer = 1;
    DiagramObject* box = object(ObjectKind::Entity, 10001);
    DiagramObject* junction = object(ObjectKind::Line, 1);
    mouse(box, QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_EQ(canvas->selectedObject(), box);
    const QImage selected = box->grab().toImage();
    // A point on the left edge at half height, where the selection shows on a box.
    EXPECT_EQ(selected.pixelColor(1, 25), QColor(0, 84, 227));
    test::grabToFile(*canvas, "zoom_selected_box");

    mouse(junction, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(canvas->selectedObject(), junction);
    // Selecting the junction also has to redraw the box without its mark, since one object is
    // selected at a time.
    EXPECT_NE(box->grab().toImage().pixelColor(1, 25), QColor(0, 84, 227));
    EXPECT_EQ(junction->grab().toImage().pixelColor(5, 5), QColor(0, 84, 227));
    // The relationship's lines are drawn in the selection's colour on the canvas.
    const QImage view = canvas->viewport()->grab().toImage();
    // Between the first box's right edge, 250, and the junction at 420, at the height of their
    // centres, so only the line can colour it.
    EXPECT_EQ(view.pixelColor(300, 125), QColor(0, 84, 227));
    canvas->setZoom(200);
    test::grabToFile(*canvas, "zoom_selected_junction_200");

    mouse(canvas->viewport(), QEvent::MouseButtonPress, QPoint(700, 450));
    EXPECT_EQ(canvas->selectedObject(), nullptr);
    mouse(junction, QEvent::MouseButtonPress, QPoint(5, 5));
    // Removed while selected, so the canvas must drop its pointer to the object as well.
    canvas->removeObject(ObjectKind::Line, 1);
    EXPECT_EQ(canvas->selectedObject(), nullptr) << "a removed object is no longer selected";
}

} // namespace
