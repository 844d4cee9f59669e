// The relationships' lines among the boxes: where each junction goes (half way along its
// line, or where its line keeps clear of every box and it stands on none), and the count of
// lines that run under a box and junctions that stand on one, as the diagram draws them.
#include "auto_layout_parts.h"

#include "zdm/edit/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace zdm::layout {

namespace {

constexpr int kStub = 10;    // a line leaves its box this far straight out
constexpr int kRounds = 8;   // of settling sides and junctions half way
constexpr int kCell = 256;   // of the index of the boxes
constexpr int kMargin = 2;   // a junction keeps this far from every box
constexpr int kSearch = 200; // beyond its boxes a junction is looked for this far
constexpr int kClearRounds = 4;

using GPoint = geometry::Point;
using GRect = geometry::Rect;

struct Connection {
    int link;
    bool parent;
    char side = 'X';
    GPoint point; // relative to the box
};

GRect rectOf(const Box& b) {
    return {b.x, b.y, b.width, b.height};
}

GPoint centreOf(layout::Point junction) {
    const int half = geometry::kJunctionSize >> 1;
    return {junction.x + half, junction.y + half};
}

// ---- the boxes, indexed by the cells they reach --------------------------------------------

class Obstacles {
public:
    explicit Obstacles(std::vector<GRect> rects) : rects_(std::move(rects)), seen_(rects_.size()) {
        for (const GRect& r : rects_) {
            right_ = std::max(right_, r.x + r.width);
            bottom_ = std::max(bottom_, r.y + r.height);
        }
        columns_ = right_ / kCell + 1;
        rows_ = bottom_ / kCell + 1;
        cells_.resize(std::size_t(columns_) * rows_);
        for (int i = 0; i < int(rects_.size()); ++i) {
            const GRect& r = rects_[i];
            if (r.width <= 0 || r.height <= 0) continue;
            for (int cy = cellY(r.y); cy <= cellY(r.y + r.height - 1); ++cy)
                for (int cx = cellX(r.x); cx <= cellX(r.x + r.width - 1); ++cx)
                    cells_[std::size_t(cy) * columns_ + cx].push_back(i);
        }
    }
    const GRect& rect(int i) const { return rects_[i]; }

    // Calls f(index) once for every rectangle whose cells meet the area from (x0, y0) to
    // (x1, y1); stops early when f answers true, and answers whether it did.
    template <typename F> bool anyNear(int x0, int y0, int x1, int y1, F f) const {
        ++stamp_;
        for (int cy = cellY(std::min(y0, y1)); cy <= cellY(std::max(y0, y1)); ++cy)
            for (int cx = cellX(std::min(x0, x1)); cx <= cellX(std::max(x0, x1)); ++cx)
                for (int i : cells_[std::size_t(cy) * columns_ + cx]) {
                    if (seen_[i] == stamp_) continue;
                    seen_[i] = stamp_;
                    if (f(i)) return true;
                }
        return false;
    }

    // The same for the cells a segment passes through, column strip by column strip (a long
    // slanting line meets a few cells of its bounding box, not all of them).
    template <typename F> bool anyAlong(GPoint a, GPoint b, F f) const {
        ++stamp_;
        if (a.x > b.x) std::swap(a, b);
        const int first = cellX(a.x), last = cellX(b.x);
        for (int cx = first; cx <= last; ++cx) {
            const int left = cx == first ? a.x : cx * kCell;
            const int right = cx == last ? b.x : (cx + 1) * kCell - 1;
            int low = std::min(a.y, b.y), high = std::max(a.y, b.y);
            if (a.x != b.x) {
                const double slope = double(b.y - a.y) / double(b.x - a.x);
                const double at_left = a.y + slope * (left - a.x);
                const double at_right = a.y + slope * (right - a.x);
                low = int(std::floor(std::min(at_left, at_right))) - 1;
                high = int(std::ceil(std::max(at_left, at_right))) + 1;
            }
            for (int cy = cellY(low); cy <= cellY(high); ++cy)
                if (visit(cx, cy, f)) return true;
        }
        return false;
    }

private:
    template <typename F> bool visit(int cx, int cy, F& f) const {
        for (int i : cells_[std::size_t(cy) * columns_ + cx]) {
            if (seen_[i] == stamp_) continue;
            seen_[i] = stamp_;
            if (f(i)) return true;
        }
        return false;
    }
    int cellX(int x) const { return std::clamp(x / kCell, 0, columns_ - 1); }
    int cellY(int y) const { return std::clamp(y / kCell, 0, rows_ - 1); }

    std::vector<GRect> rects_;
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t stamp_ = 0;
    int right_ = 0, bottom_ = 0, columns_ = 1, rows_ = 1;
    std::vector<std::vector<int>> cells_;
};

// ---- geometry of lines and boxes -----------------------------------------------------------

// A box covers the pixels x .. x + width - 1 and y .. y + height - 1.
// The segment from a to b passes over a pixel of the box (Liang-Barsky clipping).
bool segmentMeets(GPoint a, GPoint b, const GRect& r) {
    // Most boxes near a line are beside it: their pixels lie outside its bounding box.
    if (std::max(a.x, b.x) < r.x || std::min(a.x, b.x) > r.x + r.width - 1 ||
        std::max(a.y, b.y) < r.y || std::min(a.y, b.y) > r.y + r.height - 1)
        return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x - r.x), double(r.x + r.width - 1 - a.x), double(a.y - r.y),
                         double(r.y + r.height - 1 - a.y)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// ---- routing as the diagram routes ---------------------------------------------------------

// Every connection of one box gets its side toward its junction and its point, spread over
// the side in the order of the junctions.
void routeBox(const Box& box, std::vector<Connection>& connections,
              const std::vector<layout::Point>& junctions) {
    for (Connection& c : connections)
        c.side = geometry::chooseSide(rectOf(box), centreOf(junctions[c.link]));
    for (char side : {'U', 'D', 'L', 'R'}) {
        const bool across = side == 'U' || side == 'D';
        std::vector<int> onSide, keys;
        for (int i = 0; i < int(connections.size()); ++i) {
            if (connections[i].side != side) continue;
            const GPoint j = centreOf(junctions[connections[i].link]);
            onSide.push_back(i);
            keys.push_back(across ? j.x : j.y);
        }
        const std::vector<int> order = geometry::spreadOrder(keys);
        const int n = int(order.size());
        for (int k = 0; k < n; ++k) {
            Connection& c = connections[onSide[order[k]]];
            c.point = geometry::sidePoint(side, box.width, box.height);
            if (across)
                c.point.x = geometry::spreadCoordinate(k, n, box.width);
            else
                c.point.y = geometry::spreadCoordinate(k, n, box.height);
        }
    }
}

struct Routing {
    std::vector<std::vector<Connection>> connections; // of each box
    std::vector<std::pair<int, int>> slots;           // (parent's, child's) of each link
};

// The connections of each box in the order the diagram makes them: relationship by
// relationship, the parent's before the child's.
Routing connect(std::size_t boxes, const std::vector<Link>& links) {
    Routing r;
    r.connections.resize(boxes);
    r.slots.resize(links.size());
    for (int k = 0; k < int(links.size()); ++k) {
        r.slots[k].first = int(r.connections[links[k].parent].size());
        r.connections[links[k].parent].push_back({k, true, 'X', {}});
        r.slots[k].second = int(r.connections[links[k].child].size());
        r.connections[links[k].child].push_back({k, false, 'X', {}});
    }
    return r;
}

void route(const std::vector<Box>& boxes, Routing& r, const std::vector<layout::Point>& junctions) {
    for (std::size_t b = 0; b < boxes.size(); ++b)
        routeBox(boxes[b], r.connections[b], junctions);
}

GPoint connectionPoint(const Box& box, const Connection& c) {
    return {box.x + c.point.x, box.y + c.point.y};
}

GPoint lineEnd(const Box& box, const Connection& c) {
    return geometry::extendToward(connectionPoint(box, c), c.side, kStub);
}

// The boxes and the stamp as obstacles of the lines.
std::vector<GRect> obstacleRects(const std::vector<Box>& boxes, const GRect& stamp) {
    std::vector<GRect> rects;
    for (const Box& b : boxes)
        rects.push_back(rectOf(b));
    if (stamp.width > 0 && stamp.height > 0) rects.push_back(stamp);
    return rects;
}

// ---- where a junction keeps its lines clear ----------------------------------------------

bool junctionClear(const Obstacles& obstacles, layout::Point j) {
    const int size = geometry::kJunctionSize;
    const GRect around{j.x - kMargin, j.y - kMargin, size + 2 * kMargin, size + 2 * kMargin};
    return !obstacles.anyNear(
        around.x, around.y, around.x + around.width, around.y + around.height, [&](int i) {
            const GRect& r = obstacles.rect(i);
            return around.x <= r.x + r.width - 1 && r.x <= around.x + around.width - 1 &&
                   around.y <= r.y + r.height - 1 && r.y <= around.y + around.height - 1;
        });
}

bool segmentClear(const Obstacles& obstacles, GPoint a, GPoint b) {
    return !obstacles.anyAlong(a, b, [&](int i) { return segmentMeets(a, b, obstacles.rect(i)); });
}

// The line of one end, from the junction's centre to its box: at the point the box gives it
// now when the junction keeps the side (`now`), else at the middle of the side it turns to.
bool endClear(const Obstacles& obstacles, const Box& box, GPoint centre, const Connection& now) {
    Connection c = now;
    const char side = geometry::chooseSide(rectOf(box), centre);
    if (side != c.side) {
        c.side = side;
        c.point = geometry::sidePoint(side, box.width, box.height);
    }
    const GPoint stub = lineEnd(box, c);
    return segmentClear(obstacles, centre, stub) &&
           segmentClear(obstacles, stub, connectionPoint(box, c));
}

struct LinkEnds {
    const Box& parent;
    const Box& child;
    const Connection& at_parent;
    const Connection& at_child;
};

bool placeClear(const Obstacles& obstacles, const LinkEnds& ends, layout::Point j) {
    if (j.x < 0 || j.y < 0 || !junctionClear(obstacles, j)) return false;
    const GPoint centre = centreOf(j);
    return endClear(obstacles, ends.parent, centre, ends.at_parent) &&
           endClear(obstacles, ends.child, centre, ends.at_child);
}

double distance(GPoint a, GPoint b) {
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

struct Place {
    layout::Point at;
    bool lines_clear; // else only the junction stands clear
};

// The junction place nearest the straight way between the boxes from which both lines keep
// clear of every box, looked for over the boxes' surroundings; where there is none, the
// nearest on no box; none when there is neither.
std::optional<Place> clearPlace(const Obstacles& obstacles, const LinkEnds& ends, Size area) {
    const GRect p = rectOf(ends.parent), c = rectOf(ends.child);
    const GRect around = geometry::unite(p, c);
    const int x0 = around.x - kSearch, y0 = around.y - kSearch;
    const int x1 = around.x + around.width + kSearch, y1 = around.y + around.height + kSearch;
    const int step = std::max(10, std::max(x1 - x0, y1 - y0) / 48); // at most 49 x 49 places
    const GPoint pc = p.centre(), cc = c.centre();
    std::vector<std::pair<double, layout::Point>> candidates;
    const int size = geometry::kJunctionSize;
    const int right = area.width > 0 ? std::min(x1, area.width - size) : x1;
    const int bottom = area.height > 0 ? std::min(y1, area.height - size) : y1;
    for (int y = std::max(0, y0); y <= bottom; y += step)
        for (int x = std::max(0, x0); x <= right; x += step) {
            const GPoint centre = centreOf({x, y});
            candidates.push_back({distance(pc, centre) + distance(centre, cc), {x, y}});
        }
    // Cheapest first, taken from a heap: the first clear place usually comes early.
    const auto later = [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.y, a.second.x) >
               std::tie(b.first, b.second.y, b.second.x);
    };
    std::make_heap(candidates.begin(), candidates.end(), later);
    for (auto end = candidates.end(); end != candidates.begin(); --end) {
        std::pop_heap(candidates.begin(), end, later); // the cheapest left goes to end - 1
        const layout::Point at = (end - 1)->second;
        if (placeClear(obstacles, ends, at)) return Place{at, true};
    }
    // No place keeps the lines clear: at least the junction stands on no box. The heap has
    // left the places dearest first.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (it->second.x >= 0 && it->second.y >= 0 && junctionClear(obstacles, it->second))
            return Place{it->second, false};
    return std::nullopt;
}

} // namespace

std::vector<layout::Point> junctionPlaces(const std::vector<Box>& boxes,
                                          const std::vector<Link>& links,
                                          const std::vector<bool>& recompute) {
    std::vector<layout::Point> junctions;
    for (const Link& k : links)
        junctions.push_back(k.junction);
    Routing r = connect(boxes.size(), links);
    for (int k = 0; k < int(links.size()); ++k) {
        if (!recompute[k]) continue;
        const Box& p = boxes[links[k].parent];
        const Box& c = boxes[links[k].child];
        const GPoint at =
            links[k].parent == links[k].child
                ? geometry::selfJoinPlace(rectOf(p))
                : geometry::junctionBetween(rectOf(p).centre(), rectOf(c).centre(),
                                            geometry::kJunctionSize, geometry::kJunctionSize);
        junctions[k] = {at.x, at.y};
    }
    // The side a box connects on depends on where the junction is, and the junction goes half
    // way along the line: a few rounds settle both.
    for (int round = 0; round < kRounds; ++round) {
        route(boxes, r, junctions);
        bool moved = false;
        for (int k = 0; k < int(links.size()); ++k) {
            if (!recompute[k] || links[k].parent == links[k].child) continue;
            const int pb = links[k].parent, cb = links[k].child;
            const GPoint a = lineEnd(boxes[pb], r.connections[pb][r.slots[k].first]);
            const GPoint b = lineEnd(boxes[cb], r.connections[cb][r.slots[k].second]);
            const int half = geometry::kJunctionSize >> 1;
            const layout::Point at{(a.x + b.x) / 2 - half, (a.y + b.y) / 2 - half};
            if (!(at == junctions[k])) moved = true;
            junctions[k] = at;
        }
        if (!moved) break;
    }
    return junctions;
}

std::vector<layout::Point> clearJunctions(const std::vector<Box>& boxes,
                                          const std::vector<Link>& links,
                                          const std::vector<bool>& recompute, Size stamp,
                                          layout::Point stamp_at,
                                          std::vector<layout::Point> junctions, Size area) {
    const Obstacles obstacles(
        obstacleRects(boxes, {stamp_at.x, stamp_at.y, stamp.width, stamp.height}));
    Routing r = connect(boxes.size(), links);
    std::vector<bool> hopeless(links.size(), false); // no place was clear: not looked for again
    // A junction that moves may move the points of others on their sides: a few rounds.
    for (int round = 0; round < kClearRounds; ++round) {
        route(boxes, r, junctions);
        bool moved = false;
        for (int k = 0; k < int(links.size()); ++k) {
            if (!recompute[k] || hopeless[k] || links[k].parent == links[k].child) continue;
            const LinkEnds ends{boxes[links[k].parent], boxes[links[k].child],
                                r.connections[links[k].parent][r.slots[k].first],
                                r.connections[links[k].child][r.slots[k].second]};
            if (placeClear(obstacles, ends, junctions[k])) continue;
            const std::optional<Place> place = clearPlace(obstacles, ends, area);
            hopeless[k] = !place || !place->lines_clear;
            if (!place || (!place->lines_clear && junctionClear(obstacles, junctions[k]))) continue;
            junctions[k] = place->at;
            moved = true;
        }
        if (!moved) break;
    }
    return junctions;
}

LineReport lineReport(const std::vector<Box>& boxes, const std::vector<Link>& links, Size stamp,
                      layout::Point stamp_at) {
    const Obstacles obstacles(
        obstacleRects(boxes, {stamp_at.x, stamp_at.y, stamp.width, stamp.height}));
    std::vector<layout::Point> junctions;
    for (const Link& k : links)
        junctions.push_back(k.junction);
    Routing r = connect(boxes.size(), links);
    route(boxes, r, junctions);
    LineReport report;
    const auto crossings = [&](GPoint a, GPoint b) {
        int n = 0;
        obstacles.anyAlong(a, b, [&](int i) {
            n += segmentMeets(a, b, obstacles.rect(i));
            return false;
        });
        return n;
    };
    for (int k = 0; k < int(links.size()); ++k) {
        const layout::Point j = junctions[k];
        const int size = geometry::kJunctionSize;
        obstacles.anyNear(j.x, j.y, j.x + size - 1, j.y + size - 1, [&](int i) {
            const GRect& o = obstacles.rect(i);
            report.junctions_in_boxes += j.x <= o.x + o.width - 1 && o.x <= j.x + size - 1 &&
                                         j.y <= o.y + o.height - 1 && o.y <= j.y + size - 1;
            return false;
        });
        const GPoint centre = centreOf(j);
        const std::pair<int, int> ends[2] = {{links[k].parent, r.slots[k].first},
                                             {links[k].child, r.slots[k].second}};
        for (const auto& [b, slot] : ends) {
            const Connection& c = r.connections[b][slot];
            const GPoint stub = lineEnd(boxes[b], c);
            report.crossings += crossings(centre, stub);
            // The stub itself runs from the box's edge outward: only other boxes count.
            report.crossings += crossings(stub, connectionPoint(boxes[b], c));
        }
    }
    return report;
}

} // namespace zdm::layout
