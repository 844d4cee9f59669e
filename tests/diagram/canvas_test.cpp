// The canvas widget: scroll ranges and requests, the object list, background presses, the
// page grid and the lines under the boxes.
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/ui/colours.h"

#include "qt_app_support.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace zdm;
using zdm::test::kBackground;
using zdm::test::kFill;
using zdm::test::Note;
using zdm::test::Recorder;

namespace {

// Each test gets a fresh canvas with no parent widget and a 742 by 496 window on a 4000 by 4000
// area. The scroll numbers expected below follow from these four sizes.
struct CanvasFixture : testing::Test {
    // Declared ahead of the canvas, which is handed its address: members are built in this order
    // and destroyed in reverse, so the recorder outlives the canvas.
    Recorder recorder;
    std::unique_ptr<Canvas> canvas =
        std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000, kBackground);

    // Identifiers in the order the canvas stores its objects, which is what the removal test
    // compares. Kinds are not told apart here.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const DiagramObject* o : canvas->objects())
            out.push_back(o->identifier());
        return out;
    }
};

} // namespace

// Scroll positions count steps of 20 pixels, and the maximum is the hidden part of the area in
// whole steps: (4000 - 742) / 20 gives 162 and (4000 - 496) / 20 gives 175.
TEST_F(CanvasFixture, RangesAreFixedAtCreation) {
    EXPECT_EQ(canvas->objectName(), "cPanxl");
    EXPECT_EQ(canvas->horizontalAxis().maximum, 162);
    EXPECT_EQ(canvas->verticalAxis().maximum, 175);
    EXPECT_EQ(canvas->horizontalScrollBar()->maximum(), 162);
    EXPECT_EQ(canvas->verticalScrollBar()->maximum(), 175);
    // Recomputed for this size, the maxima would fall to 120 and 140. They have to stay as they
    // were at creation.
    canvas->resize(1600, 1200); // the main window maximized
    EXPECT_EQ(canvas->horizontalAxis().maximum, 162);
    EXPECT_EQ(canvas->verticalAxis().maximum, 175);
}

// Objects are child windows placed at their canvas coordinates minus the scroll offset, so each
// scroll has to move them. The box's own canvas position does not change, which is why resetting
// the scroll brings it back to (1000, 3700).
TEST_F(CanvasFixture, ScrollingMovesEveryObjectWindow) {
    ASSERT_TRUE(canvas->addEntityBox(10001, 1000, 3700, kFill, true));
    DiagramObject* box = canvas->findObject(ObjectKind::Entity, 10001);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pos(), QPoint(1000, 3700));

    // A page is 20 steps, so a page forward from 170 would reach 190 and is held at the maximum of
    // 175. That is 3500 pixels, which puts the box at 3700 - 3500 = 200.
    canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::Thumb, 170);
    EXPECT_TRUE(canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::PageForward));
    EXPECT_EQ(canvas->verticalAxis().position, 175);
    EXPECT_EQ(canvas->scrollY(), 3500);
    EXPECT_EQ(canvas->verticalScrollBar()->value(), 175);
    EXPECT_EQ(box->pos(), QPoint(1000, 200));

    // One line is one step, 20 pixels, and moves the box on this axis only: 1000 - 20 = 980.
    EXPECT_TRUE(canvas->scrollRequest(Qt::Horizontal, geometry::ScrollRequest::LineForward));
    EXPECT_EQ(canvas->scrollX(), 20);
    EXPECT_EQ(box->pos(), QPoint(980, 200));

    canvas->resetScroll();
    EXPECT_EQ(canvas->scrollX(), 0);
    EXPECT_EQ(canvas->scrollY(), 0);
    EXPECT_EQ(canvas->verticalScrollBar()->value(), 0);
    EXPECT_EQ(box->pos(), QPoint(1000, 3700));
    EXPECT_FALSE(canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::LineBack))
        << "a line up at 0 does nothing";
}

// The scroll bar works in steps and the offset in pixels: a page gives 20 steps or 400 pixels, a
// single step 20 more, and position 100 gives 2000.
TEST_F(CanvasFixture, ScrollBarActionsFollowTheRequests) {
    QScrollBar* bar = canvas->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(canvas->verticalAxis().position, 20);
    EXPECT_EQ(canvas->scrollY(), 400);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(canvas->scrollY(), 420);
    bar->setSliderPosition(100); // dragging the thumb
    EXPECT_EQ(canvas->scrollY(), 2000);
    // Jumping to the end has no matching scroll request, so the offset must stay at 2000 and not
    // go to 3500.
    bar->triggerAction(QAbstractSlider::SliderToMaximum); // not a request of the canvas
    EXPECT_EQ(canvas->scrollY(), 2000);
    EXPECT_EQ(canvas->scrollY() % 20, 0);
}

// Presses arrive in viewport coordinates and are reported with the scroll offset added. Thumb
// positions 2 and 3 are 40 and 60 pixels, so (15, 30) becomes (55, 90) and (7, 8) becomes (47,
// 68).
TEST_F(CanvasFixture, BackgroundPressesReportCanvasCoordinates) {
    canvas->show();
    canvas->scrollRequest(Qt::Horizontal, geometry::ScrollRequest::Thumb, 2);
    canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::Thumb, 3);
    QTest::mouseClick(canvas->viewport(), Qt::RightButton, {}, QPoint(15, 30));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, QPoint(7, 8));
    // Each click is a press and a release, yet leaves one note: the release on the background is
    // not reported.
    ASSERT_EQ(recorder.notes.size(), 2u);
    EXPECT_EQ(recorder.notes[0], (Note{WM_CANVAS_RCLICK, 0, 55, 90}));
    EXPECT_EQ(recorder.notes[1], (Note{WM_CANVAS_LCLICK, 0, 47, 68}));
}

TEST_F(CanvasFixture, QuickSecondPressIsAPressToo) {
    // Qt delivers the second press of a quick pair as a double-click event in place of a press. A
    // canvas that handled press events alone would lose it.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(100, 100), QPointF(100, 100),
                       Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas->viewport(), &second);
    EXPECT_EQ(recorder.notes, (std::vector<Note>{{WM_CANVAS_LCLICK, 0, 100, 100}}));
}

// Removal does not keep the order: 10004, the last, takes the place of 10002, while 10003 keeps
// index 2. An index kept from before a removal may therefore name another object or none.
TEST_F(CanvasFixture, RemovalMovesTheLastObjectIntoTheGap) {
    for (int id : {10001, 10002, 10003, 10004})
        ASSERT_TRUE(canvas->addEntityBox(id, 0, 0, kFill, true));
    EXPECT_TRUE(canvas->removeObject(ObjectKind::Entity, 10002));
    EXPECT_EQ(ids(), (std::vector<int>{10001, 10004, 10003}));
    int index = 0;
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, 10003, &index)->identifier(), 10003);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(canvas->removeObject(ObjectKind::Entity, 10002));
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, 10002, &index), nullptr);
    // A failed search also writes the index, so the 2 from the search before does not linger.
    EXPECT_EQ(index, -1);
}

TEST_F(CanvasFixture, ObjectListHoldsEveryObjectOfAFullModel) {
    // Forty boxes to a row, 95 pixels apart, with rows 50 apart; the last column starts at 39 * 95
    // = 3705, inside the area.
    for (int i = 0; i < Canvas::kMaxObjects; ++i)
        ASSERT_TRUE(canvas->addEntityBox(10001 + i, (i % 40) * 95, (i / 40) * 50, kFill, true));
    // The limit counts objects of all three kinds together, so a full list refuses a box, a
    // junction and a stamp alike.
    EXPECT_FALSE(canvas->addEntityBox(10001 + Canvas::kMaxObjects, 0, 0, kFill, true));
    EXPECT_FALSE(canvas->addLineObject(1, -1, -1, 10001, 10002));
    EXPECT_EQ(canvas->addStampBox(32222, 0, 0, kFill, QFont()), nullptr);
    EXPECT_EQ(canvas->objectCount(), Canvas::kMaxObjects);
    // Frees one slot. Boxes 10001 and 10002 must stay, since the junction added next joins them.
    canvas->removeObject(ObjectKind::Entity, 10500);
    EXPECT_TRUE(canvas->addLineObject(1, -1, -1, 10001, 10002));
}

TEST_F(CanvasFixture, ARelationshipAndAnEntityOfOneNumberAreTwoObjects) {
    // Relationship numbers run on through a session while entity numbers start again at
    // 10001: a junction may carry the number of a box, and the stamp's number is the
    // stamp's alone.
    ASSERT_TRUE(canvas->addEntityBox(10001, 100, 100, kFill, true));
    ASSERT_TRUE(canvas->addEntityBox(10002, 400, 100, kFill, true));
    ASSERT_TRUE(canvas->addStampBox(32222, 600, 400, kFill, QFont()));
    ASSERT_TRUE(canvas->addLineObject(10001, -1, -1, 10001, 10002));
    ASSERT_TRUE(canvas->addLineObject(32222, -1, -1, 10002, 10001));
    // Swapping the two boxes does not make it another junction: the kind and the number decide,
    // and the count stays at two boxes, one stamp and two junctions.
    EXPECT_FALSE(canvas->addLineObject(10001, -1, -1, 10002, 10001)) << "a junction twice";
    EXPECT_EQ(canvas->objectCount(), 5);

    LineObject* line = canvas->findLineObject(10001);
    EntityBox* box = canvas->findEntityBox(10001);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(line->kind(), ObjectKind::Line);
    EXPECT_EQ(box->kind(), ObjectKind::Entity);
    EXPECT_FALSE(line->connections().empty()) << "the junction joins its two boxes";
    EXPECT_GE(box->connectionTo(line), 0);
    EXPECT_NE(canvas->findStampBox(32222), nullptr);
    EXPECT_FALSE(canvas->findLineObject(32222)->connections().empty());

    // A press reaches the one object pressed, and its notification names the kind.
    for (auto [object, at] : {std::pair<QWidget*, QPoint>{line, {2, 2}}, {box, {20, 20}}}) {
        // The events go straight to the object's widget, so the points are relative to its own
        // corner.
        test::mouse(object, QEvent::MouseButtonPress, at, Qt::LeftButton);
        test::mouse(object, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    std::vector<std::pair<ObjectKind, int>> clicks;
    // Press and release may leave other notes too, so only the clicks are kept. The recorder's
    // kinds run parallel to its notes, and one index serves both.
    for (std::size_t i = 0; i < recorder.notes.size(); ++i)
        if (recorder.notes[i].message == WM_OBJ_CLICK)
            clicks.emplace_back(recorder.kinds[i], recorder.notes[i].id);
    EXPECT_EQ(clicks, (std::vector<std::pair<ObjectKind, int>>{{ObjectKind::Line, 10001},
                                                               {ObjectKind::Entity, 10001}}));

    EXPECT_TRUE(canvas->removeObject(ObjectKind::Line, 10001));
    EXPECT_EQ(canvas->findLineObject(10001), nullptr);
    EXPECT_EQ(canvas->findEntityBox(10001), box) << "the box of that number stays";
    // Layout is asked for by number alone, and must still find the box after the junction of that
    // number is gone.
    EXPECT_TRUE(canvas->layoutObject(10001));
}

// Within one kind a number can be used once. The second box is refused even at another position,
// and the first stays.
TEST_F(CanvasFixture, IdentifiersStayUnique) {
    ASSERT_TRUE(canvas->addEntityBox(10001, 0, 0, kFill, true));
    EXPECT_FALSE(canvas->addEntityBox(10001, 50, 50, kFill, true));
    EXPECT_EQ(canvas->objectCount(), 1);
}

// Calls naming a box that does not exist fail through their return value: kNoSection where a
// section index is expected, false elsewhere.
TEST_F(CanvasFixture, OperationsOnUnknownIdentifiers) {
    const QFont font;
    EXPECT_EQ(canvas->addSection(10001, SectionKind::Title, 1, kTextCentre, font, Qt::black),
              kNoSection);
    EXPECT_FALSE(canvas->addTitleText(10001, 0, "x"));
    EXPECT_FALSE(canvas->addBoxRow(10001, 0, "x", Qt::black, RowIcon::Key));
    EXPECT_FALSE(canvas->setParagraph(10001, 0, "x"));
    EXPECT_FALSE(canvas->layoutObject(10001));
    EXPECT_FALSE(canvas->clearSections(10001));
    EXPECT_FALSE(canvas->scrollToObject(10001));
    ASSERT_TRUE(canvas->addEntityBox(10001, 0, 0, kFill, true));
    // A box takes ten sections, numbered 0 to 9 in the order they are added; the eleventh is
    // refused.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(canvas->addSection(10001, SectionKind::Title, 1, 0, font, Qt::black), i);
    EXPECT_EQ(canvas->addSection(10001, SectionKind::Title, 1, 0, font, Qt::black), kNoSection);
    // The result tells only whether the box was found. A wrong section number still returns true,
    // so callers cannot detect it this way.
    EXPECT_TRUE(canvas->addTitleText(10001, 42, "no such section, the box is found"));
}

// The target position is the object's coordinate in whole steps, held at the maximum. 3990 / 20 is
// 199 and becomes 162, while 10 / 20 is 0.
TEST_F(CanvasFixture, ScrollToObjectIsLimitedToTheMaximum) {
    ASSERT_TRUE(canvas->addEntityBox(10001, 3990, 10, kFill, true));
    ASSERT_TRUE(canvas->addEntityBox(10002, 1234, 2345, kFill, true));
    EXPECT_TRUE(canvas->scrollToObject(10001));
    EXPECT_EQ(canvas->horizontalAxis().position, 162);
    EXPECT_EQ(canvas->verticalAxis().position, 0);
    EXPECT_EQ(canvas->horizontalScrollBar()->value(), 162);
    EXPECT_TRUE(canvas->scrollToObject(10002));
    // 1234 / 20 is 61 steps, or 1220 pixels, and 2345 / 20 is 117, or 2340. The remainders leave
    // the box at (14, 5), not exactly in the corner.
    EXPECT_EQ(canvas->scrollX(), 1220);
    EXPECT_EQ(canvas->scrollY(), 2340);
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, 10002)->pos(), QPoint(14, 5));
}

TEST(CanvasPaint, GridMarksThePageBorders) {
    Recorder recorder;
    // Large enough to show the first page border in both directions, at x = 760 and y = 1100.
    Canvas canvas(nullptr, &recorder, 0, 0, 1300, 1200, 4000, 4000, kBackground);
    canvas.show();
    const QImage picture = canvas.viewport()->grab().toImage();
    const QColor grid = colours::toQColor(colours::kGrid);
    // The neighbours at 759 and 761 are background, so the line is one pixel wide. The other
    // coordinate, 50, keeps the samples off the crossing line.
    EXPECT_EQ(picture.pixelColor(760, 50), grid);
    EXPECT_EQ(picture.pixelColor(759, 50), kBackground);
    EXPECT_EQ(picture.pixelColor(761, 50), kBackground);
    EXPECT_EQ(picture.pixelColor(50, 1100), grid);
    EXPECT_EQ(picture.pixelColor(50, 1099), kBackground);
    EXPECT_EQ(picture.pixelColor(0, 50), kBackground) << "no line at 0";

    canvas.scrollRequest(Qt::Horizontal, geometry::ScrollRequest::Thumb, 10); // 200 pixels
    const QImage scrolled = canvas.viewport()->grab().toImage();
    // The grid belongs to the area, not the window: the border at 760 moves to 760 - 200 = 560.
    EXPECT_EQ(scrolled.pixelColor(560, 50), grid);
    canvas.setPageSize(500, 1100);
    const QImage smaller = canvas.viewport()->grab().toImage();
    // With pages 500 wide the border shows at 500 - 200 = 300, and the old one at 560 must be
    // gone.
    EXPECT_EQ(smaller.pixelColor(300, 50), grid);
    EXPECT_EQ(smaller.pixelColor(560, 50), kBackground);
}

// Visibility here is a matter of position: an object counts when it lies within the scrolled 742
// by 496 window.
TEST(CanvasPaint, VisibleObjectsAndBackground) {
    Recorder recorder;
    Canvas canvas(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000, kBackground);
    canvas.setBackground(Qt::white);
    EXPECT_EQ(canvas.background(), QColor(Qt::white));
    ASSERT_TRUE(canvas.addEntityBox(10001, 100, 100, kFill, true));
    ASSERT_TRUE(canvas.addEntityBox(10002, 3000, 3000, kFill, true));
    EXPECT_TRUE(canvas.findObject(ObjectKind::Entity, 10001)->isVisibleOnCanvas());
    EXPECT_FALSE(canvas.findObject(ObjectKind::Entity, 10002)->isVisibleOnCanvas());
    // Scrolls to 3000 on both axes, within the maxima of 3240 and 3500 pixels, which leaves the
    // first box at -2900.
    canvas.scrollToObject(10002);
    EXPECT_TRUE(canvas.findObject(ObjectKind::Entity, 10002)->isVisibleOnCanvas());
    EXPECT_FALSE(canvas.findObject(ObjectKind::Entity, 10001)->isVisibleOnCanvas());
    canvas.invalidateVisibleObjects(); // repaints only what is on the screen
}
