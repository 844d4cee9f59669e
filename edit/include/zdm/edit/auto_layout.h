// Automatic arrangement of the diagram: entity boxes placed by their real sizes without
// overlap, relationships kept short by putting parents above their children in layers, the
// separate parts of the model packed side by side, the stamp clear of every box and every
// junction where the diagram takes both its lines on the sides of its boxes that face it and
// neither line runs under a box. No window is needed; the caller measures
// the boxes (the GUI from its fonts) and hands their sizes in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zdm {

class Model;
struct Entity;

namespace layout {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Size {
    int width = 0, height = 0;
};

struct Options {
    int area_width = 4000; // the canvas
    int area_height = 4000;
    int border = 10;    // kept free along the canvas's edges
    int gap = 40;       // between two boxes side by side, and around the stamp
    int layer_gap = 80; // between a layer of parents and the layer of their children
};

struct Box {
    int width = 0, height = 0;
    int x = 0, y = 0;   // where the box stands now; kept when fixed
    bool fixed = false; // not arranged: the arranged boxes keep clear of it
};

// A relationship from the parent box to the child box (indexes into the boxes). Parent and
// child may be the same box, and one pair may be joined more than once; a link naming a box
// that is not there takes no part and keeps its junction.
struct Link {
    int parent = 0, child = 0;
    Point junction; // top-left of its junction now; kept when both boxes are fixed
};

struct Input {
    std::vector<Box> boxes;
    std::vector<Link> links;
    Size stamp;
    Point stamp_at; // where the stamp stands now; kept when only some boxes are arranged and
                    // the stamp is clear of every box
    Options options;
};

struct Result {
    std::vector<Point> boxes;     // top-left corner of every box, in input order
    std::vector<Point> junctions; // top-left corner of every link's junction
    Point stamp;
    Size area;        // the canvas the boxes were placed in: the given one or a larger one
    bool fits = true; // false: the boxes could not all be placed apart even in the largest
};

// Arranges the boxes that are not fixed. Where they cannot all be placed apart inside the
// given canvas (with every line clear of the boxes, or at least apart), the canvas grows by
// half at a time up to geometry::kMaxAreaSize. Two runs over the same input give the same
// result.
Result arrange(const Input& input);

// Junction places for links as the diagram draws them: each box connects a junction on the
// side facing it, the connections on one side spread evenly in the order of their junctions,
// the line leaves the box 10 pixels straight out; the junction stands half way between the
// two ends of its line (a self-join junction beside its box, where the diagram places it).
// Only the links marked in `recompute` move; the others keep their junctions.
std::vector<Point> junctionPlaces(const std::vector<Box>& boxes, const std::vector<Link>& links,
                                  const std::vector<bool>& recompute);

// The junctions of the links marked in `recompute` moved, where their lines would run under
// a box or they would stand on one, to the place nearest the straight way between their boxes
// from which every line of theirs keeps clear of the boxes and the stamp, whatever point of
// its side it gets; a junction without such a place stays. A junction moved stays inside
// the canvas `area` (none: anywhere from 0 on).
std::vector<Point> clearJunctions(const std::vector<Box>& boxes, const std::vector<Link>& links,
                                  const std::vector<bool>& recompute, Size stamp, Point stamp_at,
                                  std::vector<Point> junctions, Size area = {});

// How the relationships' lines meet the boxes as the diagram draws them (each box's
// connections routed toward the junctions, each line from its junction's centre to the end
// of the stub at its box): lines that run under a box or the stamp, once for each box a line
// crosses, and junctions that stand on a box or the stamp.
struct LineReport {
    int crossings = 0;
    int junctions_in_boxes = 0;
};
LineReport lineReport(const std::vector<Box>& boxes, const std::vector<Link>& links, Size stamp,
                      Point stamp_at);
// The same of an arrangement: the boxes, junctions and stamp where `result` puts them.
LineReport lineReport(const Input& in, const Result& result);

// ---- on a model ---------------------------------------------------------------------------

using EntitySizer = std::function<Size(const Entity&)>;

struct ModelRequest {
    EntitySizer entity_size; // the size of an entity's box as the diagram draws it
    Size stamp_size;
    // The entities to arrange, by identifier; empty arranges all. The others stay where they
    // are and the arranged ones keep clear of them.
    std::vector<std::int16_t> only;
    Options options;
    // Every entity stays where it is; only the stamp moves, when it covers a box, to the free
    // place nearest (the grid a reverse engineering run keeps).
    bool stamp_only = false;
};

// Moves the entities, the junctions of their relationships and, when needed, the stamp.
// Answers false when the boxes could not all be placed apart even in the largest canvas
// (they are placed as well as they go all the same).
bool arrangeModel(Model& model, const ModelRequest& request);

// The line report of the model's diagram as it stands, its boxes of the request's sizes.
LineReport modelLineReport(const Model& model, const ModelRequest& request);

} // namespace layout
} // namespace zdm
