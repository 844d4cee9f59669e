// Pieces of the arrangement shared by its files: a laid-out part of the diagram and the
// packer that finds free places on the canvas.
#pragma once

#include "zdm/edit/auto_layout.h"

#include <optional>
#include <vector>

namespace zdm::layout {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A connected part laid out on its own: the boxes' places relative to its top-left corner.
struct Block {
    std::vector<int> members; // box indexes
    std::vector<Point> places;
    int width = 0, height = 0;
    std::vector<std::pair<int, Point>> junctions; // link index, top-left of its junction
    bool clear = true; // every line of the block keeps clear of its boxes
};

// The two rectangles come closer than `gap` (touching counts when gap is 0 only if they
// share area).
bool overlaps(const Rect& a, const Rect& b, int gap);

// Inside the canvas, clear of its border.
bool insideArea(const Rect& r, const Options& o);

// Top-left corner of where the arranged boxes stood before.
Point cornerOfArranged(const Input& in);

// Free places on the canvas: rectangles are taken one after another, each new one keeping the
// gap from those taken before.
class Packer {
public:
    explicit Packer(const Options& options);
    void occupy(const Rect& r);
    // The free place for a rectangle of the size: the one nearest `preferred` when given,
    // otherwise the one that keeps the taken area smallest (upper left first). None when no
    // place is free.
    std::optional<Point> place(Size size, const Point* preferred) const;

private:
    static constexpr int kCell = 200;
    bool isFree(const Rect& r) const;
    template <typename FitsArea>
    std::optional<Point> nearest(Size size, Point preferred, const std::vector<int>& xs,
                                 const std::vector<int>& ys, FitsArea fitsArea) const;
    std::vector<int>& cell(int cx, int cy) { return cells_[cy * columns_ + cx]; }
    const std::vector<int>& cell(int cx, int cy) const { return cells_[cy * columns_ + cx]; }

    Options o_;
    int columns_ = 1, rows_ = 1;
    std::vector<Rect> taken_;
    std::vector<std::vector<int>> cells_;
    int right_ = 0, bottom_ = 0; // extent of what has been taken
};

} // namespace zdm::layout
