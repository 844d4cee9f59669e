// Free places on the canvas.
#include "auto_layout_parts.h"

#include "zdm/edit/geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <tuple>

namespace zdm::layout {

// The comparisons are strict, so boxes exactly `gap` apart do not overlap. With a gap of 40, a box
// 100 wide at x 0 leaves a neighbour at x 140 alone but clashes with one at x 139 in the same row.
// The gap on one axis is enough to keep two boxes apart.
bool overlaps(const Rect& a, const Rect& b, int gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

bool insideArea(const Rect& r, const Options& o) {
    return r.x >= o.border && r.y >= o.border && r.x + r.width <= o.area_width - o.border &&
           r.y + r.height <= o.area_height - o.border;
}

// The smallest x and the smallest y are found separately, so the corner may belong to no box:
// boxes at (100, 300) and (200, 50) give (100, 50). With no boxes, or fixed ones only, the answer
// is the border's corner.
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
    // Rounded up, so a canvas 4100 wide gets 21 columns. At least one column and one row must
    // exist, or the clamps to `columns_ - 1` would have their bounds crossed.
    columns_ = std::max(1, (o_.area_width + kCell - 1) / kCell);
    rows_ = std::max(1, (o_.area_height + kCell - 1) / kCell);
    cells_.resize(std::size_t(columns_) * rows_);
}

// Nothing is checked here: a rectangle may overlap others or stick out of the canvas, and the
// clamps then put it in the edge cells. The cells hold indexes into taken_, which stay right
// because taken_ only grows.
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

// Looks only at the cells the bare rectangle touches, relying on occupy() having widened the taken
// ones. With a gap of 40, a box ending at x 190 is also listed in the cell from 200 on, so a
// rectangle starting at 210 still meets it.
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

// Only finds a place and does not take it. Until occupy() is called with the result, the same
// question gets the same answer.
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
            // The side of the square from the origin that would hold everything. With right_ 500
            // and bottom_ 300, a 200 by 100 box at x 540 makes it 740, while at x 10, y 340 it
            // stays 500, so below wins.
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
        // Stable on sorted input, so of two coordinates equally far away the smaller is tried
        // first.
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
        // Equal distance ends the search too, so the first place found wins a tie.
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

} // namespace zdm::layout
