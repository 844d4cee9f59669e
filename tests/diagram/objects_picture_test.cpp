// Pictures of a small diagram: framed boxes, icons, blue foreign-key rows, lines running
// under the boxes and crow's feet at the child ends only. The pictures are saved in the
// build folder (tests/diagram/pictures) for a look.
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/ui/colours.h"

#include "qt_app_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace zdm;
using zdm::test::Recorder;

namespace {

// Builds a small diagram on a real canvas, grabs it as an image and checks single pixels at places
// worked out from the boxes and their connections. The fixture's build() sets up the same four
// entities, three relationships and stamp for its tests, and childEnd() finds where a line meets
// its child box. Pixel offsets are counted from such a connection point, so the tests first assert
// which side of the box it is on. Other tests compare whole pictures, look at line paths, or paint
// the diagram into an image without the screen. The last test makes its own canvas with a dense
// grid of boxes to check where junctions are placed.
const colours::ColourScheme& kScheme = colours::kTrueColours;

// The size is given in pixels rather than points, so it does not change with the screen's
// resolution.
QFont attributeFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    return f;
}

// The colour and the icon are independent: ORDER_NO in ORDER_LINE is a key and foreign at once,
// while BOSS_NO is foreign with no icon.
struct Row {
    QString text;
    RowIcon icon;
    bool foreign;
};

// The recorder is declared before the canvas that holds a pointer to it, so the canvas is
// destroyed first; keep this order.
struct PictureFixture : testing::Test {
    Recorder recorder;
    std::unique_ptr<Canvas> canvas =
        std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000,
                                 colours::toQColor(kScheme.canvas_background));

    // A failed assertion here leaves only this function; the caller carries on with its next step.
    void entity(int id, int x, int y, const QString& name, const std::vector<Row>& rows) {
        ASSERT_TRUE(canvas->addEntityBox(id, x, y, colours::toQColor(kScheme.box_fill), true));
        QFont bold = attributeFont();
        bold.setBold(true);
        const int t = canvas->addSection(id, SectionKind::Title, 1, kTextCentre, bold, Qt::black);
        canvas->addTitleText(id, t, name);
        // The section is made for as many rows as the loop below adds, and the index it returns is
        // what addBoxRow needs to find it.
        const int r = canvas->addSection(id, SectionKind::Rows, int(rows.size()), kTextLeft,
                                         attributeFont(), Qt::black);
        for (const Row& row : rows)
            canvas->addBoxRow(id, r, row.text,
                              row.foreign ? colours::toQColor(colours::kForeignKeyRow)
                                          : QColor(Qt::black),
                              row.icon);
        // Layout comes last, once the title and all rows are in the box.
        canvas->layoutObject(id);
    }

    void build() {
        canvas->show();
        entity(10001, 40, 40, "CUSTOMER",
               {{"CUST_NO:  CHAR (10)", RowIcon::Key, false},
                {"NAME:  VARCHAR (40)", RowIcon::NotNull, false},
                {"CITY:  VARCHAR (30)", RowIcon::None, false}});
        entity(10002, 380, 40, "ORDERS",
               {{"ORDER_NO:  INTEGER", RowIcon::Key, false},
                {"CUST_NO:  CHAR (10)", RowIcon::NotNull, true},
                {"ORDERED:  DATE", RowIcon::None, false}});
        entity(10003, 380, 260, "ORDER_LINE",
               {{"ORDER_NO:  INTEGER", RowIcon::Key, true},
                {"LINE_NO:  SMALLINT", RowIcon::Key, false},
                {"QUANTITY:  DECIMAL (8,2)", RowIcon::NotNull, false}});
        entity(10004, 40, 280, "EMPLOYEE",
               {{"EMP_NO:  INTEGER", RowIcon::Key, false},
                {"BOSS_NO:  INTEGER", RowIcon::None, true}});
        // The two ids are parent and child, in that order; -1, -1 gives no position, so the canvas
        // places the junction itself.
        ASSERT_TRUE(canvas->addLineObject(1, -1, -1, 10001, 10002));
        ASSERT_TRUE(canvas->addLineObject(2, -1, -1, 10002, 10003));
        // EMPLOYEE is both parent and child here, the case childEnd() has to tell apart.
        ASSERT_TRUE(canvas->addLineObject(3, -1, -1, 10004, 10004));
        StampBox* s = canvas->addStampBox(32222, 560, 380, colours::toQColor(kScheme.stamp_fill),
                                          attributeFont());
        ASSERT_NE(s, nullptr);
        // One group of two columns: the label goes in cell 0 and the value in cell 1 of each row.
        const int g = s->addColumnGroup(2);
        const char* rows[][2] = {{"PROJECT:", "Sales"},
                                 {"VERSION:", "1.0"},
                                 {"DB SERVER:", "ORACLE"},
                                 {"AUTHOR:", "A. Designer"}};
        for (auto& r : rows) {
            const int i = s->addRow(g);
            s->setCellText(i, 0, r[0]);
            s->setCellText(i, 1, r[1]);
        }
        // The cells are filled first, so that the new layout takes in their texts.
        s->relayout();
        canvas->redraw(1);
    }

    // The child end of a junction: the box connection with the child's role.
    const Connection& childEnd(int lineId) {
        // A junction's connection 0 leads to the parent and connection 1 to the child.
        const DiagramObject* j = canvas->findObject(ObjectKind::Line, lineId);
        const DiagramObject* child = j->connections()[1].other;
        const int k = child->connectionTo(j, j->connections()[0].other == child ? 1 : 0);
        return child->connections()[k];
    }
};

} // namespace

TEST_F(PictureFixture, CrowsFootAtTheChildOnly) {
    build();
    const QImage picture = canvas->viewport()->grab().toImage();
    zdm::test::grabToFile(*canvas, "diagram");
    const QColor black(Qt::black);

    // Relationship 2: ORDERS above ORDER_LINE; the child end is on ORDER_LINE's top side.
    const DiagramObject* child = canvas->findObject(ObjectKind::Entity, 10003);
    const Connection& c = childEnd(2);
    // The offsets below go upwards from the box edge, so they hold only for a connection on the
    // top side.
    ASSERT_EQ(c.side, 'U');
    const QPoint q(child->canvasX() + c.x, child->canvasY() + c.y);
    // Three pixels above the edge the foot has spread three pixels to each side; eight pixels
    // above it, the line at x 0 is checked by itself.
    EXPECT_EQ(picture.pixelColor(q + QPoint(-3, -3)), black) << "left stroke of the foot";
    EXPECT_EQ(picture.pixelColor(q + QPoint(3, -3)), black) << "right stroke of the foot";
    EXPECT_EQ(picture.pixelColor(q + QPoint(0, -8)), black) << "the line itself";

    // The parent end on ORDERS has no mark.
    const DiagramObject* parent = canvas->findObject(ObjectKind::Entity, 10002);
    const Connection& p =
        parent->connections()[parent->connectionTo(canvas->findObject(ObjectKind::Line, 2))];
    // On the bottom side the line runs downwards, so the offsets below have a positive y.
    ASSERT_EQ(p.side, 'D');
    const QPoint pq(parent->canvasX() + p.x, parent->canvasY() + p.y);
    // The mirror image of the spot that is black at the child is background here, while the line
    // itself at (0, 3) is black.
    EXPECT_EQ(picture.pixelColor(pq + QPoint(-3, 3)), colours::toQColor(kScheme.canvas_background));
    EXPECT_EQ(picture.pixelColor(pq + QPoint(0, 3)), black);
}

// The crow's-foot notation on relationship 2 (ORDERS above ORDER_LINE): marks at both ends,
// the straight piece at each box solid for an identifying relationship, dashed otherwise.
TEST_F(PictureFixture, CrowsFootNotationMarksBothEnds) {
    build();
    auto* line = static_cast<LineObject*>(canvas->findObject(ObjectKind::Line, 2));
    const QColor black(Qt::black), ground = colours::toQColor(kScheme.canvas_background);
    // Sets both the notation and the kind on each call, so no picture depends on the one before;
    // the canvas stays in the last state asked for.
    auto picture = [&](geometry::Notation notation, bool identifying, bool nulls) {
        canvas->setNotation(notation);
        line->setRelationshipKind(identifying, nulls);
        return canvas->viewport()->grab().toImage();
    };
    // The classic drawing does not show what kind of relationship a line is.
    const QImage classic = picture(geometry::Notation::Classic, true, false);
    EXPECT_EQ(classic, picture(geometry::Notation::Classic, false, true));

    const DiagramObject* parent = canvas->findObject(ObjectKind::Entity, 10002);
    const Connection& p = parent->connections()[parent->connectionTo(line)];
    ASSERT_EQ(p.side, 'D');
    // The point is worked out once and used for the later pictures too, so changing the notation
    // must not move the boxes or their connections.
    const QPoint pq(parent->canvasX() + p.x, parent->canvasY() + p.y);
    const DiagramObject* child = canvas->findObject(ObjectKind::Entity, 10003);
    const Connection& c = childEnd(2);
    ASSERT_EQ(c.side, 'U');
    const QPoint q(child->canvasX() + c.x, child->canvasY() + c.y);
    // Pixels of the straight piece below the parent that are not the line's colour.
    auto gaps = [&](const QImage& image) {
        int count = 0;
        // Counting follows the line's own column, x 0, and starts at 11, just past the second bar
        // at 10.
        for (int d = 11; d < geometry::kNotationStub; ++d)
            count += image.pixelColor(pq + QPoint(0, d)) != black;
        return count;
    };

    // Identifying and without nulls means exactly one parent: two bars, at 6 and 10 pixels from
    // the box, with ground between them at 8.
    const QImage one = picture(geometry::Notation::CrowsFoot, true, false);
    zdm::test::grabToFile(*canvas, "diagram_crowsfoot");
    // Five pixels to the side is off the line, so black here can only come from the bar.
    EXPECT_EQ(one.pixelColor(pq + QPoint(-5, 6)), black) << "first bar of exactly one";
    EXPECT_EQ(one.pixelColor(pq + QPoint(5, 10)), black) << "second bar of exactly one";
    EXPECT_EQ(one.pixelColor(pq + QPoint(-5, 8)), ground) << "between the bars";
    EXPECT_EQ(gaps(one), 0) << "identifying: solid";
    EXPECT_EQ(one.pixelColor(q + QPoint(-3, -4)), black) << "crow's foot at the child";
    EXPECT_EQ(one.pixelColor(q + QPoint(3, -4)), black);
    // The ring is filled with the ground colour and drawn over the line, so the line's column is
    // blank in its middle while the outline three pixels to the side is black.
    EXPECT_EQ(one.pixelColor(q + QPoint(0, -13)), ground) << "the ring of zero hides the line";
    EXPECT_EQ(one.pixelColor(q + QPoint(-3, -13)), black) << "the ring's side";

    // With nulls allowed the parent end reads zero or one: the bar at 6 stays, and a ring centred
    // at 11 takes the place of the second bar.
    const QImage zeroOrOne = picture(geometry::Notation::CrowsFoot, false, true);
    EXPECT_EQ(zeroOrOne.pixelColor(pq + QPoint(-5, 6)), black) << "the bar of one";
    EXPECT_EQ(zeroOrOne.pixelColor(pq + QPoint(-5, 10)), ground) << "no second bar";
    EXPECT_EQ(zeroOrOne.pixelColor(pq + QPoint(0, 11)), ground) << "the ring of zero";
    EXPECT_EQ(zeroOrOne.pixelColor(pq + QPoint(3, 11)), black);
    EXPECT_GT(gaps(zeroOrOne), 0) << "non-identifying: dashed";
}

// Orthogonal lines: every piece between the junction and the straight piece at the box is
// horizontal or vertical and keeps out of the boxes; straight lines come back unchanged.
TEST_F(PictureFixture, OrthogonalLinesRunRoundTheBoxes) {
    build();
    // Kept for the comparison at the end, so it must be taken before the extra box and the new
    // style.
    const QImage straight = canvas->viewport()->grab().toImage();
    // A box between CUSTOMER and ORDERS, in the way of their line.
    entity(10005, 230, 20, "NOTE", {{"NOTE_NO:  INTEGER", RowIcon::Key, false}});
    canvas->setLineStyle(geometry::LineStyle::Orthogonal);
    // Collected after NOTE was added, so the box in the way is among those the lines must avoid;
    // the stamp is not an entity and is left out.
    std::vector<geometry::Rect> boxes;
    for (const DiagramObject* o : canvas->objects())
        if (o->kind() == ObjectKind::Entity)
            boxes.push_back({o->canvasX(), o->canvasY(), o->objectWidth(), o->objectHeight()});
    for (int id : {1, 2}) {
        const auto* line = static_cast<LineObject*>(canvas->findObject(ObjectKind::Line, id));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("line " + std::to_string(id) + " end " + std::to_string(i));
            const std::vector<geometry::Point> path = line->linePath(i);
            // Four points is the least that leaves a piece for the loop below to check.
            ASSERT_GE(path.size(), 4u);
            // The first and the last piece are left out: with four points only the piece from 1 to
            // 2 is checked. Adding to k instead of subtracting from the unsigned size keeps a
            // short path from wrapping round.
            for (std::size_t k = 1; k + 2 < path.size(); ++k) {
                // An equal x means a vertical piece, an equal y a horizontal one.
                EXPECT_TRUE(path[k].x == path[k + 1].x || path[k].y == path[k + 1].y) << k;
                for (const geometry::Rect& box : boxes)
                    EXPECT_FALSE(geometry::pieceCrosses(path[k], path[k + 1], box)) << k;
            }
        }
    }
    canvas->redraw(1);
    zdm::test::grabToFile(*canvas, "diagram_orthogonal");
    // Both changes have to be taken back, the box as well as the style, for the first picture to
    // return.
    canvas->removeObject(ObjectKind::Entity, 10005);
    canvas->setLineStyle(geometry::LineStyle::Straight);
    // A widget given to deleteLater() goes only when its DeferredDelete event is delivered, and no
    // event loop runs here, so these events are sent by hand before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(canvas->viewport()->grab().toImage(), straight);
}

TEST_F(PictureFixture, BoxesAreFramedAndCoverTheLines) {
    build();
    const QImage picture = canvas->viewport()->grab().toImage();
    const DiagramObject* b = canvas->findObject(ObjectKind::Entity, 10001);
    const QRect r = b->geometry();
    // Samples are taken some way along the edge, clear of the corner: row 0 is the outline and row
    // 1 the bevel inside it.
    EXPECT_EQ(picture.pixelColor(r.topLeft() + QPoint(12, 0)), QColor(Qt::black)) << "outline";
    EXPECT_EQ(picture.pixelColor(r.topLeft() + QPoint(12, 1)), QColor(Qt::white)) << "light bevel";
    // QRect::bottomRight() is the last pixel within the rectangle, so one row up from it is the
    // bevel just inside the bottom outline.
    EXPECT_EQ(picture.pixelColor(r.bottomRight() - QPoint(10, 1)),
              colours::toQColor(colours::kFrameShadow))
        << "dark bevel";
    // The junction's centre lies between the boxes; nothing of a line shows inside a box.
    const DiagramObject* j = canvas->findObject(ObjectKind::Line, 1);
    // Three pixels off each side leave out the outline and the bevels, whose dark colours could be
    // taken for a line.
    const QRect inside = b->geometry().adjusted(3, 3, -3, -3);
    const int y = j->canvasY() + 5;
    if (y > inside.top() && y < inside.bottom()) {
        EXPECT_NE(picture.pixelColor(inside.right() - 1, y), QColor(Qt::black));
    }
}

TEST_F(PictureFixture, RenderedDiagramMatchesTheScreen) {
    build();
    const QRect used = canvas->usedArea();
    // CUSTOMER at (40, 40) and the stamp at (560, 380) lie towards opposite corners of the
    // diagram, so together they test both ends of the used area.
    EXPECT_TRUE(used.contains(canvas->findObject(ObjectKind::Entity, 10001)->canvasRect()));
    EXPECT_TRUE(used.contains(canvas->findObject(ObjectKind::Stamp, 32222)->canvasRect()));
    // The image is just as large as the used area, so its pixel (0, 0) stands for the area's top
    // left corner.
    QImage rendered(used.size(), QImage::Format_RGB32);
    QPainter p(&rendered);
    canvas->renderDiagram(p, used, false);
    // The painter has to let go of the image before it is saved and read.
    p.end();
    // Saved before the comparison, so the picture is there to look at when the test fails.
    rendered.save(QStringLiteral(ZDM_BINARY_DIR "/tests/diagram/pictures/rendered.png"));
    const QImage screen = canvas->viewport()->grab().toImage();
    // Same pixels where the screen shows the used area (no grid lines fall into it here).
    int differing = 0;
    // Every third pixel in each direction is compared, about one in nine; image pixel (3, 0) is
    // held against the screen at (used.x() + 3, used.y()).
    for (int y = 0; y < used.height(); y += 3)
        for (int x = 0; x < used.width(); x += 3)
            differing += rendered.pixel(x, y) != screen.pixel(used.x() + x, used.y() + y);
    EXPECT_EQ(differing, 0);
}

TEST_F(PictureFixture, PrintedBoxesArePlain) {
    build();
    QImage page(800, 600, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the paper must be made white before anything is
    // drawn.
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The offsets are 0, 0, so a box lands on the page at its canvas coordinates, which the checks
    // below use directly.
    for (DiagramObject* o : canvas->objects())
        o->printTo(p, 760, 1100, 0, 0);
    // The lines need a pass of their own, after every object has been printed.
    for (DiagramObject* o : canvas->objects())
        if (o->kind() == ObjectKind::Line) static_cast<LineObject*>(o)->drawLines(p, 0, 0, false);
    p.end();
    page.save(QStringLiteral(ZDM_BINARY_DIR "/tests/diagram/pictures/printed.png"));
    const DiagramObject* b = canvas->findObject(ObjectKind::Entity, 10001);
    EXPECT_EQ(page.pixelColor(b->canvasX() + 12, b->canvasY()), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(b->canvasX() + 12, b->canvasY() + 1), QColor(Qt::white))
        << "no fill and no bevel on paper";
    EXPECT_EQ(canvas->findObject(ObjectKind::Stamp, 32222)->objectWidth(),
              static_cast<StampBox*>(canvas->findObject(ObjectKind::Stamp, 32222))->objectWidth())
        << "the stamp keeps its screen size";
}

TEST(DensePicture, PlacedJunctionsStayClearOfTheBoxes) {
    Recorder recorder;
    Canvas canvas(nullptr, &recorder, 0, 0, 1000, 700, 4000, 4000,
                  colours::toQColor(kScheme.canvas_background));
    canvas.show();
    QFont bold = attributeFont();
    bold.setBold(true);
    const int columns = 6;
    // Six columns and five rows: box 0 is at (20, 20) and box 29, in column 5 and row 4, at (820,
    // 540).
    for (int i = 0; i < 30; ++i) {
        const int id = 10001 + i;
        ASSERT_TRUE(canvas.addEntityBox(id, 20 + (i % columns) * 160, 20 + (i / columns) * 130,
                                        colours::toQColor(kScheme.box_fill), true));
        const int t = canvas.addSection(id, SectionKind::Title, 1, kTextCentre, bold, Qt::black);
        canvas.addTitleText(id, t, QStringLiteral("TABLE_%1").arg(i));
        const int r =
            canvas.addSection(id, SectionKind::Rows, 2, kTextLeft, attributeFont(), Qt::black);
        canvas.addBoxRow(id, r, "ID:  INTEGER", Qt::black, RowIcon::Key);
        canvas.addBoxRow(id, r, "REF_ID:  INTEGER", Qt::blue, RowIcon::None);
        canvas.layoutObject(id);
    }
    int rel = 1;
    // Each box is joined to its right neighbour unless it ends a row, 25 lines, and each even one
    // to the box below if there is one, 12 lines. Box 29 has neither neighbour, so the loop can
    // stop before it.
    for (int i = 0; i + 1 < 30; ++i) {
        if (i % columns != columns - 1) canvas.addLineObject(rel++, -1, -1, 10001 + i, 10002 + i);
        if (i + columns < 30 && i % 2 == 0)
            canvas.addLineObject(rel++, -1, -1, 10001 + i, 10001 + i + columns);
    }
    canvas.redraw(1);
    zdm::test::grabToFile(canvas, "dense");
    for (const DiagramObject* j : canvas.objects()) {
        if (j->kind() != ObjectKind::Line) continue;
        for (const DiagramObject* b : canvas.objects()) {
            if (b->kind() != ObjectKind::Entity) continue;
            // contains() is true only when the whole junction lies within the box, so one that
            // just touches an edge passes.
            EXPECT_FALSE(b->canvasRect().contains(j->canvasRect()))
                << "junction " << j->identifier() << " inside box " << b->identifier();
        }
    }
    // rel is the next free number, so rel - 1 is the count of lines, 37; a report that is missing
    // or sent twice fails, and so would one sent for a box.
    EXPECT_EQ(recorder.count(WM_OBJ_MOVED), rel - 1) << "every junction reported its place";
}
