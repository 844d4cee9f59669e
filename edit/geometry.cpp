/*
 * Works out the diagram's geometry from plain numbers and rectangles: scrolling, canvas and box
 * sizes, alignment, and the lines between boxes with their junctions and end symbols. Nothing is
 * kept between calls. For a line, chooseSide gives a side letter, which sidePoint turns into a
 * point at the box and extendToward into a step outward; crowsFoot and endMarks build their
 * strokes on that step. orthogonalRoute is separate: it compares candidate paths by the boxes they
 * cross, as pieceCrosses judges it.
 */
#include "zdm/edit/geometry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>

namespace zdm::geometry {

// Counted in scroll units, with a part of a unit dropped; a window larger than the area gives 0.
int scrollMaximum(int areaExtent, int windowExtent) {
    return std::max(0, (areaExtent - windowExtent) / kScrollUnit);
}

// Line steps answer false at either end, but page and thumb requests answer true even when the
// clamp leaves the position as it was. True therefore does not prove that the axis moved.
bool applyScrollRequest(ScrollAxis& axis, ScrollRequest request, int thumb) {
    switch (request) {
    case ScrollRequest::LineBack:
        if (axis.position <= 0) return false;
        --axis.position;
        return true;
    case ScrollRequest::LineForward:
        if (axis.position >= axis.maximum) return false;
        ++axis.position;
        return true;
    case ScrollRequest::PageBack:
        axis.position = std::max(0, axis.position - kPageScroll);
        return true;
    case ScrollRequest::PageForward:
        axis.position = std::min(axis.maximum, axis.position + kPageScroll);
        return true;
    case ScrollRequest::Thumb:
        axis.position = std::clamp(thumb, 0, axis.maximum);
        return true;
    case ScrollRequest::Other:
        break;
    }
    return false;
}

int scrollPositionFor(int coordinate, int maximum) {
    // A negative maximum is raised to 0 first, because std::clamp needs its upper bound not below
    // the lower one.
    return std::clamp(coordinate / kScrollUnit, 0, std::max(0, maximum));
}

std::vector<int> gridLines(int pageExtent, int areaExtent) {
    std::vector<int> lines;
    // A page extent of 0 would keep the loop below from ever ending.
    if (pageExtent <= 0) return lines;
    // No line is drawn on the area's far edge: pages of 1000 in an area of 3000 give 1000 and
    // 2000.
    for (int v = pageExtent; v < areaExtent; v += pageExtent)
        lines.push_back(v);
    return lines;
}

// The bounds are inclusive, so an object just touching the window's edge counts as visible. The
// scroll offsets must be in the same coordinates as the rectangle, not in scroll units.
bool isVisible(Rect o, int scrollX, int scrollY, int windowWidth, int windowHeight) {
    return o.x + o.width >= scrollX && scrollX + windowWidth >= o.x && o.y + o.height >= scrollY &&
           scrollY + windowHeight >= o.y;
}

// The quadrant of the other point, seen from the centre, picks the box corner nearest to it. The
// distances h and v are then measured from that corner, and the longer one decides between a
// horizontal and a vertical side; on a tie the horizontal one wins.
char chooseSide(Rect box, Point other) {
    const Point c = box.centre();
    const int dx = other.x - c.x;
    const int dy = other.y - c.y;
    int quadrant;
    Point corner;
    if (dx >= 0 && dy >= 0) {
        quadrant = 1, corner = {box.width, box.height};
    } else if (dx >= 0) {
        quadrant = 2, corner = {box.width, 0};
    } else if (dy >= 0) {
        quadrant = 3, corner = {0, box.height};
    } else {
        quadrant = 4, corner = {0, 0};
    }
    const int h = other.x - (box.x + corner.x);
    const int v = other.y - (box.y + corner.y);
    char side;
    if (h >= 0 && std::abs(h) >= std::abs(v))
        side = 'R';
    else if (h < 0 && std::abs(h) >= std::abs(v))
        side = 'L';
    else if (v >= 0 && std::abs(v) >= std::abs(h))
        side = 'D';
    else
        side = 'U';
    // A side facing away from the other object's quadrant turns to the nearer facing side.
    switch (quadrant) {
    // For a box of 100 by 50 at the origin and the point (60, 60), the corner is (100, 50), so h
    // is -40 and v is 10. That first gives 'L', which faces away, and it turns to 'D'.
    case 1:
        if (side == 'U')
            side = 'R';
        else if (side == 'L')
            side = 'D';
        break;
    case 2:
        if (side == 'D')
            side = 'R';
        else if (side == 'L')
            side = 'U';
        break;
    case 3:
        if (side == 'U')
            side = 'L';
        else if (side == 'R')
            side = 'D';
        break;
    default:
        if (side == 'D')
            side = 'L';
        else if (side == 'R')
            side = 'U';
        break;
    }
    return side;
}

// Relative to the box's top-left corner, not to the canvas. The points lie just outside the box's
// pixels, hence -1 on one side and the full width or height on the other. An unknown letter gives
// the middle of the box.
Point sidePoint(char side, int width, int height) {
    switch (side) {
    case 'U':
        return {width / 2, -1};
    case 'D':
        return {width / 2, height};
    case 'L':
        return {-1, height / 2};
    case 'R':
        return {width, height / 2};
    default:
        return {width / 2, height / 2};
    }
}

std::vector<int> spreadOrder(std::span<const int> keys) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Keys all different: any sort gives the exchange sort's order, in n log n.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    bool tied = false;
    // Equal keys are neighbours after the sort, so comparing adjacent entries finds every tie.
    for (std::size_t i = 1; i < order.size() && !tied; ++i)
        tied = keys[order[i - 1]] == keys[order[i]];
    if (!tied) return order;
    // Equal keys end where the exchange sort leaves them.
    std::iota(order.begin(), order.end(), 0);
    // The exchange sort is not stable, so a stable sort cannot replace it: keys 2, 2, 1 give the
    // order 2, 1, 0 here, where a stable sort would give 2, 0, 1.
    for (std::size_t q = 0; q + 1 < order.size(); ++q)
        for (std::size_t r = q + 1; r < order.size(); ++r)
            if (keys[order[r]] < keys[order[q]]) std::swap(order[q], order[r]);
    return order;
}

namespace {

// Spreads the boxes along one axis: start and extent pick the axis of a rectangle.
void distribute(std::span<const Rect> boxes, std::vector<Point>& places, bool horizontal) {
    auto start = [horizontal](const Rect& r) { return horizontal ? r.x : r.y; };
    auto extent = [horizontal](const Rect& r) { return horizontal ? r.width : r.height; };
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return start(boxes[a]) < start(boxes[b]);
    });
    // front() and back() need at least one box; alignBoxes calls this with three or more. These
    // two outer boxes keep their places and only those between them move.
    const Rect& first = boxes[order.front()];
    const Rect& last = boxes[order.back()];
    int inner = 0;
    for (std::size_t k = 1; k + 1 < order.size(); ++k)
        inner += extent(boxes[order[k]]);
    // What is left for the gaps: a room of 11 over three gaps gives 4, 4 and 3. It is negative
    // when the inner boxes are together larger than the space between the outer two, and boxes
    // then overlap.
    const int room = start(last) - (start(first) + extent(first)) - inner;
    const int gaps = int(order.size()) - 1;
    int at = start(first) + extent(first);
    for (std::size_t k = 1; k + 1 < order.size(); ++k) {
        // The rest of the division goes to the first gaps, one pixel each.
        at += room / gaps + (int(k) <= room % gaps ? 1 : 0);
        (horizontal ? places[order[k]].x : places[order[k]].y) = at;
        at += extent(boxes[order[k]]);
    }
}

} // namespace

// The answer is in input order and the boxes themselves are not changed. Left and Top set one
// coordinate and leave the other; the two spreading modes need a box between the outer two, so
// fewer than three stay where they are.
std::vector<Point> alignBoxes(std::span<const Rect> boxes, Alignment how) {
    std::vector<Point> places;
    for (const Rect& r : boxes)
        places.push_back({r.x, r.y});
    if (boxes.size() < 2) return places;
    switch (how) {
    case Alignment::Left: {
        const int left = std::min_element(boxes.begin(), boxes.end(), [](Rect a, Rect b) {
                             return a.x < b.x;
                         })->x;
        for (Point& p : places)
            p.x = left;
        break;
    }
    case Alignment::Top: {
        const int top = std::min_element(boxes.begin(), boxes.end(), [](Rect a, Rect b) {
                            return a.y < b.y;
                        })->y;
        for (Point& p : places)
            p.y = top;
        break;
    }
    case Alignment::Horizontally:
    case Alignment::Vertically:
        if (boxes.size() >= 3) distribute(boxes, places, how == Alignment::Horizontally);
        break;
    }
    return places;
}

// The match is exact, capitals included; an unknown word gives no value, so the caller has to
// choose the fallback.
std::optional<LineStyle> lineStyleNamed(std::string_view word) {
    if (word == "straight") return LineStyle::Straight;
    if (word == "orthogonal") return LineStyle::Orthogonal;
    return std::nullopt;
}

std::string_view lineStyleWord(LineStyle style) {
    return style == LineStyle::Orthogonal ? "orthogonal" : "straight";
}

// The comparisons are strict, so a piece running along a box's edge does not cross it. The test
// uses the piece's bounding rectangle and is exact for horizontal and vertical pieces only; a
// slanted one may count as crossing a box it merely passes.
bool pieceCrosses(Point a, Point b, Rect box) {
    const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    return left < box.x + box.width && right > box.x && top < box.y + box.height && bottom > box.y;
}

namespace {

constexpr int kChannel = 8; // a detour runs this far beside the box it goes round

// Crossings are counted for each piece and box, so one box cut by two pieces counts twice. `first`
// points into the caller's obstacles and is good only as long as they are.
struct RouteScore {
    int crossings = 0;
    long length = 0;
    const Rect* first = nullptr; // the first box in the way
};

RouteScore scoreRoute(Point from, const std::vector<Point>& corners, Point to,
                      std::span<const Rect> obstacles) {
    RouteScore score;
    Point a = from;
    // Runs one step past the last corner, so that the final piece to `to` is scored as well.
    for (std::size_t k = 0; k <= corners.size(); ++k) {
        const Point b = k < corners.size() ? corners[k] : to;
        score.length += std::abs(b.x - a.x) + std::abs(b.y - a.y);
        for (const Rect& r : obstacles)
            if (pieceCrosses(a, b, r)) {
                ++score.crossings;
                if (!score.first) score.first = &r;
            }
        a = b;
    }
    return score;
}

} // namespace

// Returns only the corners, without the two ends; an empty answer means a straight line. Fewest
// crossings win, then the shorter length, then the earlier candidate: from (0, 0) to (100, 60) all
// four shapes are 160 long, so with nothing in the way the corner is (100, 0).
std::vector<Point> orthogonalRoute(Point from, Point to, std::span<const Rect> obstacles) {
    std::vector<std::vector<Point>> shapes = {
        {{to.x, from.y}},
        {{from.x, to.y}},
        {{(from.x + to.x) / 2, from.y}, {(from.x + to.x) / 2, to.y}},
        {{from.x, (from.y + to.y) / 2}, {to.x, (from.y + to.y) / 2}},
    };
    std::vector<Point> best;
    // Worse than any real score, so the first shape is taken and `best` is filled.
    RouteScore best_score{INT_MAX, LONG_MAX, nullptr};
    auto consider = [&](const std::vector<Point>& corners) {
        const RouteScore score = scoreRoute(from, corners, to, obstacles);
        if (score.crossings < best_score.crossings ||
            (score.crossings == best_score.crossings && score.length < best_score.length)) {
            best = corners;
            best_score = score;
        }
        return score;
    };
    const Rect* blocking = nullptr;
    for (const std::vector<Point>& corners : shapes) {
        const RouteScore score = consider(corners);
        if (!blocking) blocking = score.first;
    }
    // Detours are tried only when all four shapes cross something, and only round the first box
    // met. They may cross other boxes, so they compete under the same rule, and the best route can
    // still have crossings.
    if (best_score.crossings > 0 && blocking) {
        const Rect& r = *blocking;
        for (int x : {r.x - kChannel, r.x + r.width + kChannel})
            consider({{x, from.y}, {x, to.y}});
        for (int y : {r.y - kChannel, r.y + r.height + kChannel})
            consider({{from.x, y}, {to.x, y}});
    }
    // Corners that add nothing (a straight run) go.
    std::vector<Point> kept;
    Point previous = from;
    for (std::size_t k = 0; k < best.size(); ++k) {
        const Point next = k + 1 < best.size() ? best[k + 1] : to;
        // With both ends at y 50, the corner (to.x, 50) lies on the line and is dropped.
        // `previous` moves on only past a kept corner, so each test starts from a point that is
        // really on the route.
        const bool straight = (previous.x == best[k].x && best[k].x == next.x) ||
                              (previous.y == best[k].y && best[k].y == next.y);
        if (!straight) {
            kept.push_back(best[k]);
            previous = best[k];
        }
    }
    return kept;
}

// A rectangle of zero size still counts with its position, so a union started from an empty one at
// the origin would stretch to the origin.
Rect unite(Rect a, Rect b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// y grows downward, so 'U' subtracts. An unknown letter leaves the point where it is.
Point extendToward(Point p, char side, int by) {
    switch (side) {
    case 'U':
        return {p.x, p.y - by};
    case 'D':
        return {p.x, p.y + by};
    case 'L':
        return {p.x - by, p.y};
    case 'R':
        return {p.x + by, p.y};
    default:
        return p;
    }
}

// The apex lies away from the box and the two feet on its edge: q (200, 100) with side 'R' gives
// the apex (206, 100) and the feet (200, 94) and (200, 106).
CrowsFoot crowsFoot(Point q, char side) {
    constexpr int d = 6;
    if (side == 'L' || side == 'R') {
        const Point apex = extendToward(q, side, d);
        return {apex, {q.x, q.y - d}, {q.x, q.y + d}};
    }
    const Point apex = extendToward(q, side, d);
    return {apex, {q.x - d, q.y}, {q.x + d, q.y}};
}

std::optional<Notation> notationNamed(std::string_view word) {
    if (word == "classic") return Notation::Classic;
    if (word == "crowsfoot") return Notation::CrowsFoot;
    return std::nullopt;
}

std::string_view notationWord(Notation notation) {
    return notation == Notation::CrowsFoot ? "crowsfoot" : "classic";
}

EndKind parentEnd(bool nullsAllowed) {
    return nullsAllowed ? EndKind::ZeroOrOne : EndKind::One;
}

EndKind childEnd() {
    return EndKind::ZeroOrMany;
}

namespace {

constexpr int kMarkHalf = 6;    // half the width of a bar or of a crow's foot
constexpr int kFirstMark = 6;   // a bar's distance from the box edge
constexpr int kSecondMark = 10; // the second bar of "one"
constexpr int kFootApex = 8;    // where the crow's-foot strokes meet
constexpr int kRingRadius = 3;

// A stroke across the line at a distance d outside the box edge at q.
Segment barAt(Point q, char side, int d) {
    const Point c = extendToward(q, side, d);
    if (side == 'L' || side == 'R') return {{c.x, c.y - kMarkHalf}, {c.x, c.y + kMarkHalf}};
    return {{c.x - kMarkHalf, c.y}, {c.x + kMarkHalf, c.y}};
}

} // namespace

// Distances are measured outward from q at the box edge. One and Many set no ring, so its fields
// keep their defaults there.
EndMarks endMarks(Point q, char side, EndKind kind) {
    EndMarks marks;
    auto ringAt = [&](int d) {
        marks.ring_centre = extendToward(q, side, d);
        marks.ring_radius = kRingRadius;
    };
    switch (kind) {
    case EndKind::One:
        marks.strokes = {barAt(q, side, kFirstMark), barAt(q, side, kSecondMark)};
        break;
    case EndKind::ZeroOrOne:
        marks.strokes = {barAt(q, side, kFirstMark)};
        // The centre is at 6 + 2 + 3 = 11, so the ring reaches from 8 to 14 and stays 2 clear of
        // the bar.
        ringAt(kFirstMark + 2 + kRingRadius);
        break;
    case EndKind::Many:
    case EndKind::ZeroOrMany: {
        const Point apex = extendToward(q, side, kFootApex);
        // A bar at distance 0 lies on the box edge; its two ends serve as the feet of the strokes.
        const Segment edge = barAt(q, side, 0);
        marks.strokes = {{apex, edge.a}, {apex, edge.b}};
        if (kind == EndKind::ZeroOrMany) ringAt(kFootApex + 2 + kRingRadius);
        break;
    }
    }
    return marks;
}

Point selfJoinPlace(Rect box) {
    return {box.x + box.width + 10, box.y + box.height / 2};
}

// Half the junction's size is taken off to turn the midpoint into a top-left corner: centres at x
// 100 and 300 with a width of 40 give 180. Only the lower bound of 0 is kept here, not the
// canvas's far edges.
Point junctionBetween(Point parentCentre, Point childCentre, int width, int height) {
    return {std::max(0, (parentCentre.x + childCentre.x) / 2 - width / 2),
            std::max(0, (parentCentre.y + childCentre.y) / 2 - height / 2)};
}

static bool inside(Rect a, Rect outer) {
    return a.x >= outer.x && a.y >= outer.y && a.x + a.width <= outer.x + outer.width &&
           a.y + a.height <= outer.y + outer.height;
}

Point pushOutOfObjects(Rect junction, std::span<const Rect> others) {
    // Every move carries the junction strictly right and down, so the passes end; the bound
    // only guards against objects of zero size.
    const std::size_t maxPasses = others.size() + 1;
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
        bool moved = false;
        for (const Rect& o : others) {
            // Only a junction wholly inside an object moves; one that overlaps it in part stays.
            // The move may land in an object already passed in this round, which is why another
            // pass follows.
            if (inside(junction, o)) {
                junction.x = o.x + o.width;
                junction.y = o.y + o.height;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return {junction.x, junction.y};
}

int areaExtent(int reach) {
    if (reach <= kAreaSize) return kAreaSize;
    // Adds 500 and rounds up to a full thousand: between the two limits, a reach of 7300 gives
    // 8000 and 7600 gives 9000.
    return std::min(kMaxAreaSize, (reach + 500 + 999) / 1000 * 1000);
}

// The far limit is applied last and so wins: an object wider than the area gets a negative x.
// std::clamp would not do here, as its bounds would then be crossed.
Point dragPosition(Rect o, int dx, int dy, int areaWidth, int areaHeight) {
    const int x = std::min(std::max(0, o.x + dx), areaWidth - o.width);
    const int y = std::min(std::max(0, o.y + dy), areaHeight - o.height);
    return {x, y};
}

int dragThrottle(int liveObjects) {
    if (liveObjects > 40) return 0;
    if (liveObjects > 20) return 2;
    if (liveObjects > 0) return 4;
    return 0;
}

// One direction at a time, horizontal first, so a pointer in the top left corner gives Left. On
// the left and top it starts within 3 pixels of the edge, on the right and bottom only past it.
AutoScroll autoScrollDirection(int mx, int my, int clientWidth, int clientHeight) {
    if (mx < 3) return AutoScroll::Left;
    if (mx > clientWidth) return AutoScroll::Right;
    if (my < 3) return AutoScroll::Up;
    if (my > clientHeight) return AutoScroll::Down;
    return AutoScroll::None;
}

int boxWidth(int widestMeasure) {
    return std::clamp(widestMeasure + 8, kMinObjectSize, kMaxObjectWidth);
}

int boxHeight(int contentHeight, int partCount) {
    return std::clamp(contentHeight + 6 * partCount + 2, kMinObjectSize, kMaxObjectHeight);
}

int entityContentWidth(std::span<const SectionMeasure> sections) {
    int candidate = kMinObjectSize;
    bool first = true;
    for (const SectionMeasure& s : sections) {
        // Kind 3 adds no width of its own, so only its minWidth counts. The first section gets 20
        // more after that comparison: kind 2 with widest 80 and minWidth 50 gives 100, then 120.
        int measure = s.kind == 2 ? s.widest + 20 : s.kind == 3 ? 0 : s.widest;
        measure = std::max(measure, s.minWidth);
        if (first) measure += 20;
        first = false;
        candidate = std::max(candidate, measure);
    }
    return candidate;
}

int columnGroupTotal(std::span<const int> columnWidths) {
    // Also keeps size() - 1 below from wrapping round, as the size is unsigned. Widths 30, 40 and
    // 50 give 120 plus two gaps of 10, so 140.
    if (columnWidths.empty()) return 0;
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0) +
           10 * int(columnWidths.size() - 1);
}

} // namespace zdm::geometry
