// The diagram's arithmetic without a window: scrolling, grid, sides, spreading, junction
// placement, dragging and box sizes.
#include "zdm/edit/geometry.h"

#include <gtest/gtest.h>

#include <string>

using namespace zdm::geometry;

// One scroll position stands for 20 pixels, and the part of the area outside the window is divided
// by that, rounding down: (4000 - 742) / 20 gives 162, (4000 - 496) / 20 gives 175.
TEST(ScrollMaximum, FromTheWindowSizeAtCreation) {
    EXPECT_EQ(scrollMaximum(4000, 742), 162);
    EXPECT_EQ(scrollMaximum(4000, 496), 175);
    EXPECT_EQ(scrollMaximum(4000, 4000), 0);
    EXPECT_EQ(scrollMaximum(4000, 5000), 0) << "a window larger than the area cannot scroll";
}

// One request on an axis. The thumb value counts only for a Thumb request, and handled tells
// whether the caller has something to act on.
struct ScrollCase {
    const char* name;
    int position, maximum;
    ScrollRequest request;
    int thumb;
    bool handled;
    int expected;
};

TEST(ScrollRequests, Table) {
    // A line is 1 position and a page 20, so 100 goes to 120, while 170 would reach 190 and stops
    // at 175. A line request at either end reports false and leaves the position alone.
    const ScrollCase cases[] = {
        {"line down", 10, 175, ScrollRequest::LineForward, 0, true, 11},
        {"line down at the maximum does nothing", 175, 175, ScrollRequest::LineForward, 0, false,
         175},
        {"line up", 10, 175, ScrollRequest::LineBack, 0, true, 9},
        {"line up at 0 does nothing", 0, 175, ScrollRequest::LineBack, 0, false, 0},
        {"page down stops at the maximum", 170, 175, ScrollRequest::PageForward, 0, true, 175},
        {"page down", 100, 175, ScrollRequest::PageForward, 0, true, 120},
        {"page up stops at 0", 15, 175, ScrollRequest::PageBack, 0, true, 0},
        {"thumb sets the position", 3, 175, ScrollRequest::Thumb, 77, true, 77},
        {"thumb beyond the maximum is held at it", 3, 175, ScrollRequest::Thumb, 900, true, 175},
        {"thumb below 0 is held at 0", 3, 175, ScrollRequest::Thumb, -5, true, 0},
        {"other requests do nothing", 3, 175, ScrollRequest::Other, 50, false, 3},
    };
    for (const ScrollCase& c : cases) {
        ScrollAxis axis{c.position, c.maximum};
        EXPECT_EQ(applyScrollRequest(axis, c.request, c.thumb), c.handled) << c.name;
        EXPECT_EQ(axis.position, c.expected) << c.name;
        // The offset is in pixels, 20 to a position: position 11 is 220.
        EXPECT_EQ(axis.offset(), c.expected * 20) << c.name;
    }
}

// The coordinate is divided by 20, rounding down, then held at the maximum: 1234 gives 61, and
// 3990 gives 199, cut to 162.
TEST(ScrollToObject, PositionIsLimitedToTheMaximum) {
    EXPECT_EQ(scrollPositionFor(3990, 162), 162);
    EXPECT_EQ(scrollPositionFor(10, 175), 0);
    EXPECT_EQ(scrollPositionFor(1234, 175), 61);
}

// Lines stand at the multiples of the page size below the area's end; with 1000 the one at 4000 is
// left out. A size of 0 or less gives no lines, as stepping by it would never reach the end.
TEST(Grid, PageBordersOnly) {
    EXPECT_EQ(gridLines(760, 4000), (std::vector<int>{760, 1520, 2280, 3040, 3800}));
    EXPECT_EQ(gridLines(1100, 4000), (std::vector<int>{1100, 2200, 3300}));
    EXPECT_EQ(gridLines(1000, 4000), (std::vector<int>{1000, 2000, 3000})) << "none at the edge";
    EXPECT_TRUE(gridLines(0, 4000).empty());
    EXPECT_TRUE(gridLines(-5, 4000).empty());
}

// The box covers 100 to 150 on both axes. A view starting at 150 still shares that edge, one
// starting at 151 does not; likewise a box at 742 touches the right edge of a view 742 wide.
TEST(Visibility, TouchingCounts) {
    const Rect box{100, 100, 50, 50};
    EXPECT_TRUE(isVisible(box, 0, 0, 742, 496));
    EXPECT_TRUE(isVisible(box, 150, 150, 742, 496)) << "right and bottom edges touch";
    EXPECT_FALSE(isVisible(box, 151, 0, 742, 496));
    EXPECT_FALSE(isVisible({800, 0, 50, 50}, 0, 0, 742, 496));
    EXPECT_TRUE(isVisible({742, 0, 50, 50}, 0, 0, 742, 496));
}

struct SideCase {
    const char* name;
    Point other;
    char side;
};

TEST(ChooseSide, Quadrants) {
    // A 200 x 100 box at (1000, 1000); centre (1100, 1050).
    const Rect box{1000, 1000, 200, 100};
    // The slope to the other point is weighed against that of the box's corner, 50 / 100. From the
    // centre, (1250, 1400) is 150 across and 350 down, steeper, so D; (1500, 1150) is 400 across
    // and 100 down, flatter, so R. A level point gives R at x 1400, beyond the box's right edge at
    // 1200, but D at 1150, within its width.
    const SideCase cases[] = {
        {"level and to the right counts as quadrant 1, side R", {1400, 1050}, 'R'},
        {"just right of centre, level: the L of quadrant 1 turns to D", {1150, 1050}, 'D'},
        {"straight below", {1100, 1400}, 'D'},
        {"below right, steeper than the corner", {1250, 1400}, 'D'},
        {"below right, flatter than the corner", {1500, 1150}, 'R'},
        {"straight above, quadrant 2", {1100, 700}, 'U'},
        {"above right, flat", {1500, 980}, 'R'},
        {"left, level: quadrant 3", {600, 1050}, 'L'},
        {"below left", {1050, 1400}, 'D'},
        {"above left, steep", {1050, 600}, 'U'},
        {"above left, flat", {500, 990}, 'L'},
        {"inside the box, above left of centre: the R of quadrant 4 turns to U", {1090, 1040}, 'U'},
    };
    for (const SideCase& c : cases)
        EXPECT_EQ(chooseSide(box, c.other), c.side) << c.name;
}

// Points are relative to the box's top left corner. Up and left lie at -1, right and down at the
// full width or height, which is the first pixel past a box counted from 0.
TEST(SidePoint, OnTheEdgeOrJustOutside) {
    EXPECT_EQ(sidePoint('U', 200, 100), (Point{100, -1}));
    EXPECT_EQ(sidePoint('D', 200, 100), (Point{100, 100}));
    EXPECT_EQ(sidePoint('L', 200, 100), (Point{-1, 50}));
    EXPECT_EQ(sidePoint('R', 200, 100), (Point{200, 50}));
}

TEST(Spread, ThreeOnTopOfA200PixelBox) {
    const int keys[] = {900, 300, 600}; // centres x of the other objects
    // The result holds indexes into the keys, not the keys: 300 is at index 1, 600 at 2 and 900 at
    // 0.
    const std::vector<int> order = spreadOrder(keys);
    ASSERT_EQ(order, (std::vector<int>{1, 2, 0}));
    // The side is cut into one part more than there are lines: 200 / 4 = 50, so the three sit at
    // 50, 100 and 150 and none falls on a corner.
    EXPECT_EQ(spreadCoordinate(0, 3, 200), 50);
    EXPECT_EQ(spreadCoordinate(1, 3, 200), 100);
    EXPECT_EQ(spreadCoordinate(2, 3, 200), 150);
    EXPECT_EQ(spreadCoordinate(0, 1, 201), 100) << "division before multiplication";
    EXPECT_EQ(spreadCoordinate(1, 2, 100), 66);
}

TEST(Spread, OrderIsTheExchangeSortsWhateverTheKeys) {
    // The order the exchange sort gives, written out here as the diagram has always spread.
    auto exchangeSorted = [](const std::vector<int>& keys) {
        std::vector<int> order(keys.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // Written as q + 1 < size because size - 1 would wrap round for an empty list. Only a
        // strictly smaller key is exchanged, yet a swap over a distance can still turn equal keys
        // round, which is why a stable sort is no substitute.
        for (std::size_t q = 0; q + 1 < order.size(); ++q)
            for (std::size_t r = q + 1; r < order.size(); ++r)
                if (keys[order[r]] < keys[order[q]]) std::swap(order[q], order[r]);
        return order;
    };
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    std::vector<Case> cases{{"descending", {9, 7, 5, 3, 1}},
                            {"ascending", {1, 2, 3}},
                            {"ties among others", {4, 2, 4, 1, 2, 4}},
                            {"all equal", {3, 3, 3, 3}},
                            {"one", {8}}};
    Case many{"many different", {}};
    // 1009 is prime and does not divide 7919, so the 300 keys all differ and come in a scattered
    // but repeatable order.
    for (int i = 0; i < 300; ++i)
        many.keys.push_back((i * 7919) % 1009);
    cases.push_back(many);
    for (const Case& c : cases)
        EXPECT_EQ(spreadOrder(c.keys), exchangeSorted(c.keys)) << c.name;
}

TEST(Spread, ExchangeSortKeepsEqualKeysApart) {
    // The exchange sort swaps index 0 with index 2 and ends at 2, 1, 0, 3, where a stable sort
    // would give 2, 0, 1, 3. Only the first place and the length are asserted here; the full order
    // is compared in the test before.
    const int keys[] = {5, 5, 1, 5};
    const std::vector<int> order = spreadOrder(keys);
    EXPECT_EQ(order.front(), 2);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_TRUE(spreadOrder(std::span<const int>{}).empty());
}

// The given point lies on the box edge. The apex is 6 pixels outward from it, and the two ends are
// on the edge 6 pixels to either side, so on side L x changes for the apex and y for the ends.
TEST(CrowsFoot, StrokesFromOutsideToTheEdge) {
    const Point q{100, 200};
    const CrowsFoot left = crowsFoot(q, 'L');
    EXPECT_EQ(left.apex, (Point{94, 200}));
    EXPECT_EQ(left.end1, (Point{100, 194}));
    EXPECT_EQ(left.end2, (Point{100, 206}));
    const CrowsFoot up = crowsFoot(q, 'U');
    EXPECT_EQ(up.apex, (Point{100, 194}));
    EXPECT_EQ(up.end1, (Point{94, 200}));
    EXPECT_EQ(up.end2, (Point{106, 200}));
    EXPECT_EQ(crowsFoot(q, 'D').apex, (Point{100, 206}));
    EXPECT_EQ(crowsFoot(q, 'R').apex, (Point{106, 200}));
}

// Every mark of an end stays on the outer side of the box edge, within the straight piece.
TEST(NotationEnds, MarksOfEachKindOnEverySide) {
    struct Case {
        const char* name;
        EndKind kind;
        std::size_t strokes;
        bool ring;
    };
    // In this table "zero" is what brings the ring. It takes the place of one stroke beside One,
    // but is added to both strokes of Many.
    const Case cases[] = {{"one", EndKind::One, 2, false},
                          {"zero or one", EndKind::ZeroOrOne, 1, true},
                          {"many", EndKind::Many, 2, false},
                          {"zero or many", EndKind::ZeroOrMany, 2, true}};
    const Point q{100, 200};
    for (const Case& c : cases) {
        for (char side : {'U', 'D', 'L', 'R'}) {
            SCOPED_TRACE(std::string(c.name) + " on side " + side);
            const EndMarks m = endMarks(q, side, c.kind);
            ASSERT_EQ(m.strokes.size(), c.strokes);
            // A radius of 0 means that the end has no ring.
            EXPECT_EQ(m.ring_radius > 0, c.ring);
            // Outward distance of a point from the edge, and its offset along the edge.
            auto out = [&](Point p) {
                // Turns each side's direction into one outward distance, so the same bounds serve
                // all four: on U the outside has smaller y, on D larger.
                switch (side) {
                case 'U':
                    return q.y - p.y;
                case 'D':
                    return p.y - q.y;
                case 'L':
                    return q.x - p.x;
                default:
                    return p.x - q.x;
                }
            };
            for (const Segment& s : m.strokes)
                for (Point p : {s.a, s.b}) {
                    EXPECT_GE(out(p), 0);
                    EXPECT_LE(out(p), kNotationStub);
                }
            if (c.ring) {
                // Strict bounds, unlike those for the strokes: a stroke may touch the edge or the
                // end of the stub, the ring must stay clear of both.
                EXPECT_GT(out(m.ring_centre) - m.ring_radius, 0);
                EXPECT_LT(out(m.ring_centre) + m.ring_radius, kNotationStub);
            }
        }
    }
}

TEST(NotationEnds, FromTheRelationship) {
    // The parent's end depends on its argument alone, true adding the zero; the child's end takes
    // none and is the same for every relationship.
    EXPECT_EQ(parentEnd(false), EndKind::One);
    EXPECT_EQ(parentEnd(true), EndKind::ZeroOrOne);
    EXPECT_EQ(childEnd(), EndKind::ZeroOrMany);
    // A crow's foot opens toward the box: its strokes meet outside and end on the edge.
    const EndMarks foot = endMarks({100, 200}, 'L', EndKind::Many);
    EXPECT_EQ(foot.strokes[0].a, foot.strokes[1].a);
    EXPECT_EQ(foot.strokes[0].b, (Point{100, 194}));
    EXPECT_EQ(foot.strokes[1].b, (Point{100, 206}));
}

TEST(AlignBoxes, Cases) {
    // Deliberately not in order of place: from the left they stand b, a, c and from the top c, a,
    // b. The outer boxes must be found by position, while the results come back in the order of
    // the input.
    const Rect a{100, 50, 80, 40}, b{20, 200, 60, 30}, c{300, 10, 100, 50};
    const Rect boxes[] = {a, b, c};
    struct Case {
        const char* name;
        Alignment how;
        std::vector<Point> places;
    };
    // Distributed: c and b stay outside, a goes between with gaps of (300 - 80 - 80) / 2 = 70
    // across; down, c (top 10) and b (top 200) stay, a gets gaps of (200 - 60 - 40) / 2 = 50.
    const Case cases[] = {
        {"left edges", Alignment::Left, {{20, 50}, {20, 200}, {20, 10}}},
        {"top edges", Alignment::Top, {{100, 10}, {20, 10}, {300, 10}}},
        {"across", Alignment::Horizontally, {{150, 50}, {20, 200}, {300, 10}}},
        {"down", Alignment::Vertically, {{100, 110}, {20, 200}, {300, 10}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(alignBoxes(boxes, k.how), k.places);
    }
    // Two boxes have nothing between them to spread; one box has nothing to line up with.
    const Rect two[] = {a, b};
    // With only the two outer boxes, both keep their places.
    EXPECT_EQ(alignBoxes(two, Alignment::Horizontally), (std::vector<Point>{{100, 50}, {20, 200}}));
    const Rect one[] = {a};
    EXPECT_EQ(alignBoxes(one, Alignment::Left), (std::vector<Point>{{100, 50}}));
}

TEST(AlignBoxes, TheRestOfTheGapsGoesToTheFirstOnes) {
    // Four boxes of width 10 from 0 to 50 leave 20 pixels for 3 gaps: 7, 7 and 6.
    const Rect boxes[] = {{0, 0, 10, 10}, {12, 0, 10, 10}, {20, 0, 10, 10}, {50, 0, 10, 10}};
    // The first box ends at 10, so the second starts at 10 + 7 = 17, the third at 27 + 7 = 34 and
    // the last at 44 + 6 = 50, its old place. Dropping the remainder would make the last box move.
    const std::vector<Point> places = alignBoxes(boxes, Alignment::Horizontally);
    EXPECT_EQ(places[1].x, 17);
    EXPECT_EQ(places[2].x, 34);
    EXPECT_EQ(places[3].x, 50);
}

// Every piece of an orthogonal route is horizontal or vertical and keeps out of the boxes
// where one of the shapes gets round them.
TEST(OrthogonalRoute, AroundTheBoxesInTheWay) {
    struct Case {
        const char* name;
        Point from, to;
        std::vector<Rect> boxes;
        std::size_t corners;
    };
    // The box in the third case covers (100, 0), the corner of the L that goes across first, so
    // the route must turn at (0, 50). The wall reaches from y -20 to 120 and crosses both Ls, at y
    // 0 and at y 100; getting round its end takes two corners.
    const Case cases[] = {
        {"an L without boxes", {0, 0}, {100, 50}, {}, 1},
        {"in line: no corner", {0, 0}, {100, 0}, {}, 0},
        {"the other L round a box", {0, 0}, {100, 50}, {{80, -10, 40, 40}}, 1},
        {"a wall: round its end", {0, 0}, {100, 100}, {{40, -20, 30, 140}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> corners = orthogonalRoute(c.from, c.to, c.boxes);
        EXPECT_EQ(corners.size(), c.corners);
        Point a = c.from;
        // Runs one past the last corner so that the final piece to the target is checked too.
        // Without corners that is the whole line.
        for (std::size_t k = 0; k <= corners.size(); ++k) {
            const Point b = k < corners.size() ? corners[k] : c.to;
            EXPECT_TRUE(a.x == b.x || a.y == b.y) << "piece " << k;
            for (const Rect& box : c.boxes)
                EXPECT_FALSE(pieceCrosses(a, b, box)) << "piece " << k;
            a = b;
        }
    }
    EXPECT_EQ(lineStyleNamed("orthogonal"), LineStyle::Orthogonal);
    EXPECT_EQ(lineStyleNamed(lineStyleWord(LineStyle::Straight)), LineStyle::Straight);
    // An unknown word gives an empty result rather than some default style.
    EXPECT_FALSE(lineStyleNamed("curved"));
}

// Ten pixels right of the box and half way down it: 100 + 150 + 10 = 260 and 200 + 80 / 2 = 240.
TEST(Junction, SelfJoinBesideItsBox) {
    EXPECT_EQ(selfJoinPlace({100, 200, 150, 80}), (Point{260, 240}));
}

// The middle is taken for the junction's centre, so half its size comes off: (200, 300) becomes
// (195, 295). In the second case (2, 1) less 5 would be negative, and both coordinates are held at
// 0.
TEST(Junction, HalfWayAndNeverNegative) {
    EXPECT_EQ(junctionBetween({100, 100}, {300, 500}, 10, 10), (Point{195, 295}));
    EXPECT_EQ(junctionBetween({0, 0}, {4, 2}, 10, 10), (Point{0, 0}));
}

TEST(Junction, PushedOutOfABoxAndAgainOutOfTheNext) {
    const Rect boxes[] = {
        {100, 100, 200, 200}, // holds the junction at (150, 150)
        {290, 290, 100, 100}, // holds the bottom-right corner of the first box
    };
    // A junction inside a box moves to that box's bottom right corner. The first push leads to
    // (300, 300), which lies in the second box, and so on to (390, 390).
    EXPECT_EQ(pushOutOfObjects({150, 150, 10, 10}, boxes), (Point{390, 390}));
    // The same boxes in the other order: a second pass finds the second containment.
    const Rect reversed[] = {boxes[1], boxes[0]};
    // Now the box from 290 is looked at first, while the junction is still at 150, and is passed
    // over; only another round after the push finds it.
    EXPECT_EQ(pushOutOfObjects({150, 150, 10, 10}, reversed), (Point{390, 390}));
    EXPECT_EQ(pushOutOfObjects({10, 10, 10, 10}, boxes), (Point{10, 10})) << "outside stays";
    EXPECT_EQ(pushOutOfObjects({295, 150, 10, 10}, boxes), (Point{295, 150}))
        << "only a junction lying entirely inside is pushed";
    const Rect edge[] = {{100, 100, 10, 10}};
    EXPECT_EQ(pushOutOfObjects({100, 100, 10, 10}, edge), (Point{110, 110}))
        << "edges count as inside";
}

// Each axis is limited by itself, and the box's own size counts: at most 4000 - 120 = 3880 across
// and 4000 - 60 = 3940 down.
TEST(Drag, LimitsOfTheArea) {
    const Rect box{100, 100, 120, 60};
    EXPECT_EQ(dragPosition(box, -500, 0, 4000, 4000), (Point{0, 100}));
    EXPECT_EQ(dragPosition(box, 5000, 0, 4000, 4000), (Point{3880, 100}));
    EXPECT_EQ(dragPosition(box, 0, 9000, 4000, 4000), (Point{100, 3940}));
    EXPECT_EQ(dragPosition(box, 7, -3, 4000, 4000), (Point{107, 97}));
}

// The steps are 1 to 20 objects, 21 to 40, and more; both sides of each limit are tried. No
// objects and more than 40 both give 0.
TEST(Drag, ThrottleByNumberOfObjects) {
    EXPECT_EQ(dragThrottle(0), 0);
    EXPECT_EQ(dragThrottle(1), 4);
    EXPECT_EQ(dragThrottle(20), 4);
    EXPECT_EQ(dragThrottle(21), 2);
    EXPECT_EQ(dragThrottle(40), 2);
    EXPECT_EQ(dragThrottle(41), 0);
}

// The two ends differ: 2 pixels from the left or top already scrolls, whereas on the right or
// bottom the pointer must be past the window's size, so 742 gives None and 743 Right.
TEST(Drag, AutomaticScrollDirection) {
    EXPECT_EQ(autoScrollDirection(2, 100, 742, 496), AutoScroll::Left);
    EXPECT_EQ(autoScrollDirection(743, 100, 742, 496), AutoScroll::Right);
    EXPECT_EQ(autoScrollDirection(742, 100, 742, 496), AutoScroll::None);
    EXPECT_EQ(autoScrollDirection(100, 2, 742, 496), AutoScroll::Up);
    EXPECT_EQ(autoScrollDirection(100, 497, 742, 496), AutoScroll::Down);
    EXPECT_EQ(autoScrollDirection(1, 1, 742, 496), AutoScroll::Left) << "horizontal first";
    EXPECT_EQ(autoScrollDirection(3, 3, 742, 496), AutoScroll::None);
}

struct WidthCase {
    const char* name;
    std::vector<SectionMeasure> sections;
    int width;
};

// The widest section decides after its extra room is added. Titles and rows gain 28 in all, so 80
// gives 108 and 150 gives 178; the paragraph takes its minimum of 100 instead of 999 and gains 8.
TEST(Layout, EntityBoxWidth) {
    const WidthCase cases[] = {
        {"no sections: the minimum", {}, 24},
        {"title only gets room for the corner", {{1, 80, 0}}, 108},
        {"rows get room for the icon", {{1, 40, 0}, {2, 150, 0}}, 178},
        {"the title's corner room can decide", {{1, 150, 0}, {2, 140, 0}}, 178},
        {"a paragraph counts its minimum", {{1, 30, 0}, {3, 999, 100}}, 108},
        {"a very long title is held at 500", {{1, 2000, 0}}, 500},
    };
    for (const WidthCase& c : cases)
        EXPECT_EQ(boxWidth(entityContentWidth(c.sections)), c.width) << c.name;
}

// The first number is the height of the content, the second the number of sections: one section
// adds 8 (13 to 21), two add 14 (78 to 92). The result is kept between 16 and 1600.
TEST(Layout, BoxHeight) {
    EXPECT_EQ(boxHeight(0, 0), 16);
    EXPECT_EQ(boxHeight(13, 1), 21);
    EXPECT_EQ(boxHeight(13 + 5 * 13, 2), 92);
    EXPECT_EQ(boxHeight(200 * 13, 2), 1600);
}

// A gap of 10 goes between neighbours only: 60 + 10 + 120 = 190, while a single column gets none
// and an empty group is 0.
TEST(Layout, ColumnGroupTotal) {
    const int two[] = {60, 120};
    EXPECT_EQ(columnGroupTotal(two), 190);
    const int one[] = {33};
    EXPECT_EQ(columnGroupTotal(one), 33);
    EXPECT_EQ(columnGroupTotal(std::span<const int>{}), 0);
}
