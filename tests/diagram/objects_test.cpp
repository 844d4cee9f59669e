// Diagram objects on a canvas: layout of boxes from measured texts, connections and their
// points, junction placement, dragging, notifications and the stamp box.
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/ui/colours.h"

#include "qt_app_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace zdm;
using zdm::test::kBackground;
using zdm::test::kFill;
using zdm::test::mouse;
using zdm::test::Note;
using zdm::test::Recorder;

namespace {

// Builds small diagrams on a Canvas and checks what the canvas, its boxes, junctions and stamp box
// make of them. The fixture lays out entity boxes, the tests join them with addLineObject, send
// mouse events straight to the widgets, and then compare positions, connection lists and the notes
// that reached the recorder. Texts must be added before a layout call, because sizes come from
// them. Expected sizes are computed from the font metrics of the widget under test, so they hold
// whichever font the platform substitutes. Canvas coordinates and widget positions agree as long
// as nothing has scrolled.
QFont attributeFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    return f;
}

// Derived from the attribute font so that titles differ from rows only in weight. Bold text has
// its own widths, so title and rows need separate metrics.
QFont titleFont() {
    QFont f = attributeFont();
    f.setBold(true);
    return f;
}

struct ObjectsFixture : testing::Test {
    // Declared before the canvas, which is given its address: members are destroyed in reverse
    // order, so the recorder outlives the canvas that reports to it.
    Recorder recorder;
    // The view is 742 x 496 over a diagram area of 4000 x 4000. The area is what limits a drag;
    // the view decides when one scrolls.
    std::unique_ptr<Canvas> canvas =
        std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000, kBackground);

    // An entity box with a title and rows, laid out.
    EntityBox* box(int id, int x, int y, const QString& title, const QStringList& rows = {}) {
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(canvas->addEntityBox(id, x, y, kFill, true));
        const int t =
            canvas->addSection(id, SectionKind::Title, 1, kTextCentre, titleFont(), Qt::black);
        canvas->addTitleText(id, t, title);
        // A box without rows gets no rows section at all, so it has only its title section and a
        // smaller height.
        if (!rows.isEmpty()) {
            // The capacity is exactly the number of rows, as a section refuses rows beyond it.
            const int r = canvas->addSection(id, SectionKind::Rows, int(rows.size()), kTextLeft,
                                             attributeFont(), Qt::black);
            for (const QString& row : rows)
                canvas->addBoxRow(id, r, row, Qt::black, RowIcon::None);
        }
        // Must follow the texts: the layout measures them to size the box. The pointer returned
        // below is borrowed and ends with the box's removal from the canvas.
        canvas->layoutObject(id);
        return canvas->findEntityBox(id);
    }
    LineObject* line(int id) { return canvas->findLineObject(id); }
};

} // namespace

TEST_F(ObjectsFixture, EntityBoxSizeFromItsTexts) {
    EntityBox* b = box(10001, 100, 100, "CUSTOMER", {"CUST_NO:  CHAR (10)", "NAME:  VARCHAR (40)"});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->objectName(), "cObjext");
    // Metrics are taken for the box as paint device, so that they match what the box itself
    // measures at its resolution.
    const QFontMetrics title(titleFont(), b), rows(attributeFont(), b);
    // Title and rows each get 20 pixels beside their text, and the widest section decides. A
    // widest text of 120 gives 140 here and a box width of 148.
    const int widest = std::max(title.horizontalAdvance("CUSTOMER") + 20,
                                std::max(rows.horizontalAdvance("CUST_NO:  CHAR (10)"),
                                         rows.horizontalAdvance("NAME:  VARCHAR (40)")) +
                                    20);
    EXPECT_EQ(b->objectWidth(), widest + 8);
    // Each of the two sections adds 6 pixels to its lines and the box adds 2. A title line of 14
    // and row lines of 13 give 14 + 26 + 12 + 2 = 54.
    EXPECT_EQ(b->objectHeight(), title.height() + 2 * rows.height() + 6 * 2 + 2);
    EXPECT_EQ(b->size(), QSize(b->objectWidth(), b->objectHeight())) << "the window follows";
    EXPECT_EQ(b->section(1).width, b->objectWidth() - 8);
    EXPECT_EQ(b->centreX(), 100 + (b->objectWidth() >> 1));
}

TEST_F(ObjectsFixture, SectionLimits) {
    EntityBox* b = box(10001, 0, 0, QString(400, QLatin1Char('W')));
    EXPECT_EQ(b->objectWidth(), 500) << "a very long title is cut at 500";
    // Capacity 1, so the first row fits and the second is refused. The calls go to the box itself
    // here, not through the canvas.
    const int r = b->addSection(SectionKind::Rows, 1, 0, attributeFont(), Qt::black);
    EXPECT_TRUE(b->addRow(r, "A", Qt::black, RowIcon::Key));
    EXPECT_FALSE(b->addRow(r, "B", Qt::black, RowIcon::Key)) << "beyond the capacity";
    // A section takes only the text of its own kind; a rows section turns down title lines and
    // paragraphs and reports it by returning false.
    EXPECT_FALSE(b->addTitleLine(r, "wrong kind"));
    EXPECT_FALSE(b->setParagraph(r, "wrong kind"));
    // The three refused calls left nothing behind: only row A is stored.
    EXPECT_EQ(b->section(r).lineCount(), 1);
    EXPECT_GE(b->section(r).lineHeight, 10);
    b->clearSections();
    EXPECT_EQ(b->sectionCount(), 0);
    // With no sections left, the layout falls back to a smallest size of 24 x 16 instead of
    // collapsing to nothing.
    b->layout();
    EXPECT_EQ(b->objectWidth(), 24);
    EXPECT_EQ(b->objectHeight(), 16);
}

TEST_F(ObjectsFixture, ParagraphWrapsToTheSectionWidth) {
    ASSERT_TRUE(canvas->addEntityBox(10001, 0, 0, kFill, true));
    const int t =
        canvas->addSection(10001, SectionKind::Title, 1, kTextCentre, titleFont(), Qt::black);
    canvas->addTitleText(10001, t, "E");
    // A paragraph is set as one text, not line by line, so its capacity of 0 does not matter to
    // setParagraph.
    const int p =
        canvas->addSection(10001, SectionKind::Paragraph, 0, 0, attributeFont(), Qt::black);
    canvas->setParagraph(10001, p, "one two three four five six seven eight nine ten eleven");
    canvas->layoutObject(10001);
    EntityBox* b = canvas->findEntityBox(10001);
    // The minimum of 100 plus the 8 pixels around a section. The one-letter title is narrower and
    // has no say.
    EXPECT_EQ(b->objectWidth(), 108) << "the paragraph's minimum width of 100 decides";
    const int lh = QFontMetrics(attributeFont(), b).height();
    // Only a lower bound of two lines, because where the text breaks depends on the font.
    EXPECT_GE(b->section(p).height, 2 * lh) << "the paragraph wraps";
}

TEST_F(ObjectsFixture, ConnectLineMakesFourConnections) {
    EntityBox* parent = box(10001, 100, 100, "PARENT");
    EntityBox* child = box(10002, 100, 400, "CHILD");
    // A position other than (-1, -1) is taken as stored: the junction stays there and sends no
    // moved note.
    ASSERT_TRUE(canvas->addLineObject(1, 300, 250, 10001, 10002));
    LineObject* j = line(1);
    ASSERT_EQ(j->connections().size(), 2u);
    EXPECT_EQ(j->connections()[0].other, parent);
    EXPECT_EQ(j->connections()[1].other, child);
    // Both lines leave from the same point of the junction, (5, 5), which is also the offset
    // subtracted when a junction is centred half way between its boxes.
    for (const Connection& c : j->connections()) {
        EXPECT_EQ(c.role, Junction);
        EXPECT_EQ(c.side, 'X');
        EXPECT_EQ(QPoint(c.x, c.y), QPoint(5, 5));
    }
    ASSERT_EQ(parent->connections().size(), 1u);
    EXPECT_EQ(parent->connections()[0].role, Parent);
    EXPECT_EQ(parent->connections()[0].side, 'D');
    ASSERT_EQ(child->connections().size(), 1u);
    EXPECT_EQ(child->connections()[0].role, Child);
    EXPECT_EQ(child->connections()[0].side, 'U');
    // A single connection on a side sits at its middle. On the top side y is -1, one pixel outside
    // the box, so here the line ends at canvas y 399.
    EXPECT_EQ(child->connections()[0].x, child->objectWidth() / 2);
    EXPECT_EQ(child->connections()[0].y, -1);
    EXPECT_TRUE(recorder.notes.empty()) << "a stored position is not reported";

    // Removing the junction lets both boxes go.
    canvas->removeObject(ObjectKind::Line, 1);
    EXPECT_TRUE(parent->connections().empty());
    EXPECT_TRUE(child->connections().empty());
}

TEST_F(ObjectsFixture, ThreeConnectionsSpreadOverTheTop) {
    // The row of 40 letters makes the box wide enough for three clearly separate points on its
    // top.
    EntityBox* child = box(10001, 1000, 1000, "CHILD", {QString(40, QLatin1Char('x'))});
    box(10002, 1500, 500, "P1");
    box(10003, 800, 500, "P2");
    box(10004, 1100, 500, "P3");
    const int w = child->objectWidth();
    ASSERT_GT(w, 160);
    // Junctions above the box, given out of their left-to-right order.
    ASSERT_TRUE(canvas->addLineObject(1, 1150, 700, 10002, 10001));
    // With junctions at x 1150, 1000 and 1080 for ids 1, 2 and 3, the order from the left is 2, 3,
    // 1.
    ASSERT_TRUE(canvas->addLineObject(2, 1000, 700, 10003, 10001));
    ASSERT_TRUE(canvas->addLineObject(3, 1080, 700, 10004, 10001));
    std::map<const DiagramObject*, int> xOf;
    // Looked up by the junction at the other end, so that the test does not depend on the order of
    // the connection list.
    for (const Connection& c : child->connections()) {
        EXPECT_EQ(c.side, 'U');
        xOf[c.other] = c.x;
    }
    // Three connections divide the side into four parts, with the division done first: a width of
    // 250 gives steps of 62 and points at 62, 124 and 186, not 187.
    EXPECT_EQ(xOf[line(2)], 1 * (w / 4)) << "ordered by the junctions' centre x";
    EXPECT_EQ(xOf[line(3)], 2 * (w / 4));
    EXPECT_EQ(xOf[line(1)], 3 * (w / 4));
}

TEST_F(ObjectsFixture, JunctionPlacesItselfHalfWayAndReports) {
    EntityBox* a = box(10001, 100, 100, "A");
    EntityBox* b = box(10002, 700, 500, "B");
    // The position (-1, -1) asks the junction to find its own place.
    ASSERT_TRUE(canvas->addLineObject(7, -1, -1, 10001, 10002));
    LineObject* j = line(7);
    // Half way between the box centres, less 5 to go from the junction's centre to its corner.
    // Centres at x 120 and 720 give 420 - 5 = 415.
    const int x = (a->centreX() + b->centreX()) / 2 - 5, y = (a->centreY() + b->centreY()) / 2 - 5;
    EXPECT_EQ(QPoint(j->canvasX(), j->canvasY()), QPoint(x, y));
    EXPECT_EQ(j->pos(), QPoint(x, y));
    // Placing itself counts as a move, so the owner hears of the new position once and can store
    // it. The boxes report nothing.
    ASSERT_EQ(recorder.notes.size(), 1u);
    EXPECT_EQ(recorder.notes[0], (Note{WM_OBJ_MOVED, 7, x, y}));
}

TEST_F(ObjectsFixture, JunctionInsideABoxIsPushedToItsCorner) {
    box(10001, 100, 100, "A");
    box(10002, 700, 100, "B");
    // A wide box over the middle of the two, and another over the first one's corner.
    EntityBox* over =
        box(10003, 300, 50, "OVER", {QString(60, QLatin1Char('x')), "2", "3", "4", "5"});
    // Overlaps the lower right corner of the wide box by 20 pixels each way, so a junction pushed
    // to that corner lands inside this one.
    EntityBox* next = box(10004, over->canvasX() + over->objectWidth() - 20,
                          over->canvasY() + over->objectHeight() - 20, "NEXT", {"a", "b", "c"});
    ASSERT_TRUE(canvas->addLineObject(1, -1, -1, 10001, 10002));
    LineObject* j = line(1);
    // The junction is pushed twice, first out of the wide box and then out of the next. A single
    // check would leave it covered by the second box.
    EXPECT_EQ(j->canvasX(), next->canvasX() + next->objectWidth());
    EXPECT_EQ(j->canvasY(), next->canvasY() + next->objectHeight());
}

TEST_F(ObjectsFixture, SelfJoinStandsBesideItsBox) {
    EntityBox* b = box(10001, 200, 200, "EMPLOYEE", {"EMP_NO:  INTEGER", "BOSS_NO:  INTEGER"});
    // The same box at both ends makes a self join, for which half way between the centres would be
    // inside the box.
    ASSERT_TRUE(canvas->addLineObject(3, -1, -1, 10001, 10001));
    LineObject* j = line(3);
    EXPECT_TRUE(j->isSelfJoin());
    // 10 pixels right of the box at half its height: a box of 120 x 60 at (200, 200) gives (330,
    // 230).
    EXPECT_EQ(j->canvasX(), 200 + b->objectWidth() + 10);
    EXPECT_EQ(j->canvasY(), 200 + b->objectHeight() / 2);
    ASSERT_EQ(b->connections().size(), 2u);
    const Connection& first = b->connections()[0];
    const Connection& second = b->connections()[1];
    EXPECT_EQ(first.role, Parent);
    EXPECT_EQ(second.role, Child);
    // Both ends leave on the side that faces the junction, so they have to share it.
    EXPECT_EQ(first.side, second.side);
    EXPECT_EQ(first.side, 'R');
    const int h = b->objectHeight();
    // Two connections divide the side into three: a height of 60 gives 20 and 40. Comparing sets
    // leaves open which end is the upper one, yet still fails if both fall on the same point.
    EXPECT_EQ(std::set({first.y, second.y}), std::set({h / 3, 2 * (h / 3)})) << "spread evenly";
}

TEST_F(ObjectsFixture, TwentyConnectionsAtMost) {
    box(10001, 2000, 2000, "HUB");
    // 21 boxes in a grid of seven columns and three rows, 150 pixels apart. The last one, 10120 at
    // (900, 300), stays unconnected for the attempt beyond the limit.
    for (int i = 0; i < 21; ++i)
        box(10100 + i, (i % 7) * 150, (i / 7) * 150, "E");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(canvas->addLineObject(i + 1, -1, -1, 10001, 10100 + i));
    EXPECT_EQ(canvas->findObject(ObjectKind::Entity, 10001)->connections().size(), 20u);
    // The 20 junctions placed themselves and reported it; without clearing, their notes would hide
    // whether the next one stays silent.
    recorder.notes.clear();
    // The result tells that the object was created, not that it was connected.
    EXPECT_TRUE(canvas->addLineObject(21, -1, -1, 10001, 10120)) << "the junction exists";
    LineObject* lonely = line(21);
    EXPECT_TRUE(lonely->connections().empty()) << "but has no lines";
    // The box at the free end still had room, so a connection added there before the hub refused
    // must be taken back.
    EXPECT_TRUE(canvas->findObject(ObjectKind::Entity, 10120)->connections().empty())
        << "partial work undone";
    EXPECT_EQ(QPoint(lonely->canvasX(), lonely->canvasY()), QPoint(-1, -1)) << "never placed";
    EXPECT_TRUE(recorder.notes.empty());
    EXPECT_TRUE(lonely->linesBounds().isEmpty());
}

// A drag belongs to its canvas: another canvas (a picture being drawn) sees none.
TEST_F(ObjectsFixture, EachCanvasKnowsOnlyItsOwnDrag) {
    EntityBox* b = box(10001, 100, 100, "A");
    // Shares the recorder and holds a box with the same id, so a drag known by id or kept in a
    // common place would show up here as well.
    Canvas other(nullptr, &recorder, 0, 0, 400, 300, 4000, 4000, Qt::white);
    other.addEntityBox(10001, 100, 100, Qt::white, true);
    mouse(b, QEvent::MouseButtonPress, {20, 10});
    mouse(b, QEvent::MouseMove, {50, 70});
    EXPECT_EQ(canvas->draggedObject(), b);
    EXPECT_EQ(other.draggedObject(), nullptr);
    mouse(b, QEvent::MouseButtonRelease, {50, 70});
    EXPECT_EQ(canvas->draggedObject(), nullptr);
}

TEST_F(ObjectsFixture, DragMovesAndReportsOnDrop) {
    EntityBox* b = box(10001, 100, 100, "A");
    box(10002, 600, 100, "B");
    ASSERT_TRUE(canvas->addLineObject(1, 400, 300, 10001, 10002));
    recorder.notes.clear();
    // Mouse points are relative to the box. Grabbing it at (20, 10) and moving to (50, 70) shifts
    // it by (30, 60), from (100, 100) to (130, 160).
    mouse(b, QEvent::MouseButtonPress, {20, 10});
    mouse(b, QEvent::MouseMove, {50, 70});
    EXPECT_EQ(QPoint(b->canvasX(), b->canvasY()), QPoint(130, 160));
    EXPECT_EQ(b->pos(), QPoint(130, 160));
    EXPECT_EQ(b->connections()[0].side, 'R') << "rerouted while dragged";
    mouse(b, QEvent::MouseButtonRelease, {50, 70});
    // One note for the press and one for the drop; the moves between them are not reported.
    ASSERT_EQ(recorder.notes.size(), 2u);
    // The click note carries the point inside the box, the moved note the box's position on the
    // canvas.
    EXPECT_EQ(recorder.notes[0], (Note{WM_OBJ_CLICK, 10001, 20, 10}));
    EXPECT_EQ(recorder.notes[1], (Note{WM_OBJ_MOVED, 10001, 130, 160}));
    EXPECT_EQ(canvas->draggedObject(), nullptr);
}

TEST_F(ObjectsFixture, DragStopsAtTheAreaEdges) {
    EntityBox* b = box(10001, 100, 100, "A");
    mouse(b, QEvent::MouseButtonPress, {5, 5});
    // 505 pixels to the left would put the box at -405; it stops at 0.
    mouse(b, QEvent::MouseMove, {-500, 5});
    EXPECT_EQ(b->canvasX(), 0);
    mouse(b, QEvent::MouseMove, {9000, 5});
    // The right edge is held inside the area, not just the left one, so the limit depends on the
    // box's width.
    EXPECT_EQ(b->canvasX(), 4000 - b->objectWidth());
    mouse(b, QEvent::MouseButtonRelease, {9000, 5});
}

TEST_F(ObjectsFixture, ClickWithoutMovingStillReportsThePosition) {
    EntityBox* b = box(10001, 321, 123, "A");
    mouse(b, QEvent::MouseButtonPress, {3, 4});
    mouse(b, QEvent::MouseButtonRelease, {3, 4});
    // The last note is compared, as the press has already sent a click note.
    EXPECT_EQ(recorder.notes.back(), (Note{WM_OBJ_MOVED, 10001, 321, 123}));
}

TEST_F(ObjectsFixture, ConsumedClickStartsNoDrag) {
    EntityBox* b = box(10001, 100, 100, "A");
    // A non-zero answer to the click note means that the handler has dealt with the press, so the
    // object must not start a drag.
    recorder.clickAnswer = 1;
    mouse(b, QEvent::MouseButtonPress, {3, 4});
    mouse(b, QEvent::MouseMove, {80, 80});
    mouse(b, QEvent::MouseButtonRelease, {80, 80});
    EXPECT_EQ(QPoint(b->canvasX(), b->canvasY()), QPoint(100, 100));
    // No drag also means no drop: the release does not report the unchanged position either.
    EXPECT_EQ(recorder.count(WM_OBJ_MOVED), 0);
}

TEST_F(ObjectsFixture, RightAndDoubleClicksAreReported) {
    EntityBox* b = box(10001, 100, 100, "A");
    mouse(b, QEvent::MouseButtonPress, {7, 9}, Qt::RightButton);
    mouse(b, QEvent::MouseButtonDblClick, {8, 6});
    // Exactly two: neither event brings an ordinary click note along.
    ASSERT_EQ(recorder.notes.size(), 2u);
    EXPECT_EQ(recorder.notes[0], (Note{WM_OBJ_RCLICK, 10001, 7, 9}));
    EXPECT_EQ(recorder.notes[1], (Note{WM_OBJ_DBLCLK, 10001, 8, 6}));
}

TEST_F(ObjectsFixture, HandlerMayRemoveTheClickedObject) {
    EntityBox* b = box(10001, 100, 100, "A");
    box(10002, 400, 100, "B");
    ASSERT_TRUE(canvas->addLineObject(1, 300, 300, 10001, 10002));
    // Runs in the middle of the box's own press handling and removes that very box, together with
    // its junction. The press must then go on without starting a drag of a removed object.
    recorder.onNote = [&](const Note& n) {
        if (n.message == WM_OBJ_CLICK) {
            canvas->removeObject(ObjectKind::Line, 1);
            canvas->removeObject(ObjectKind::Entity, 10001);
        }
    };
    mouse(b, QEvent::MouseButtonPress, {3, 4});
    EXPECT_EQ(canvas->draggedObject(), nullptr);
    EXPECT_EQ(canvas->objectCount(), 1);
    // No event loop runs here, so pending deletions are carried out by hand; the check after it
    // then sees the state once removed objects are really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(canvas->findObject(ObjectKind::Entity, 10002)->connections().empty());
}

TEST_F(ObjectsFixture, AutomaticScrollingIsThrottled) {
    canvas->show();
    EntityBox* b = box(10001, 600, 100, "A");
    mouse(b, QEvent::MouseButtonPress, {5, 5});
    // Turns a point 10 pixels past the right edge of the view into the box's own coordinates: for
    // a view 720 wide and a box at 600 this is 130.
    const int right = canvas->viewport()->width() - b->pos().x() + 10; // beyond the client edge
    mouse(b, QEvent::MouseMove, {right, 5});
    // The first move past the edge scrolls at once, by 20 pixels.
    EXPECT_EQ(canvas->scrollX(), 20);
    int scrolls = 1;
    for (int i = 0; i < 9; ++i) {
        const int before = canvas->scrollX();
        // The point is worked out anew each time because the box's widget position changes with
        // moves and scrolling; a fixed one would not stay 10 pixels past the edge.
        mouse(b, QEvent::MouseMove, {canvas->viewport()->width() - b->pos().x() + 10, 5});
        scrolls += canvas->scrollX() != before;
    }
    // Ten moves in all, counting the one before the loop: with one in five scrolling from the
    // first on, these are the first and the sixth.
    EXPECT_EQ(scrolls, 2) << "on a small diagram one move in five scrolls";
    mouse(b, QEvent::MouseButtonRelease, {5, 5});
}

TEST_F(ObjectsFixture, CtrlDragPlacesTheJunctionsAgain) {
    EntityBox* a = box(10001, 100, 100, "A");
    EntityBox* b = box(10002, 600, 100, "B");
    // Stored well away from the half-way point, so that staying put and being placed again cannot
    // be confused.
    ASSERT_TRUE(canvas->addLineObject(1, 50, 600, 10001, 10002));
    mouse(a, QEvent::MouseButtonPress, {5, 5});
    mouse(a, QEvent::MouseMove, {5, 205});
    EXPECT_EQ(QPoint(line(1)->canvasX(), line(1)->canvasY()), QPoint(50, 600)) << "no Ctrl";
    mouse(a, QEvent::MouseMove, {5, 205}, Qt::NoButton, Qt::ControlModifier);
    // Computed from the boxes' present centres, since the dragged box has moved by now.
    EXPECT_EQ(line(1)->canvasX(), (a->centreX() + b->centreX()) / 2 - 5);
    EXPECT_EQ(line(1)->canvasY(), (a->centreY() + b->centreY()) / 2 - 5);
    mouse(a, QEvent::MouseButtonRelease, {5, 5});
    // The dropped box accounts for one moved note, so a second shows that the junction reported
    // too.
    EXPECT_GE(recorder.count(WM_OBJ_MOVED), 2) << "the junction reports its new place";
}

TEST_F(ObjectsFixture, StampTableLayout) {
    StampBox* s = canvas->addStampBox(32222, 2000, 2000, kFill, attributeFont());
    ASSERT_NE(s, nullptr);
    const int g = s->addColumnGroup(2);
    ASSERT_EQ(g, 0);
    const QStringList labels = {"PROJECT:", "VERSION:", "DB SERVER:"};
    const QStringList values = {"Sales", "1.0", "Oracle"};
    for (int i = 0; i < 3; ++i) {
        // The row index alone names a row afterwards: setCellText is not told the group.
        const int r = s->addRow(g);
        ASSERT_EQ(r, i);
        EXPECT_TRUE(s->setCellText(r, 0, labels[i]));
        EXPECT_TRUE(s->setCellText(r, 1, values[i]));
        // A group of two columns has the cells 0 and 1 only; another column is refused, not added.
        EXPECT_FALSE(s->setCellText(r, 2, "beyond the group"));
    }
    // An unknown group gives -1 and no row.
    EXPECT_EQ(s->addRow(5), -1);
    s->relayout();
    const QFontMetrics fm(attributeFont(), s);
    int w0 = 0, w1 = 0;
    for (int i = 0; i < 3; ++i) {
        w0 = std::max(w0, fm.horizontalAdvance(labels[i]));
        w1 = std::max(w1, fm.horizontalAdvance(values[i]));
    }
    EXPECT_EQ(s->group(0).widths[0], w0);
    EXPECT_EQ(s->group(0).widths[1], w1);
    // Each column is as wide as its widest text, with 10 pixels between the two. Columns of 70 and
    // 40 give a total of 120 and a box width of 128.
    EXPECT_EQ(s->group(0).total, w0 + w1 + 10);
    EXPECT_EQ(s->objectWidth(), w0 + w1 + 10 + 8);
    EXPECT_EQ(s->objectHeight(), 3 * fm.height() + 6 + 2);
    // Fills the groups 1 to 9, which with group 0 makes the ten a stamp can hold; the next request
    // returns -1.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(s->addColumnGroup(30), i);
    EXPECT_EQ(s->group(9).columns, 10) << "cut to 10 columns";
    EXPECT_EQ(s->addColumnGroup(1), -1);
    // Sections belong to entity boxes, so asking for one under the stamp's id is refused.
    EXPECT_EQ(canvas->addSection(32222, SectionKind::Title, 1, 0, attributeFont(), Qt::black),
              kNoSection);
}

TEST_F(ObjectsFixture, ShownCanvasScrollsItsObjects) {
    canvas->show();
    EntityBox* b = box(10001, 500, 300, "A");
    box(10002, 900, 300, "B");
    ASSERT_TRUE(canvas->addLineObject(1, 700, 600, 10001, 10002));
    canvas->scrollRequest(Qt::Horizontal, geometry::ScrollRequest::PageForward);
    canvas->scrollRequest(Qt::Vertical, geometry::ScrollRequest::LineForward);
    // Paging right scrolls by 400 and one line down by 20, so (500, 300) shows at (100, 280). The
    // junction shifts by the same amounts.
    EXPECT_EQ(b->pos(), QPoint(100, 280));
    EXPECT_EQ(line(1)->pos(), QPoint(300, 580));
    // A drag after scrolling works in canvas coordinates.
    mouse(b, QEvent::MouseButtonPress, {5, 5});
    mouse(b, QEvent::MouseMove, {15, 25});
    mouse(b, QEvent::MouseButtonRelease, {15, 25});
    // The drag adds (10, 20) to the canvas position (500, 300), not to the scrolled widget
    // position, so what gets reported does not depend on the scrolling.
    EXPECT_EQ(recorder.notes.back(), (Note{WM_OBJ_MOVED, 10001, 510, 320}));
    EXPECT_EQ(b->pos(), QPoint(110, 300));
    // Back at the origin, widget and canvas positions are the same again.
    canvas->resetScroll();
    EXPECT_EQ(b->pos(), QPoint(510, 320));
}

TEST_F(ObjectsFixture, DeletedObjectLeavesTheListAndItsConnections) {
    EntityBox* a = box(10001, 100, 100, "A");
    box(10002, 500, 100, "B");
    box(10003, 100, 500, "C");
    ASSERT_TRUE(canvas->addLineObject(1, 300, 100, 10001, 10002));
    ASSERT_TRUE(canvas->addLineObject(2, 100, 300, 10001, 10003));
    ASSERT_EQ(a->connections().size(), 2u);
    // Deleted directly, not through removeObject: the object itself has to leave the canvas's list
    // and the connection lists of its boxes, or both would keep dangling pointers.
    delete canvas->findObject(ObjectKind::Line, 1);
    EXPECT_EQ(canvas->findObject(ObjectKind::Line, 1), nullptr);
    ASSERT_EQ(a->connections().size(), 1u);
    EXPECT_EQ(a->connections()[0].other, line(2)) << "the last connection moved into the slot";
    EXPECT_EQ(a->connections()[0].side, 'D') << "and got its side again";
    EXPECT_TRUE(canvas->findObject(ObjectKind::Entity, 10002)->connections().empty());
    // Removing a box leaves its junction with the line to the other box only.
    canvas->removeObject(ObjectKind::Entity, 10003);
    EXPECT_EQ(line(2)->connections().size(), 1u);
    // Box C stood at y 500 and the junction at 300. A bottom above 320 shows that the bounds no
    // longer include the line down to C.
    EXPECT_LT(line(2)->linesBounds().bottom(), 320);
}

TEST_F(ObjectsFixture, StampGroupsAreSeparated) {
    StampBox* s = canvas->addStampBox(32222, 10, 10, kFill, attributeFont());
    const int g0 = s->addColumnGroup(2), g1 = s->addColumnGroup(1);
    s->setCellText(s->addRow(g0), 0, "PROJECT:");
    s->setCellText(s->addRow(g1), 0, "A long remark that spans the table");
    s->relayout();
    const QFontMetrics fm(attributeFont(), s);
    // Each group adds 6 pixels to its one row and the box adds 2, as with the sections of an
    // entity box.
    EXPECT_EQ(s->objectHeight(), 2 * fm.height() + 6 * 2 + 2);
    // The narrower group is widened to the widest one, here the single column with the long
    // remark.
    EXPECT_EQ(s->group(0).total, s->group(1).total) << "one common width";
    EXPECT_EQ(s->objectWidth(), fm.horizontalAdvance("A long remark that spans the table") + 8);
    const QImage picture = s->grab().toImage();
    // Below the first group's row: a line height of 13 gives y 19. The separator is two pixels
    // high, a shadow line with a white one beneath it.
    const int y = 4 + fm.height() + 2;
    EXPECT_EQ(picture.pixelColor(10, y), colours::toQColor(colours::kFrameShadow));
    EXPECT_EQ(picture.pixelColor(10, y + 1), QColor(Qt::white));
}

TEST_F(ObjectsFixture, FillColourChangesAtOnce) {
    EntityBox* b = box(10001, 10, 10, "A");
    b->setFillColour(Qt::gray);
    // Grabbed right after the setter, with no layout or repaint call between them.
    const QImage picture = b->grab().toImage();
    // Near the lower right corner, far enough in to miss the frame and away from the centred
    // title, so only the fill is sampled.
    EXPECT_EQ(picture.pixelColor(b->objectWidth() - 5, b->objectHeight() - 5), QColor(Qt::gray));
}

// The junction's line bounds follow its boxes, so repaints and culling never miss a line.
TEST_F(ObjectsFixture, LineBoundsFollowADraggedBox) {
    EntityBox* a = box(10001, 100, 100, "A");
    EntityBox* b = box(10002, 600, 100, "B");
    ASSERT_TRUE(canvas->addLineObject(1, 400, 300, 10001, 10002));
    LineObject* j = line(1);
    // Canvas position of the point where the line meets the box. Each box here has exactly one
    // connection, so index 0 is the one to the junction.
    auto endOn = [](const EntityBox* e) {
        const Connection& c = e->connections()[0];
        return QPoint(e->canvasX() + c.x, e->canvasY() + c.y);
    };
    // One pixel of slack on each side, as a connection point may lie just outside the rectangle.
    auto covers = [&](const QPoint& p) {
        return j->linesBounds().adjusted(-1, -1, 1, 1).contains(p);
    };
    EXPECT_TRUE(covers(endOn(a)));
    EXPECT_TRUE(covers(endOn(b)));

    // The points are relative to the box, which is grabbed at (20, 10): the first one moves it by
    // (280, 590), from (100, 100) to (380, 690).
    for (const QPoint& drop : {QPoint(300, 600), QPoint(900, 40)}) {
        SCOPED_TRACE(QString("drag by %1,%2").arg(drop.x()).arg(drop.y()).toStdString());
        const QPoint before = endOn(a);
        mouse(a, QEvent::MouseButtonPress, {20, 10});
        mouse(a, QEvent::MouseMove, drop);
        mouse(a, QEvent::MouseButtonRelease, drop);
        // Makes sure that the end really moved; otherwise bounds that were never updated would
        // pass the checks below.
        ASSERT_NE(endOn(a), before);
        EXPECT_TRUE(covers(endOn(a))) << "new end of the line outside the bounds";
        EXPECT_TRUE(covers(endOn(b)));
        // Read again after each drop, and checked because the bounds must also reach the
        // junction's own end of the line.
        const Connection& middle = j->connections()[0];
        EXPECT_TRUE(covers(QPoint(j->canvasX() + middle.x, j->canvasY() + middle.y)));
    }
}
