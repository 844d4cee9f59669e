// Free places on the canvas and the junctions of the arranged relationships.
#include "auto_layout_parts.h"

#include "zdm/edit/geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <tuple>

namespace zdm::layout {

bool overlaps(const Rect& a, const Rect& b, int gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

bool insideArea(const Rect& r, const Options& o) {
    return r.x >= o.border && r.y >= o.border && r.x + r.width <= o.area_width - o.border &&
           r.y + r.height <= o.area_height - o.border;
}

Point cornerOfArranged(const Input& in) {
    Point corner{INT_MAX, INT_MAX};
    for (const Box& b : in.boxes) {
        if (b.fixed) continue;
        corner.x = std::min(corner.x, b.x);
        corner.y = std::min(corner.y, b.y);
    }
    if (corner.x == INT_MAX) return {in.options.border, in.options.border};
    return corner;
}

// ---- packer -------------------------------------------------------------------------------

Packer::Packer(const Options& options) : o_(options) {
    columns_ = std::max(1, (o_.area_width + kCell - 1) / kCell);
    rows_ = std::max(1, (o_.area_height + kCell - 1) / kCell);
    cells_.resize(std::size_t(columns_) * rows_);
}

void Packer::occupy(const Rect& r) {
    const int index = int(taken_.size());
    taken_.push_back(r);
    // Registered in every cell it reaches with its gap, so a look-up needs only its own cells.
    const int x0 = std::clamp((r.x - o_.gap) / kCell, 0, columns_ - 1);
    const int x1 = std::clamp((r.x + r.width + o_.gap) / kCell, 0, columns_ - 1);
    const int y0 = std::clamp((r.y - o_.gap) / kCell, 0, rows_ - 1);
    const int y1 = std::clamp((r.y + r.height + o_.gap) / kCell, 0, rows_ - 1);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            cell(cx, cy).push_back(index);
    right_ = std::max(right_, r.x + r.width);
    bottom_ = std::max(bottom_, r.y + r.height);
}

bool Packer::isFree(const Rect& r) const {
    if (!insideArea(r, o_)) return false;
    const int x0 = std::clamp(r.x / kCell, 0, columns_ - 1);
    const int x1 = std::clamp((r.x + r.width) / kCell, 0, columns_ - 1);
    const int y0 = std::clamp(r.y / kCell, 0, rows_ - 1);
    const int y1 = std::clamp((r.y + r.height) / kCell, 0, rows_ - 1);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            for (int i : cell(cx, cy))
                if (overlaps(r, taken_[i], o_.gap)) return false;
    return true;
}

std::optional<Point> Packer::place(Size size, const Point* preferred) const {
    // Candidate corners: the border, and just right of / below every taken rectangle (and,
    // near a preferred point, just left of / above it).
    std::vector<int> xs{o_.border}, ys{o_.border};
    if (preferred) {
        xs.push_back(preferred->x);
        ys.push_back(preferred->y);
    }
    for (const Rect& t : taken_) {
        xs.push_back(t.x + t.width + o_.gap);
        ys.push_back(t.y + t.height + o_.gap);
        if (preferred) {
            xs.push_back(t.x - o_.gap - size.width);
            ys.push_back(t.y - o_.gap - size.height);
        }
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const auto fitsArea = [&](int x, int y) {
        return x >= o_.border && y >= o_.border && x + size.width <= o_.area_width - o_.border &&
               y + size.height <= o_.area_height - o_.border;
    };
    if (preferred) return nearest(size, *preferred, xs, ys, fitsArea);
    // Smallest extent of the taken area first, then upper left first.
    using Score = std::tuple<int, int, int>;
    std::vector<std::pair<Score, Point>> candidates;
    for (int y : ys)
        for (int x : xs) {
            if (!fitsArea(x, y)) continue;
            const int extent =
                std::max(std::max(right_, x + size.width), std::max(bottom_, y + size.height));
            candidates.push_back({{extent, y, x}, {x, y}});
        }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [score, at] : candidates)
        if (isFree({at.x, at.y, size.width, size.height})) return at;
    return std::nullopt;
}

template <typename FitsArea>
std::optional<Point> Packer::nearest(Size size, Point preferred, const std::vector<int>& xs,
                                     const std::vector<int>& ys, FitsArea fitsArea) const {
    // Rows of candidates by their distance from the preferred point; a row or a column
    // farther than the best place found so far cannot give a nearer one.
    auto byDistance = [](std::vector<int> v, int from) {
        std::stable_sort(v.begin(), v.end(),
                         [from](int a, int b) { return std::abs(a - from) < std::abs(b - from); });
        return v;
    };
    const std::vector<int> rows = byDistance(ys, preferred.y);
    const std::vector<int> columns = byDistance(xs, preferred.x);
    std::optional<Point> best;
    std::int64_t bestDistance = 0;
    for (int y : rows) {
        const std::int64_t dy = y - preferred.y;
        if (best && dy * dy >= bestDistance) break;
        for (int x : columns) {
            const std::int64_t dx = x - preferred.x;
            if (best && dx * dx + dy * dy >= bestDistance) break;
            if (!fitsArea(x, y) || !isFree({x, y, size.width, size.height})) continue;
            best = Point{x, y};
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

// ---- junctions ----------------------------------------------------------------------------

namespace {

constexpr int kStub = 10; // a line leaves its box this far straight out
constexpr int kRounds = 8;

struct Connection {
    int link;
    bool parent;
    char side = 'X';
    geometry::Point point; // relative to the box
};

geometry::Rect rectOf(const Box& b) {
    return {b.x, b.y, b.width, b.height};
}

geometry::Point centreOf(Point junction) {
    const int half = geometry::kJunctionSize >> 1;
    return {junction.x + half, junction.y + half};
}

// Every connection of one box gets its side toward its junction and its point, spread over
// the side in the order of the junctions.
void routeBox(const Box& box, std::vector<Connection>& connections,
              const std::vector<Point>& junctions) {
    for (Connection& c : connections)
        c.side = geometry::chooseSide(rectOf(box), centreOf(junctions[c.link]));
    for (char side : {'U', 'D', 'L', 'R'}) {
        const bool across = side == 'U' || side == 'D';
        std::vector<int> onSide, keys;
        for (int i = 0; i < int(connections.size()); ++i) {
            if (connections[i].side != side) continue;
            const geometry::Point j = centreOf(junctions[connections[i].link]);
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

geometry::Point lineEnd(const Box& box, const Connection& c) {
    return geometry::extendToward({box.x + c.point.x, box.y + c.point.y}, c.side, kStub);
}

} // namespace

std::vector<Point> junctionPlaces(const std::vector<Box>& boxes, const std::vector<Link>& links,
                                  const std::vector<bool>& recompute) {
    std::vector<Point> junctions;
    for (const Link& k : links)
        junctions.push_back(k.junction);
    // The connections of each box in the order the diagram makes them: relationship by
    // relationship, the parent's before the child's.
    std::vector<std::vector<Connection>> connections(boxes.size());
    std::vector<std::pair<int, int>> slots(links.size()); // (parent's, child's) index
    for (int k = 0; k < int(links.size()); ++k) {
        slots[k].first = int(connections[links[k].parent].size());
        connections[links[k].parent].push_back({k, true, 'X', {}});
        slots[k].second = int(connections[links[k].child].size());
        connections[links[k].child].push_back({k, false, 'X', {}});
        if (!recompute[k]) continue;
        const Box& p = boxes[links[k].parent];
        const Box& c = boxes[links[k].child];
        if (links[k].parent == links[k].child) {
            const geometry::Point at = geometry::selfJoinPlace(rectOf(p));
            junctions[k] = {at.x, at.y};
        } else {
            const geometry::Rect pr = rectOf(p), cr = rectOf(c);
            const geometry::Point at = geometry::junctionBetween(
                pr.centre(), cr.centre(), geometry::kJunctionSize, geometry::kJunctionSize);
            junctions[k] = {at.x, at.y};
        }
    }
    // The side a box connects on depends on where the junction is, and the junction goes half
    // way along the line: a few rounds settle both.
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t b = 0; b < boxes.size(); ++b)
            routeBox(boxes[b], connections[b], junctions);
        bool moved = false;
        for (int k = 0; k < int(links.size()); ++k) {
            if (!recompute[k] || links[k].parent == links[k].child) continue;
            const int pb = links[k].parent, cb = links[k].child;
            const geometry::Point a = lineEnd(boxes[pb], connections[pb][slots[k].first]);
            const geometry::Point b = lineEnd(boxes[cb], connections[cb][slots[k].second]);
            const int half = geometry::kJunctionSize >> 1;
            const Point at{(a.x + b.x) / 2 - half, (a.y + b.y) / 2 - half};
            if (!(at == junctions[k])) moved = true;
            junctions[k] = at;
        }
        if (!moved) break;
    }
    return junctions;
}

} // namespace zdm::layout
