// The arithmetic of the diagram that needs no window: scrolling, the page grid, the choice
// and spreading of connection points, junction placement, drag limits, automatic scrolling
// and the sizes of boxes from measured texts. The widgets call these functions.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zdm::geometry {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    Point centre() const { return {x + (width >> 1), y + (height >> 1)}; }
    friend bool operator==(Rect, Rect) = default;
};

// The smallest rectangle that holds both.
Rect unite(Rect a, Rect b);

// ---- scrolling -------------------------------------------------------------------------

constexpr int kScrollUnit = 20; // one scroll position is 20 canvas pixels
constexpr int kPageScroll = 20; // a page request moves 20 positions (400 pixels)

struct ScrollAxis {
    int position = 0;
    int maximum = 0;
    int offset() const { return position * kScrollUnit; }
};

enum class ScrollRequest { LineBack, LineForward, PageBack, PageForward, Thumb, Other };

// Highest scroll position for an area shown in a window of the given extent; never below 0.
int scrollMaximum(int areaExtent, int windowExtent);

// Applies one scroll request; thumb is the position a thumb request names. Answers true when
// the request was carried out (the canvas then moves its objects and repaints), false when
// nothing happens (a line step at the end, an unknown request).
bool applyScrollRequest(ScrollAxis& axis, ScrollRequest request, int thumb = 0);

// Position that brings a canvas coordinate to the window's edge, limited to the maximum.
int scrollPositionFor(int coordinate, int maximum);

// ---- page grid -------------------------------------------------------------------------

// Canvas coordinates of the grid lines: every multiple of the page extent below the area's
// extent, without 0. A page extent of 0 or less gives no lines.
std::vector<int> gridLines(int pageExtent, int areaExtent);

// ---- visibility ------------------------------------------------------------------------

// The object intersects (or touches) the window showing the canvas from (scrollX, scrollY).
bool isVisible(Rect object, int scrollX, int scrollY, int windowWidth, int windowHeight);

// ---- connection sides and points -------------------------------------------------------

// Sides: 'U' top, 'D' bottom, 'L' left, 'R' right, 'X' not yet assigned.
char chooseSide(Rect box, Point otherCentre);

// Connection point of a side, relative to the box's top-left corner, before spreading.
Point sidePoint(char side, int width, int height);

// Order in which the connections on one side are spread: the keys (the other objects' centre
// x for 'U'/'D', centre y for 'L'/'R') sorted ascending by an exchange sort. Answers the
// indexes into keys in their spread order.
std::vector<int> spreadOrder(std::span<const int> keys);

// Coordinate of the k-th of n connection points on a side of the given extent.
inline int spreadCoordinate(int k, int n, int extent) {
    return (k + 1) * (extent / (n + 1));
}

// A point carried 'by' pixels outward in the direction of a side ('X' stays).
Point extendToward(Point p, char side, int by);

struct CrowsFoot {
    Point apex, end1, end2;
};

// The two strokes at a child box: from an apex 6 pixels outside the box edge at q to the
// edge 6 pixels to either side of q.
CrowsFoot crowsFoot(Point q, char side);

// ---- line ends of the crow's-foot notation ---------------------------------------------

// How the diagram draws relationships: the program's own lines (a crow's foot at the child),
// or the crow's-foot notation with marks at both ends and non-identifying lines dashed.
enum class Notation { Classic, CrowsFoot };

// The words of the notations in the settings and on the command line: "classic",
// "crowsfoot". An unknown word gives nothing.
std::optional<Notation> notationNamed(std::string_view word);
std::string_view notationWord(Notation notation);

// What one end of a relationship says of how many records stand on that side.
enum class EndKind { One, ZeroOrOne, Many, ZeroOrMany };

// The parent end: exactly one, or zero or one where the relationship allows NULLs.
EndKind parentEnd(bool nullsAllowed);
// The child end: zero or many (the model does not oblige a parent to have children).
EndKind childEnd();

// Length of the straight piece at a box in the crow's-foot notation: room for its marks.
constexpr int kNotationStub = 20;

struct Segment {
    Point a, b;
    friend bool operator==(Segment, Segment) = default;
};

// The marks of one end at the box edge point q of a side: bars and crow's-foot strokes, and
// a ring ("zero") where ring_radius is above 0.
struct EndMarks {
    std::vector<Segment> strokes;
    Point ring_centre;
    int ring_radius = 0;
};

EndMarks endMarks(Point q, char side, EndKind kind);

// ---- orthogonal lines ---------------------------------------------------------------------

// How the lines between junctions and boxes run: straight, or in horizontal and vertical
// pieces around the boxes. The words of the settings: "straight", "orthogonal".
enum class LineStyle { Straight, Orthogonal };
std::optional<LineStyle> lineStyleNamed(std::string_view word);
std::string_view lineStyleWord(LineStyle style);

// The corners of a path of horizontal and vertical pieces from `from` to `to` that crosses as
// few of the obstacles as it can (none where one of the tried shapes gets round them: an L
// either way, a Z through the middle, a Z through a channel beside the first box in the way),
// the shorter one of those that cross equally few. `from` and `to` themselves are not in it.
std::vector<Point> orthogonalRoute(Point from, Point to, std::span<const Rect> obstacles);

// Whether the horizontal or vertical piece from a to b runs through the inside of the box.
bool pieceCrosses(Point a, Point b, Rect box);

// ---- junction placement ----------------------------------------------------------------

constexpr int kJunctionSize = 10;

// A self-join junction stands 10 pixels right of its box at half the box height.
Point selfJoinPlace(Rect box);

// Half way between the parent's and the child's centres, never below 0.
Point junctionBetween(Point parentCentre, Point childCentre, int width, int height);

// Pushes a junction out of every object that contains it entirely (edges included): it moves
// to that object's bottom-right corner, and the passes repeat until one moves nothing. The
// junction's own rectangle is not in others. The passes are bounded, so no placement loops.
Point pushOutOfObjects(Rect junction, std::span<const Rect> others);

// ---- aligning and distributing boxes ---------------------------------------------------

enum class Alignment { Left, Top, Horizontally, Vertically };

// The new top-left corners of the boxes, in their order: Left and Top line them up on the
// leftmost left edge or the topmost top edge; Horizontally and Vertically keep the outer two
// boxes (by their left or top edges) where they are and spread the others between them with
// equal gaps. Fewer than two boxes (three to distribute) stay where they are.
std::vector<Point> alignBoxes(std::span<const Rect> boxes, Alignment how);

// ---- the drawing area ------------------------------------------------------------------

// The area of a diagram: 4000 x 4000, larger where its objects reach further, as far as a
// model file can keep a position: in four digits, so every object starts before 9999.
constexpr int kAreaSize = 4000;
constexpr int kMaxAreaSize = 9999;

// Extent of the area for objects reaching to `reach` (their farthest right or bottom edge):
// kAreaSize while they stay inside it, else half a thousand beyond, rounded up to a thousand,
// at most kMaxAreaSize.
int areaExtent(int reach);

// ---- dragging --------------------------------------------------------------------------

// New top-left of a dragged object: moved by (dx, dy), kept inside the area.
Point dragPosition(Rect object, int dx, int dy, int areaWidth, int areaHeight);

// Number of mouse moves without automatic scrolling after one that scrolled.
int dragThrottle(int liveObjects);

enum class AutoScroll { None, Left, Right, Up, Down };

// Which way a drag scrolls the canvas: (mx, my) is the mouse in the canvas window.
AutoScroll autoScrollDirection(int mx, int my, int clientWidth, int clientHeight);

// ---- box sizes -------------------------------------------------------------------------

constexpr int kMinObjectSize = 16;
constexpr int kMaxObjectWidth = 500;
constexpr int kMaxObjectHeight = 1600;
constexpr int kMaxSections = 10;

// Width of a box from its widest content measure (frame and margins added, limits applied).
int boxWidth(int widestMeasure);

// Height of a box from the summed heights of its texts and the number of its parts
// (sections of an entity box, column groups of the stamp).
int boxHeight(int contentHeight, int partCount);

struct SectionMeasure {
    int kind = 1;     // 1 title lines, 2 icon rows, 3 paragraph
    int widest = 0;   // widest text of the section (kinds 1 and 2)
    int minWidth = 0; // 0, or 100 for a paragraph
};

// Widest measure of an entity box's sections: rows get 20 pixels for their icon, a paragraph
// counts its minimum width only, and the first section gets 20 more for the corner mark.
int entityContentWidth(std::span<const SectionMeasure> sections);

// Total width of a stamp column group: its column widths and 10 pixels between columns.
int columnGroupTotal(std::span<const int> columnWidths);

} // namespace zdm::geometry
