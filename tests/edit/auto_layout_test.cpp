// The automatic arrangement over random and real models: boxes apart and inside the canvas,
// the stamp clear, relationships pointing down when there is no cycle, junctions between
// their boxes, the same result every time, and boxes outside the arranged set left alone.
#include "zdm/edit/auto_layout.h"
#include "zdm/edit/geometry.h"

#include "tree_dump.h"
#include "zdm/model.h"
#include "zdm/reverse_script.h"
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zdm::test {
namespace {

using namespace zdm::layout;

namespace fs = std::filesystem;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Edges that merely touch do not overlap: a box at x 0 of width 100 ends at 100, and for a
// neighbour at x 100 the test 100 < 100 fails, so the two count as apart.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// On the canvas, clear of its border.
bool insideArea(const Rect& r, const Options& o) {
    return r.x >= o.border && r.y >= o.border && r.x + r.width <= o.area_width - o.border &&
           r.y + r.height <= o.area_height - o.border;
}

// A small generator of our own, so the models are the same with every standard library.
class Random {
public:
    // Multiplying spreads neighbouring seeds, so 1, 2 and 3 start from states far apart; adding 1
    // keeps seed 0 from starting at 0.
    explicit Random(std::uint64_t seed) : state_(seed * 6364136223846793005ULL + 1) {}
    int below(int n) {
        // A linear congruential step; the unsigned product wraps modulo 2^64 by the rules of the
        // language. The low bits of such a generator repeat quickly, so the shift by 33 keeps the
        // upper 31. `n` must be above zero, as it is the divisor.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state_ >> 33) % std::uint64_t(n));
    }
    // Both ends are included: between(50, 120) is 50 plus a number from 0 to 70.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

// The recipe for one random model. `links` may repeat a pair by chance, while `doubled` copies
// existing links on purpose. Self-joins come on top of `links` and do not count as cycles in the
// checks of direction.
struct Shape {
    int boxes, links;
    bool acyclic;       // links only from an earlier box to a later one
    int selfJoins = 0;  // extra links from a box to itself
    int doubled = 0;    // extra links repeating an earlier pair
    bool small = false; // boxes of entity level rather than attribute level
};

// Builds the same input for the same shape and seed, because all numbers come from one generator
// in a fixed order. Adding or moving a draw changes every model after that point.
Input randomInput(const Shape& shape, std::uint64_t seed) {
    Random r(seed);
    Input in;
    // The members of a braced list are evaluated left to right, so width is drawn before height
    // with every compiler; function arguments would not promise that.
    for (int b = 0; b < shape.boxes; ++b)
        in.boxes.push_back(shape.small ? Box{r.between(50, 120), r.between(20, 50), 0, 0, false}
                                       : Box{r.between(60, 190), r.between(30, 120), 0, 0, false});
    // The check for more than one box is needed by the redraw below: with a single box parent and
    // child would always be equal and the loop would never end.
    for (int k = 0; k < shape.links && shape.boxes > 1; ++k) {
        int p = r.below(shape.boxes), c = r.below(shape.boxes);
        while (c == p)
            c = r.below(shape.boxes);
        // Every link then runs from a lower index to a higher one, so following links can never
        // lead back to the start.
        if (shape.acyclic && p > c) std::swap(p, c);
        in.links.push_back({p, c, {-1, -1}});
    }
    for (int k = 0; k < shape.selfJoins; ++k) {
        const int b = r.below(shape.boxes);
        in.links.push_back({b, b, {-1, -1}});
    }
    // The draw covers copies already added, so one pair can occur three times or more. An empty
    // list is skipped because below(0) would divide by zero.
    for (int k = 0; k < shape.doubled && !in.links.empty(); ++k)
        in.links.push_back(in.links[r.below(int(in.links.size()))]);
    in.stamp = {180, 110};
    in.stamp_at = {10, 10};
    return in;
}

// Sizes come from the input and positions from the result, as the arrangement moves boxes but does
// not resize them.
Rect rectOf(const Input& in, const Result& out, int b) {
    return {out.boxes[b].x, out.boxes[b].y, in.boxes[b].width, in.boxes[b].height};
}

// Every box apart from every other and from the stamp, everything inside the canvas the
// arrangement used.
void expectApartAndInside(const Input& in, const Result& out) {
    Options o = in.options;
    if (out.area.width > 0) { // a result of arrange(), which says where it placed the boxes
        o.area_width = out.area.width;
        o.area_height = out.area.height;
    }
    const Rect stamp{out.stamp.x, out.stamp.y, in.stamp.width, in.stamp.height};
    EXPECT_TRUE(insideArea(stamp, o)) << "stamp at " << stamp.x << "," << stamp.y;
    const int n = int(in.boxes.size());
    for (int a = 0; a < n; ++a) {
        const Rect ra = rectOf(in, out, a);
        ASSERT_TRUE(insideArea(ra, o)) << "box " << a << " at " << ra.x << "," << ra.y;
        ASSERT_FALSE(overlaps(ra, stamp)) << "box " << a << " under the stamp";
        for (int b = a + 1; b < n; ++b)
            ASSERT_FALSE(overlaps(ra, rectOf(in, out, b)))
                << "boxes " << a << " and " << b << " overlap";
    }
    for (std::size_t k = 0; k < in.links.size(); ++k) {
        const Rect j{out.junctions[k].x, out.junctions[k].y, 10, 10};
        EXPECT_TRUE(j.x >= 0 && j.y >= 0 && j.x + 10 <= o.area_width && j.y + 10 <= o.area_height)
            << "junction " << k;
    }
}

// The junction of a relationship whose child stands wholly below its parent lies between
// the parent's top and the child's bottom, and between their left and right edges, or, where
// its line would run under a box from there, not farther than the search around them goes.
void expectJunctionsBetween(const Input& in, const Result& out) {
    constexpr int kAround = 200 + 10;
    for (std::size_t k = 0; k < in.links.size(); ++k) {
        const Link& l = in.links[k];
        const Rect p = rectOf(in, out, l.parent), c = rectOf(in, out, l.child);
        const Point centre{out.junctions[k].x + 5, out.junctions[k].y + 5};
        if (l.parent == l.child) {
            EXPECT_EQ(centre.x, p.x + p.width + 15) << "self-join " << k;
            EXPECT_EQ(centre.y, p.y + p.height / 2 + 5) << "self-join " << k;
            continue;
        }
        if (c.y < p.y + p.height + 20) continue;
        EXPECT_GE(centre.y, p.y - kAround) << "link " << k;
        EXPECT_LE(centre.y, c.y + c.height + kAround) << "link " << k;
        EXPECT_GE(centre.x, std::min(p.x, c.x) - kAround) << "link " << k;
        EXPECT_LE(centre.x, std::max(p.x + p.width, c.x + c.width) + kAround) << "link " << k;
    }
}

// Counts links whose child starts at or below the parent's bottom edge. Each comparison adds 0 or
// 1, and self-joins add nothing, so the number can be compared with realLinks.
int pointingDown(const Input& in, const Result& out) {
    int down = 0;
    for (const Link& l : in.links)
        down += l.parent != l.child &&
                out.boxes[l.child].y >= out.boxes[l.parent].y + in.boxes[l.parent].height;
    return down;
}

int realLinks(const Input& in) {
    return int(std::count_if(in.links.begin(), in.links.end(),
                             [](const Link& l) { return l.parent != l.child; }));
}

TEST(AutoLayout, RandomModels) {
    struct Case {
        const char* name;
        Shape shape;
    };
    const Case cases[] = {
        {"empty model: the stamp only", {0, 0, true}},
        {"one box", {1, 0, true}},
        {"loners only", {200, 0, true}},
        {"a tree", {60, 59, true}},
        {"sparse, acyclic", {150, 120, true}},
        {"dense, acyclic", {120, 300, true}},
        {"with cycles", {150, 260, false}},
        {"self-joins and doubled pairs", {80, 90, false, 15, 20}},
        {"many parts", {300, 150, true}},
        {"large, with cycles", {600, 900, false, 10, 10, true}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const Input in = randomInput(c.shape, seed);
            const Result out = arrange(in);
            ASSERT_TRUE(out.fits);
            ASSERT_EQ(out.boxes.size(), in.boxes.size());
            ASSERT_EQ(out.junctions.size(), in.links.size());
            expectApartAndInside(in, out);
            expectJunctionsBetween(in, out);
            if (c.shape.acyclic)
                EXPECT_EQ(pointingDown(in, out), realLinks(in)) << "a parent below its child";
            else // turned edges of cycles point up
                EXPECT_GE(pointingDown(in, out) * 10, realLinks(in) * 4) << "many down";
        }
    }
}

// Cycles, self-joins and doubled pairs are all present, so any dependence on addresses or on the
// order of an unordered container has a chance to show as a difference.
TEST(AutoLayout, SameInputSameResult) {
    const Input in = randomInput({300, 450, false, 5, 5}, 7);
    const Result a = arrange(in), b = arrange(in);
    EXPECT_EQ(a.boxes, b.boxes);
    EXPECT_EQ(a.junctions, b.junctions);
    EXPECT_EQ(a.stamp, b.stamp);
}

TEST(AutoLayout, ShortPairs) {
    // Two boxes joined twice and a box joined to itself: the two junctions of the pair stand
    // apart, both between the boxes; the self-join's junction is right of its box.
    Input in;
    in.boxes = {{120, 80, 0, 0, false}, {120, 80, 0, 0, false}, {100, 60, 0, 0, false}};
    in.links = {{0, 1, {}}, {0, 1, {}}, {2, 2, {}}};
    in.stamp = {150, 100};
    const Result out = arrange(in);
    expectApartAndInside(in, out);
    expectJunctionsBetween(in, out);
    EXPECT_NE(out.junctions[0], out.junctions[1]);
    EXPECT_EQ(out.boxes[0].x, out.boxes[1].x) << "a single child stands under its parent";
    // The distance runs from the parent's bottom edge, its top plus the height of 80, to the
    // child's top.
    EXPECT_LE(out.boxes[1].y - (out.boxes[0].y + 80), in.options.layer_gap)
        << "the child is one layer below";
    const Rect self = rectOf(in, out, 2);
    // The self-join's centre is 15 right of the box and the junction 10 wide, so it ends 20 past
    // the edge; the strip of 30 covers it with some room.
    for (int b = 0; b < 2; ++b)
        EXPECT_FALSE(overlaps({self.x, self.y, self.width + 30, self.height}, rectOf(in, out, b)))
            << "the self-join's junction lies on box " << b;
}

TEST(AutoLayout, WideFamiliesWrapIntoTheCanvas) {
    // One parent of 150 children: a single row would be far wider than the canvas.
    Input in;
    in.boxes.push_back({150, 60, 0, 0, false});
    // The children alone need 150 * 140 = 21000 in one row, before any gap between them.
    for (int c = 0; c < 150; ++c) {
        in.boxes.push_back({140, 70, 0, 0, false});
        in.links.push_back({0, c + 1, {}});
    }
    in.stamp = {150, 100};
    const Result out = arrange(in);
    ASSERT_TRUE(out.fits);
    expectApartAndInside(in, out);
    // Wrapping must not lift a child beside or above the parent: every row still counts as below
    // it.
    EXPECT_EQ(pointingDown(in, out), 150);
}

// Boxes that cannot be placed apart in the canvas get a larger one; beyond the largest the
// model's coordinates allow they are reported, and still stay inside it.
TEST(AutoLayout, TheCanvasGrowsForBoxesThatDoNotFitAndTooManyAreReported) {
    struct Case {
        const char* name;
        int count, width, height;
        bool fits;
    };
    for (const Case& c : {Case{"a thousand boxes of a usual size", 1000, 200, 160, true},
                          Case{"900 large boxes", 900, 400, 300, false},
                          Case{"a thousand of the largest", 1000, 500, 1600, false},
                          Case{"more of the largest than a model holds", 1200, 500, 1600, false}}) {
        SCOPED_TRACE(c.name);
        Input in;
        for (int b = 0; b < c.count; ++b)
            in.boxes.push_back({c.width, c.height, 0, 0, false});
        in.stamp = {150, 100};
        const Result out = arrange(in);
        EXPECT_EQ(out.fits, c.fits);
        EXPECT_GT(out.area.width, in.options.area_width);
        if (!c.fits) {
            EXPECT_EQ(out.area.width, geometry::kMaxAreaSize);
        }
        EXPECT_LE(out.area.width, geometry::kMaxAreaSize);
        Options used = in.options;
        used.area_width = out.area.width;
        used.area_height = out.area.height;
        for (int b = 0; b < c.count; ++b)
            ASSERT_TRUE(insideArea(rectOf(in, out, b), used)) << "box " << b;
        if (c.fits) {
            expectApartAndInside(in, out);
        }
    }
}

// The count of the line report: a line whose straight way runs under a third box, and a
// junction standing on a box; a junction moved beside the box in the way clears both.
TEST(AutoLayout, LinesUnderBoxesAreCountedAndTheirJunctionsMovedClear) {
    std::vector<Box> boxes{{100, 60, 400, 10, false},    // parent
                           {100, 60, 400, 410, false},   // child, straight below
                           {160, 100, 370, 200, false}}; // in the way
    std::vector<Link> links{{0, 1, {445, 235}}};         // half way: on the box in the way
    const LineReport before = lineReport(boxes, links, {}, {});
    EXPECT_EQ(before.junctions_in_boxes, 1);
    EXPECT_EQ(before.crossings, 2); // both halves of the line cross that box
    const std::vector<Point> moved =
        clearJunctions(boxes, links, {true}, {}, {}, {links[0].junction});
    links[0].junction = moved[0];
    const LineReport after = lineReport(boxes, links, {}, {});
    EXPECT_EQ(after.crossings, 0);
    EXPECT_EQ(after.junctions_in_boxes, 0);
    // A link it may not move keeps its junction.
    EXPECT_EQ(clearJunctions(boxes, {{0, 1, {445, 235}}}, {false}, {}, {}, {{445, 235}})[0],
              (Point{445, 235}));
}

TEST(AutoLayout, ArrangedLinesKeepClearOfEveryBox) {
    // Shapes whose lines, junctions half way, would run under boxes: a parent over a wide row
    // of children, a line past a layer (A over B over C, and A to C), a child of parents far
    // apart, boxes of very different heights in one layer, and the random shapes of every
    // seed.
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::vector<Link> links;
    };
    std::vector<Case> cases;
    {
        Case wide{"a parent over twelve children", {{200, 60, 0, 0, false}}, {}};
        for (int c = 1; c <= 12; ++c) {
            wide.boxes.push_back({140, 40 + 20 * (c % 4), 0, 0, false});
            wide.links.push_back({0, c, {-1, -1}});
        }
        cases.push_back(wide);
    }
    cases.push_back({"a line past a layer",
                     {{150, 80, 0, 0, false}, {400, 200, 0, 0, false}, {150, 80, 0, 0, false}},
                     {{0, 1, {-1, -1}}, {1, 2, {-1, -1}}, {0, 2, {-1, -1}}}});
    {
        Case far{"a child of parents far apart", {}, {}};
        for (int p = 0; p < 6; ++p)
            far.boxes.push_back({180, 30 + 40 * p, 0, 0, false});
        far.boxes.push_back({120, 60, 0, 0, false});
        far.links = {{0, 6, {-1, -1}}, {5, 6, {-1, -1}}, {2, 6, {-1, -1}}};
        for (int p = 1; p < 5; ++p)
            far.links.push_back({p, p + 1, {-1, -1}});
        cases.push_back(far);
    }
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const Input in = randomInput({40, 50, true}, seed);
        cases.push_back({"random", in.boxes, in.links});
        const Input cycles = randomInput({100, 150, false, 1, 2}, seed);
        cases.push_back({"random, 100 boxes with cycles", cycles.boxes, cycles.links});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        in.boxes = c.boxes;
        in.links = c.links;
        in.stamp = {180, 110};
        const Result out = arrange(in);
        ASSERT_TRUE(out.fits);
        expectApartAndInside(in, out);
        const LineReport lines = lineReport(in, out);
        EXPECT_EQ(lines.crossings, 0) << "a line under a box";
        EXPECT_EQ(lines.junctions_in_boxes, 0) << "a junction on a box";
    }
}

TEST(AutoLayout, OnlySomeBoxesMove) {
    for (std::uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Input in = randomInput({200, 260, false, 4, 4}, seed);
        const Result first = arrange(in);
        // The choice of fixed boxes depends on the seed too, so a failure can be repeated.
        Random r(seed);
        for (std::size_t b = 0; b < in.boxes.size(); ++b) {
            in.boxes[b].x = first.boxes[b].x;
            in.boxes[b].y = first.boxes[b].y;
            in.boxes[b].fixed = r.below(3) != 0; // a third of the boxes is arranged again
        }
        // The second run can keep a junction only if it is told where the first one put it; the
        // same goes for the stamp below.
        for (std::size_t k = 0; k < in.links.size(); ++k)
            in.links[k].junction = first.junctions[k];
        in.stamp_at = first.stamp;
        const Result again = arrange(in);
        ASSERT_TRUE(again.fits);
        expectApartAndInside(in, again);
        for (std::size_t b = 0; b < in.boxes.size(); ++b)
            if (in.boxes[b].fixed) {
                ASSERT_EQ(again.boxes[b], first.boxes[b]) << "box " << b;
            }
        EXPECT_EQ(again.stamp, first.stamp) << "the stamp was clear and stays";
        // A junction has to stay when both its boxes are fixed. With one moved end it may be
        // placed anew, so such links are not compared.
        for (std::size_t k = 0; k < in.links.size(); ++k)
            if (in.boxes[in.links[k].parent].fixed && in.boxes[in.links[k].child].fixed) {
                EXPECT_EQ(again.junctions[k], first.junctions[k]) << "link " << k;
            }
    }
}

TEST(AutoLayout, LinkToAMissingBoxKeepsItsJunction) {
    Input in;
    in.boxes = {{120, 80, 0, 0, false}, {120, 80, 0, 0, false}};
    // Indexes 7 and -1 name no box, as only 0 and 1 exist. Their junctions come back as given, and
    // the links must not be used to look up a box.
    in.links = {{0, 1, {}}, {0, 7, {33, 44}}, {-1, 1, {55, 66}}};
    in.stamp = {150, 100};
    const Result out = arrange(in);
    ASSERT_EQ(out.junctions.size(), 3u);
    EXPECT_EQ(out.junctions[1], (Point{33, 44}));
    EXPECT_EQ(out.junctions[2], (Point{55, 66}));
    // With the two broken links removed the good link's junction is the same, so they had no
    // influence on the arrangement.
    in.links.resize(1);
    EXPECT_EQ(arrange(in).junctions[0], out.junctions[0]);
}

TEST(AutoLayout, StampInTheWayOfTheArrangedBoxesMoves) {
    Input in;
    in.boxes = {{200, 100, 500, 500, true}, {120, 80, 50, 50, false}};
    in.stamp = {150, 100};
    // The stamp would cover x 550 to 700 and y 550 to 650, the box x 500 to 700 and y 500 to 600.
    // The box is fixed, so the stamp has to give way.
    in.stamp_at = {550, 550}; // lies on the fixed box
    const Result out = arrange(in);
    EXPECT_EQ(out.boxes[0], (Point{500, 500}));
    expectApartAndInside(in, out);
}

// ---- real models --------------------------------------------------------------------------

// Box sizes near what the diagram draws at attribute level: a title line and a row per
// column, about 6 pixels a character.
Size roughSize(const Entity& e) {
    // Characters are turned into pixels at the end: a widest line of 24 gives 24 * 6 + 28 = 172,
    // and three columns give 13 * 4 + 14 = 66 in height. The limits of 500 and 1600 keep a single
    // entity from outgrowing the canvas.
    std::size_t widest = e.physical_name.size() + 4;
    for (const auto& column : e.attributes)
        widest = std::max(widest, std::string(column->physicalName()).size() +
                                      std::string(column->dataTypeText()).size() + 6);
    return {std::min(500, int(widest) * 6 + 28),
            std::min(1600, 13 * (1 + e.attribute_count()) + 14)};
}

std::vector<fs::path> realScripts() {
    std::vector<fs::path> scripts;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(ZDM_TEST_DATA) / "realworld"))
        if (e.is_regular_file() && e.path().extension() == ".sql") scripts.push_back(e.path());
    // A directory is listed in no promised order; sorting makes the scripts run in the same order
    // each time.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

void reverseInto(Model& model, const fs::path& script) {
    // The server is told from the whole path, folders included, and in lower case: anything
    // without "oracle" in it is read as server 2.
    const std::uint32_t server =
        script.string().find("oracle") != std::string::npos ? kOracleServer : 2;
    // Works on a copy so the test data stays as it is. The folder keeps the bare file name, so
    // scripts of the same name from different folders replace each other; without
    // overwrite_existing the second copy would throw.
    const fs::path copy = test::testTempDir("layout") / script.filename();
    fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
    model.clearModel();
    model.stamp.db_server = static_cast<std::int32_t>(server);
    reverseEngineerScript(model, copy.string(), server);
}

// The model's boxes and links as the arrangement saw them, with the model's new positions,
// in the area the diagram takes for them.
std::pair<Input, Result> asArranged(const Model& model, const ModelRequest& request) {
    Input in;
    Result out;
    in.options = request.options;
    in.stamp = request.stamp_size;
    int right = 0, bottom = 0;
    for (int i = 0; i < model.entityCount(); ++i) {
        const Entity& e = *model.entityAt(i);
        const Size s = request.entity_size(e);
        in.boxes.push_back({s.width, s.height, e.x, e.y, false});
        out.boxes.push_back({e.x, e.y});
        right = std::max(right, e.x + s.width);
        bottom = std::max(bottom, e.y + s.height);
    }
    out.area = {geometry::areaExtent(right), geometry::areaExtent(bottom)};
    for (int i = 0; i < model.relationshipCount(); ++i) {
        const Relationship& r = *model.relationshipAt(i);
        int p = -1, c = -1;
        for (int b = 0; b < model.entityCount(); ++b) {
            if (model.entityAt(b)->id == r.parent_id) p = b;
            if (model.entityAt(b)->id == r.child_id) c = b;
        }
        in.links.push_back({p, c, {r.x, r.y}});
        out.junctions.push_back({r.x, r.y});
    }
    out.stamp = {model.stamp.x, model.stamp.y};
    return {in, out};
}

TEST(AutoLayout, RealModels) {
    for (const fs::path& script : realScripts()) {
        SCOPED_TRACE(script.string());
        Model model;
        reverseInto(model, script);
        if (model.entityCount() == 0) continue; // a script of object types only
        ModelRequest request{roughSize, {200, 110}, {}, {}};
        EXPECT_TRUE(arrangeModel(model, request));
        const auto [in, out] = asArranged(model, request);
        expectApartAndInside(in, out);
        expectJunctionsBetween(in, out);
        EXPECT_GE(pointingDown(in, out) * 10, realLinks(in) * 8) << "mostly down";
        const LineReport lines = modelLineReport(model, request);
        EXPECT_EQ(lines.junctions_in_boxes, 0) << "a junction on a box";
        // Lines run clear of the boxes, but for a few where a large diagram had to keep to its
        // canvas.
        EXPECT_LE(lines.crossings * 8, realLinks(in)) << "lines under boxes";
    }
}

TEST(AutoLayout, RealModelSubjectArea) {
    Model model;
    reverseInto(model, fs::path(ZDM_TEST_DATA) / "realworld/adventureworks/sqlserver.sql");
    ModelRequest request{roughSize, {200, 110}, {}, {}};
    ASSERT_TRUE(arrangeModel(model, request));
    // The first run places the whole model; these positions are the reference for entities outside
    // the subject area in the second run.
    std::vector<Point> before;
    for (int i = 0; i < model.entityCount(); ++i)
        before.push_back({model.entityAt(i)->x, model.entityAt(i)->y});
    // Every fourth entity makes the subject area.
    for (int i = 0; i < model.entityCount(); i += 4)
        request.only.push_back(model.entityAt(i)->id);
    ASSERT_TRUE(arrangeModel(model, request));
    // Entities 0, 4, 8 and so on were arranged again and may have moved; the rest must be exactly
    // where they were.
    for (int i = 0; i < model.entityCount(); ++i)
        if (i % 4 != 0) {
            EXPECT_EQ((Point{model.entityAt(i)->x, model.entityAt(i)->y}), before[i]) << i;
        }
    // The check covers the whole model, so rearranged entities must also keep clear of those that
    // stayed.
    const auto [in, out] = asArranged(model, request);
    expectApartAndInside(in, out);
}

} // namespace
} // namespace zdm::test
