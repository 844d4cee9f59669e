// The arrangement: each connected part of the arranged boxes is laid out in layers (cycles
// broken, parents above children, layers kept to a width that fits the canvas), the boxes of a
// layer ordered by the positions of their neighbours to keep lines from crossing, then moved
// sideways toward their neighbours without overlapping. Each relationship's junction is laid
// with its part where both its lines keep clear of every box (see "the lines of a part"); the
// parts are packed into the canvas around the stamp and the boxes that stay, largest first.
// The canvas grows where the parts do not fit; in the largest one, parts whose lines need more
// room than there is keep their gaps, and the junctions of lines that would run under a box
// are searched for.
#include "zdm/edit/auto_layout.h"

#include "auto_layout_parts.h"
#include "zdm/edit/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace zdm::layout {
namespace {

// ---- one connected part -------------------------------------------------------------------

constexpr int kSelfJoinRoom = 30; // right of a box with a self-join: its junction and lines

struct Node {
    int box = -1; // index into the input's boxes; -1 for a point of a line through a layer
    int width = 0, height = 0;
    int layer = 0;
    std::vector<int> up, down;             // neighbours in the layers above and below
    std::vector<int> parents, children;    // boxes at the other ends, however far
    int chain_top = -1, chain_bottom = -1; // a point of a line: the boxes the line joins
    double centre = 0;
};

// An edge of the part, directed downward: from the upper box's node to the lower one's, and
// the node just below the upper one (the lower box, or the first point of a line passing a
// layer).
struct Edge {
    int upper = 0, lower = 0, below = 0;
};

constexpr int kChannel = 24; // room a line keeps where it passes a layer

struct Part {
    std::vector<Node> nodes;
    std::vector<Edge> edges;              // in the order of the part's links
    std::vector<std::vector<int>> layers; // node indexes, in their order
};

// Edges of the part directed so that no cycle remains and few edges turn: boxes are put in a
// row, sinks to the end and sources to the front as they appear, otherwise the box with most
// more children than parents next (ties: the earliest); an edge pointing back in the row
// turns.
std::vector<std::pair<int, int>> acyclicEdges(int n,
                                              const std::vector<std::pair<int, int>>& edges) {
    std::vector<std::vector<int>> in(n), out(n);
    for (auto [u, v] : edges) {
        if (u == v) continue;
        out[u].push_back(v);
        in[v].push_back(u);
    }
    std::vector<int> indegree(n), outdegree(n);
    for (int v = 0; v < n; ++v)
        indegree[v] = int(in[v].size()), outdegree[v] = int(out[v].size());
    std::vector<bool> placed(n, false);
    std::vector<int> front, back;
    auto take = [&](int v, std::vector<int>& into) {
        placed[v] = true;
        into.push_back(v);
        for (int w : out[v])
            --indegree[w];
        for (int w : in[v])
            --outdegree[w];
    };
    for (int left = n; left > 0;) {
        bool found = true;
        while (found) {
            found = false;
            for (int v = 0; v < n; ++v) {
                if (placed[v]) continue;
                if (outdegree[v] == 0) {
                    take(v, back), --left, found = true;
                } else if (indegree[v] == 0) {
                    take(v, front), --left, found = true;
                }
            }
        }
        if (left == 0) break;
        int best = -1;
        for (int v = 0; v < n; ++v)
            if (!placed[v] &&
                (best < 0 || outdegree[v] - indegree[v] > outdegree[best] - indegree[best]))
                best = v;
        take(best, front), --left;
    }
    std::vector<int> rank(n);
    int r = 0;
    for (int v : front)
        rank[v] = r++;
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        rank[*it] = r++;
    std::vector<std::pair<int, int>> result;
    for (auto [u, v] : edges)
        result.push_back(rank[u] <= rank[v] ? std::pair{u, v} : std::pair{v, u});
    return result;
}

std::vector<int> topologicalOrder(int n, const std::vector<std::pair<int, int>>& edges) {
    std::vector<int> indegree(n, 0);
    std::vector<std::vector<int>> out(n);
    for (auto [u, v] : edges) {
        out[u].push_back(v);
        ++indegree[v];
    }
    std::vector<int> order;
    for (int v = 0; v < n; ++v)
        if (indegree[v] == 0) order.push_back(v);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int w : out[order[i]])
            if (--indegree[w] == 0) order.push_back(w);
    return order;
}

// Longest-path layers from the top, a layer taking no more boxes than fit its width.
std::vector<int> assignLayers(const std::vector<int>& widths,
                              const std::vector<std::pair<int, int>>& edges, int limit, int gap) {
    const int n = int(widths.size());
    std::vector<std::vector<int>> in(n), out(n);
    for (auto [u, v] : edges) {
        out[u].push_back(v);
        in[v].push_back(u);
    }
    const std::vector<int> order = topologicalOrder(n, edges);
    std::vector<int> layer(n, 0);
    std::vector<int> used; // width taken in each layer
    auto room = [&](int l, int w) {
        return l >= int(used.size()) || used[l] == 0 || used[l] + gap + w <= limit;
    };
    auto take = [&](int l, int w, int sign) {
        if (l >= int(used.size())) used.resize(l + 1, 0);
        used[l] += sign * (w + gap);
    };
    for (int v : order) {
        int l = 0;
        for (int u : in[v])
            l = std::max(l, layer[u] + 1);
        while (!room(l, widths[v]))
            ++l;
        layer[v] = l;
        take(l, widths[v], 1);
    }
    // Then each box moves, where there is room, to the layer between its parents and its
    // children that makes its lines shortest: toward the side with more of them.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (int v : order) {
            int lo = 0, hi = INT_MAX;
            for (int u : in[v])
                lo = std::max(lo, layer[u] + 1);
            for (int w : out[v])
                hi = std::min(hi, layer[w] - 1);
            const int pull = int(in[v].size()) - int(out[v].size());
            int target = pull > 0 ? lo : pull < 0 ? hi : std::clamp(layer[v], lo, hi);
            if (target == INT_MAX || target == layer[v]) continue;
            take(layer[v], widths[v], -1);
            // The nearest layer to the target with room, not past the one it had.
            const int step = target > layer[v] ? -1 : 1;
            while (target != layer[v] && !room(target, widths[v]))
                target += step;
            moved = moved || target != layer[v];
            layer[v] = target;
            take(target, widths[v], 1);
        }
        if (!moved) break;
    }
    return layer;
}

// Nodes and layers of a part; an edge over several layers gets a node in every layer between.
Part buildPart(const std::vector<int>& members, const std::vector<Box>& boxes,
               const std::vector<bool>& selfJoined, const std::vector<std::pair<int, int>>& edges,
               int limit, int gap) {
    Part part;
    std::vector<int> widths;
    for (int b : members) {
        Node node;
        node.box = b;
        node.width = boxes[b].width + (selfJoined[b] ? kSelfJoinRoom : 0);
        node.height = boxes[b].height;
        part.nodes.push_back(node);
        widths.push_back(node.width);
    }
    const auto directed = acyclicEdges(int(members.size()), edges);
    const std::vector<int> layer = assignLayers(widths, directed, limit, gap);
    for (std::size_t i = 0; i < members.size(); ++i)
        part.nodes[i].layer = layer[i];
    for (auto [u, v] : directed) {
        part.edges.push_back({u, v, v});
        int from = u;
        for (int l = layer[u] + 1; l < layer[v]; ++l) {
            Node through;
            through.layer = l;
            through.width = kChannel;
            through.chain_top = u;
            through.chain_bottom = v;
            part.nodes.push_back(through);
            const int t = int(part.nodes.size()) - 1;
            if (from == u) part.edges.back().below = t;
            part.nodes[from].down.push_back(t);
            part.nodes[t].up.push_back(from);
            from = t;
        }
        part.nodes[from].down.push_back(v);
        part.nodes[v].up.push_back(from);
        part.nodes[u].children.push_back(v);
        part.nodes[v].parents.push_back(u);
    }
    const int depth = 1 + *std::max_element(layer.begin(), layer.end());
    part.layers.resize(depth);
    for (int i = 0; i < int(part.nodes.size()); ++i)
        part.layers[part.nodes[i].layer].push_back(i);
    return part;
}

// ---- order within the layers --------------------------------------------------------------

// Crossings between a layer and the one below it, counted as inversions of the lower ends.
long long crossingsBelow(const Part& part, const std::vector<int>& position, int l) {
    std::vector<std::pair<int, int>> ends;
    for (int v : part.layers[l])
        for (int w : part.nodes[v].down)
            ends.push_back({position[v], position[w]});
    std::sort(ends.begin(), ends.end());
    const int size = int(part.layers[l + 1].size());
    std::vector<int> tree(size + 1, 0);
    long long crossings = 0;
    for (int i = int(ends.size()) - 1; i >= 0; --i) {
        for (int k = ends[i].second; k > 0; k -= k & -k) // lower ends left of this one, seen
            crossings += tree[k];                        // so far (all from nodes further right)
        for (int k = ends[i].second + 1; k <= size; k += k & -k)
            ++tree[k];
    }
    return crossings;
}

long long crossings(const Part& part, const std::vector<int>& position) {
    long long total = 0;
    for (int l = 0; l + 1 < int(part.layers.size()); ++l)
        total += crossingsBelow(part, position, l);
    return total;
}

void sortLayerByNeighbours(Part& part, std::vector<int>& position, std::vector<double>& key, int l,
                           bool fromAbove) {
    std::vector<int>& nodes = part.layers[l];
    for (int v : nodes) {
        const auto& near = fromAbove ? part.nodes[v].up : part.nodes[v].down;
        if (near.empty()) {
            key[v] = position[v];
            continue;
        }
        double sum = 0;
        for (int w : near)
            sum += position[w];
        key[v] = sum / double(near.size());
    }
    std::stable_sort(nodes.begin(), nodes.end(), [&](int a, int b) { return key[a] < key[b]; });
    for (int i = 0; i < int(nodes.size()); ++i)
        position[nodes[i]] = i;
}

// Barycentre sweeps down and up; the order with the fewest crossings is kept.
void orderLayers(Part& part) {
    std::vector<int> position(part.nodes.size());
    for (const auto& nodes : part.layers)
        for (int i = 0; i < int(nodes.size()); ++i)
            position[nodes[i]] = i;
    auto best = part.layers;
    long long fewest = crossings(part, position);
    const int depth = int(part.layers.size());
    std::vector<double> key(part.nodes.size());
    for (int sweep = 0; sweep < 8 && fewest > 0; ++sweep) {
        const bool down = sweep % 2 == 0;
        for (int i = 1; i < depth; ++i)
            sortLayerByNeighbours(part, position, key, down ? i : depth - 1 - i, down);
        const long long now = crossings(part, position);
        if (now < fewest) {
            fewest = now;
            best = part.layers;
        }
    }
    part.layers = std::move(best);
}

// ---- places within the layers -------------------------------------------------------------

// Moves the nodes of one layer as near to their wanted centres as their order and the gaps
// allow (least squares, solved by pooling adjacent violators).
void placeLayer(Part& part, const std::vector<int>& nodes, const std::vector<double>& wanted,
                const std::vector<double>& weight, int gap) {
    const int n = int(nodes.size());
    std::vector<double> offset(n, 0);
    for (int i = 1; i < n; ++i) {
        const Node& a = part.nodes[nodes[i - 1]];
        const Node& b = part.nodes[nodes[i]];
        offset[i] = offset[i - 1] + a.width / 2.0 + gap + b.width / 2.0;
    }
    struct Pool {
        double sum, weight;
        int count;
    };
    std::vector<Pool> pools;
    for (int i = 0; i < n; ++i) {
        pools.push_back({(wanted[i] - offset[i]) * weight[i], weight[i], 1});
        while (pools.size() > 1) {
            const Pool& last = pools.back();
            const Pool& before = pools[pools.size() - 2];
            if (before.sum / before.weight <= last.sum / last.weight) break;
            const Pool merged{before.sum + last.sum, before.weight + last.weight,
                              before.count + last.count};
            pools.pop_back();
            pools.back() = merged;
        }
    }
    int i = 0;
    for (const Pool& p : pools)
        for (int k = 0; k < p.count; ++k, ++i)
            part.nodes[nodes[i]].centre = p.sum / p.weight + offset[i];
}

void alignLayer(Part& part, int l, bool useUp, bool useDown, int gap) {
    const std::vector<int>& nodes = part.layers[l];
    std::vector<double> wanted(nodes.size()), weight(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& v = part.nodes[nodes[i]];
        if (v.box < 0) { // on the straight way between the boxes its line joins
            const Node& top = part.nodes[v.chain_top];
            const Node& bottom = part.nodes[v.chain_bottom];
            const double along = double(l - top.layer) / double(bottom.layer - top.layer);
            wanted[i] = top.centre + (bottom.centre - top.centre) * along;
            weight[i] = 2;
            continue;
        }
        double sum = 0, count = 0;
        if (useUp)
            for (int w : v.parents)
                sum += part.nodes[w].centre, ++count;
        if (useDown)
            for (int w : v.children)
                sum += part.nodes[w].centre, ++count;
        if (count == 0)
            wanted[i] = v.centre, weight[i] = 0.05;
        else
            wanted[i] = sum / count, weight[i] = count;
    }
    placeLayer(part, nodes, wanted, weight, gap);
}

// Places in the layers near the neighbours: where a line passes a layer it takes room, on
// the straight way between its two boxes.
void placeNodes(Part& part, int gap) {
    for (const auto& nodes : part.layers) {
        std::vector<double> wanted(nodes.size(), 0), weight(nodes.size(), 1);
        placeLayer(part, nodes, wanted, weight, gap);
    }
    const int depth = int(part.layers.size());
    for (int round = 0; round < 4; ++round) {
        for (int l = 1; l < depth; ++l)
            alignLayer(part, l, true, false, gap);
        for (int l = depth - 2; l >= 0; --l)
            alignLayer(part, l, false, true, gap);
    }
    for (int l = 0; l < depth; ++l)
        alignLayer(part, l, true, true, gap);
}

// ---- the lines of a part ------------------------------------------------------------------

// Each relationship's junction is chosen where the diagram takes its line on the bottom side
// of the upper box and on the top side of the lower one, so that neither piece runs under a
// box: the piece from the upper box runs down to the junction, in the channel below that box's
// layer or, for a line passing layers, in a corridor it keeps free of boxes in each layer it
// passes; the piece to the lower box stays in the channel above that box. A channel is made
// as deep as its junctions need.
constexpr int kCorridor = 12;     // a passing line keeps this far from every box
constexpr int kJunctionDrop = 17; // from the bottom of a layer to the centre of a junction
constexpr int kPasses = 8;        // of deepening the channels
constexpr int kWeighedPart = 200; // parts up to this many boxes are tried with their lines
constexpr int kAside = 200;       // a junction keeps at most this far aside of both its boxes
constexpr int kJunctionApart = geometry::kJunctionSize + 4; // between junctions below a box

using LinePoint = geometry::Point;

struct Interval {
    int from, to; // first and last pixel
};

// The taken pixels of a layer, in ranges apart from each other.
class Row {
public:
    void occupy(Interval r) {
        auto it = taken_.upper_bound(r.from);
        if (it != taken_.begin() && std::prev(it)->second >= r.from - 1) --it;
        while (it != taken_.end() && it->first <= r.to + 1) { // ranges it meets merge
            r = {std::min(r.from, it->first), std::max(r.to, it->second)};
            it = taken_.erase(it);
        }
        taken_.emplace(r.from, r.to);
    }

    // The left edge nearest `wanted` of a free range of the width (the left one of two as
    // near).
    int nearestFree(int wanted, int width) const {
        int left = wanted;
        for (auto it = meeting(left, width); it != taken_.end(); it = meeting(left, width))
            left = it->first - width;
        int right = wanted;
        for (auto it = meeting(right, width); it != taken_.end(); it = meeting(right, width)) {
            right = it->second + 1;
            if (right - wanted >= wanted - left) return left;
        }
        return wanted - left <= right - wanted ? left : right;
    }

private:
    // The last taken range that meets the pixels from x on for the width, or the end.
    std::map<int, int>::const_iterator meeting(int x, int width) const {
        auto it = taken_.upper_bound(x + width - 1);
        if (it == taken_.begin()) return taken_.end();
        --it;
        return it->second >= x ? it : taken_.end();
    }

    std::map<int, int> taken_; // first pixel -> last pixel
};

struct PartLines {
    std::vector<int> left;               // of every box's node
    std::vector<LinePoint> stub;         // of every edge: end of its stub at the upper box
    std::vector<LinePoint> junction;     // of every edge: the centre of its junction
    std::vector<int> aim;                // of every edge: where its junction went before
                                         // junctions side by side moved apart
    std::vector<int> top, band, channel; // of every layer: channel = the room below it
    std::vector<std::vector<int>> down, up, passing; // edges of each node; edges passing a layer
    std::vector<bool> facing; // of every edge: its junction is taken on the facing sides
    bool placed = false;      // the boxes have lefts from a pass before
    int room = INT_MAX;       // the height the part may take
};

geometry::Rect boxRect(const Part& part, const std::vector<Box>& boxes, const PartLines& lines,
                       int v) {
    const Node& node = part.nodes[v];
    return {lines.left[v], lines.top[node.layer], boxes[node.box].width, node.height};
}

// How far outside the range from `from` to `to` the coordinate lies.
int outside(int x, int from, int to) {
    return std::max({0, from - x, x - to});
}

// Where the line of a passing edge runs through a layer, widened by its corridor.
Interval corridorIn(const PartLines& lines, int e, int l) {
    const LinePoint a = lines.stub[e], b = lines.junction[e];
    auto at = [&](int y) { return a.x + (b.x - a.x) * double(y - a.y) / double(b.y - a.y); };
    const double x0 = at(lines.top[l] - 1), x1 = at(lines.top[l] + lines.band[l] + 1);
    return {int(std::floor(std::min(x0, x1))) - kCorridor,
            int(std::ceil(std::max(x0, x1))) + kCorridor};
}

// The boxes of one layer as near their wanted places as the corridors allow.
void placeLayerBoxes(const Part& part, int l, int gap, PartLines& lines) {
    Row row; // the corridors, and the placed boxes with their gaps
    for (int e : lines.passing[l])
        row.occupy(corridorIn(lines, e, l));
    for (int v : part.layers[l]) {
        const Node& node = part.nodes[v];
        if (node.box < 0) continue;
        double wanted = node.centre;
        if (!lines.up[v].empty()) { // under the junctions of its lines from above
            wanted = 0;
            for (int e : lines.up[v])
                wanted += lines.aim[e];
            wanted /= double(lines.up[v].size());
        }
        // Placed boxes take their gaps on both sides, corridors only their own room.
        const int x = row.nearestFree(int(std::lround(wanted - node.width / 2.0)), node.width);
        lines.left[v] = x;
        row.occupy({x - gap, x + node.width - 1 + gap});
    }
}

// Where the lower box of an edge is expected: where the pass before put it, at first near
// its neighbours.
geometry::Rect expectedRect(const Part& part, const std::vector<Box>& boxes, const PartLines& lines,
                            int v) {
    const Node& node = part.nodes[v];
    const int width = boxes[node.box].width;
    const int x = lines.placed ? lines.left[v] : int(std::lround(node.centre - node.width / 2.0));
    return {x, lines.top[node.layer], width, node.height};
}

// A junction between two boxes in adjacent layers: half way down the room between them
// (inside the channel), and across where the room each box leaves it is shared alike.
LinePoint junctionBetweenLayers(const geometry::Rect& upper, const geometry::Rect& lower,
                                int channelTop) {
    const int margin = geometry::kJunctionSize / 2 + 2;
    const int bottom = upper.y + upper.height, top = lower.y;
    const int y = std::clamp((bottom + top) / 2, channelTop + margin,
                             std::max(channelTop + margin, top - margin));
    const int from = std::max(upper.x, lower.x);
    const int to = std::min(upper.x + upper.width, lower.x + lower.width);
    if (from <= to) return {(from + to) / 2, y}; // the middle of where they overlap
    const double roomUp = y - bottom, roomDown = top - y;
    const double share = roomUp / std::max(1.0, roomUp + roomDown);
    const int near = upper.x > lower.x ? upper.x : upper.x + upper.width;
    const int far = upper.x > lower.x ? lower.x + lower.width : lower.x;
    return {int(std::lround(near + (far - near) * share)), y};
}

// The junctions of the lines below a box, each toward where its lower box is expected, kept
// where the box takes it on its bottom side and where the piece from the box clears the
// box's neighbours; then the slots of the lines on that side, in the diagram's order.
void junctionsBelow(const Part& part, const std::vector<Box>& boxes, int v, int gap,
                    PartLines& lines) {
    const geometry::Rect r = boxRect(part, boxes, lines, v);
    const int layer = part.nodes[v].layer;
    const int bandBottom = lines.top[layer] + lines.band[layer];
    const int stubY = r.y + r.height + 10;
    std::vector<int> keys, highest;
    for (int e : lines.down[v]) {
        const int lower = part.edges[e].lower;
        const geometry::Rect expected = expectedRect(part, boxes, lines, lower);
        const int l = part.nodes[lower].layer - 1; // the channel of the junction
        LinePoint j{expected.x + expected.width / 2, lines.top[l] + lines.band[l] + kJunctionDrop};
        if (l == layer) j = junctionBetweenLayers(r, expected, bandBottom);
        const int cone = j.y - (r.y + r.height) - 1;
        int lo = r.x - cone, hi = r.x + r.width + cone;
        if (bandBottom > stubY) { // the piece passes the rest of the layer beside the box
            const double f = double(bandBottom - stubY) / double(j.y - stubY);
            const int reach = int((gap - 3) / f);
            lo = std::max(lo, r.x - reach);
            hi = std::min(hi, r.x + r.width + reach);
        }
        j.x = std::clamp(j.x, lo, hi);
        lines.junction[e] = j;
        lines.aim[e] = j.x;
        keys.push_back(j.x);
        highest.push_back(hi);
    }
    // Two junctions side by side keep apart: where lines go the same way (a pair joined twice),
    // the later ones move aside as far as their room goes.
    const std::vector<int> byX = geometry::spreadOrder(keys);
    for (std::size_t k = 1; k < byX.size(); ++k) {
        const int least = keys[byX[k - 1]] + kJunctionApart;
        if (keys[byX[k]] < least) keys[byX[k]] = std::min(least, highest[byX[k]]);
        lines.junction[lines.down[v][byX[k]]].x = keys[byX[k]];
    }
    const std::vector<int> order = geometry::spreadOrder(keys);
    const int n = int(order.size());
    for (int k = 0; k < n; ++k)
        lines.stub[lines.down[v][order[k]]] = {r.x + geometry::spreadCoordinate(k, n, r.width),
                                               stubY};
}

// Channels that would make the part taller than its room grow less, all in proportion.
void keepToRoom(int layerGap, PartLines& lines) {
    const int depth = int(lines.channel.size());
    double height = 0, extra = 0;
    for (int l = 0; l < depth; ++l) {
        height += lines.band[l] + (l + 1 < depth ? lines.channel[l] : 0);
        extra += lines.channel[l] - layerGap;
    }
    if (height <= lines.room || extra <= 0) return;
    const double keep = std::max(0.0, (extra - (height - lines.room)) / extra);
    for (int& c : lines.channel)
        c = layerGap + int((c - layerGap) * keep);
}

// One pass from the top layer down with the channels as they are; answers whether every
// junction is taken on the facing sides of both its boxes, and deepens the channels where not.
bool layPass(const Part& part, const std::vector<Box>& boxes, int gap, int layerGap,
             bool cumulative, PartLines& lines) {
    const int depth = int(part.layers.size());
    const std::vector<int> before = lines.left;
    lines.top.assign(depth, 0);
    for (int l = 1; l < depth; ++l)
        lines.top[l] = lines.top[l - 1] + lines.band[l - 1] + lines.channel[l - 1];
    for (int l = 0; l < depth; ++l) {
        placeLayerBoxes(part, l, gap, lines);
        for (int v : part.layers[l])
            if (part.nodes[v].box >= 0) junctionsBelow(part, boxes, v, gap, lines);
    }
    // The depth each channel needs for the boxes where they are now.
    std::vector<int> need(depth, 0);
    bool clear = true;
    for (int e = 0; e < int(part.edges.size()); ++e) {
        const Edge& edge = part.edges[e];
        const geometry::Rect upper = boxRect(part, boxes, lines, edge.upper);
        const geometry::Rect lower = boxRect(part, boxes, lines, edge.lower);
        const LinePoint j = lines.junction[e];
        // Taken on the facing sides, and not farther aside from both boxes than a junction
        // is ever searched for.
        const bool near = j.x >= std::min(upper.x, lower.x) - kAside &&
                          j.x <= std::max(upper.x + upper.width, lower.x + lower.width) + kAside;
        const bool facing =
            near && geometry::chooseSide(upper, j) == 'D' && geometry::chooseSide(lower, j) == 'U';
        lines.facing[e] = facing;
        clear = clear && facing;
        const int l = part.nodes[edge.lower].layer - 1;
        const int bandBottom = lines.top[l] + lines.band[l];
        if (l == part.nodes[edge.upper].layer) {
            const int apart =
                std::max({0, lower.x - (upper.x + upper.width), upper.x - (lower.x + lower.width)});
            need[l] =
                std::max(need[l], apart + kJunctionDrop - (bandBottom - upper.y - upper.height));
        } else {
            need[l] =
                std::max(need[l], outside(j.x, lower.x, lower.x + lower.width) + kJunctionDrop + 4);
        }
    }
    // Junctions are aimed at where their lower boxes stood before: the first passes go on
    // until no box moves.
    clear = clear && lines.placed && (cumulative || before == lines.left);
    lines.placed = true;
    for (int l = 0; l < depth; ++l)
        lines.channel[l] = std::max(cumulative ? lines.channel[l] : layerGap, need[l]);
    keepToRoom(layerGap, lines);
    return clear;
}

// The boxes of a part at their places, and the junctions of its links (`links`: the link of
// each of the part's edges). The channels grow until every line keeps clear of the boxes, as
// far as the part's room (its height) lets them; where not all do, only the lines that keep
// clear get their junctions (the others are searched for).
Block blockOf(const Part& part, const std::vector<Box>& boxes, const std::vector<int>& links,
              const Options& o, int room) {
    const int depth = int(part.layers.size());
    PartLines lines;
    lines.left.assign(part.nodes.size(), 0);
    lines.stub.assign(part.edges.size(), {});
    lines.junction.assign(part.edges.size(), {});
    lines.aim.assign(part.edges.size(), 0);
    lines.facing.assign(part.edges.size(), false);
    lines.room = room;
    lines.band.assign(depth, 0);
    lines.channel.assign(depth, o.layer_gap);
    lines.down.resize(part.nodes.size());
    lines.up.resize(part.nodes.size());
    lines.passing.resize(depth);
    for (const Node& node : part.nodes)
        if (node.box >= 0) lines.band[node.layer] = std::max(lines.band[node.layer], node.height);
    for (int e = 0; e < int(part.edges.size()); ++e) {
        const Edge& edge = part.edges[e];
        lines.down[edge.upper].push_back(e);
        lines.up[edge.lower].push_back(e);
        for (int l = part.nodes[edge.upper].layer + 1; l < part.nodes[edge.lower].layer; ++l)
            lines.passing[l].push_back(e);
    }
    bool clear = false;
    // A large part keeps to the room there is and is never clear: a few passes settle it.
    const int passes = int(part.nodes.size()) > kWeighedPart * 4 ? kPasses / 2 : kPasses;
    for (int pass = 0; pass < passes && !clear; ++pass)
        clear = layPass(part, boxes, o.gap, o.layer_gap, pass >= passes / 2, lines);
    // The block reaches over its boxes and the junctions it lays (and so over their lines).
    const int half = geometry::kJunctionSize / 2;
    int lo = INT_MAX, hi = INT_MIN;
    for (int v = 0; v < int(part.nodes.size()); ++v) {
        if (part.nodes[v].box < 0) continue;
        lo = std::min(lo, lines.left[v]);
        hi = std::max(hi, lines.left[v] + part.nodes[v].width);
    }
    for (int e = 0; e < int(part.edges.size()); ++e)
        if (lines.facing[e]) {
            lo = std::min(lo, lines.junction[e].x - half);
            hi = std::max(hi, lines.junction[e].x + half);
        }
    Block block;
    block.clear = clear;
    for (int v = 0; v < int(part.nodes.size()); ++v) {
        const Node& node = part.nodes[v];
        if (node.box < 0) continue;
        block.members.push_back(node.box);
        block.places.push_back({lines.left[v] - lo, lines.top[node.layer]});
        block.height = std::max(block.height, lines.top[node.layer] + node.height);
    }
    block.width = hi - lo;
    for (int e = 0; e < int(part.edges.size()); ++e)
        if (lines.facing[e])
            block.junctions.push_back(
                {links[e], {lines.junction[e].x - lo - half, lines.junction[e].y - half}});
    return block;
}

// Starting width of a part's layers: about square, never narrower than its widest box.
int startingLimit(const std::vector<int>& members, const std::vector<Box>& boxes,
                  const Options& o) {
    double area = 0;
    int widest = 0;
    for (int b : members) {
        area += double(boxes[b].width + o.gap) * double(boxes[b].height + o.layer_gap);
        widest = std::max(widest, boxes[b].width + kSelfJoinRoom);
    }
    return std::max(widest, int(std::sqrt(area) * 1.5));
}

// Parts laid out before, by part, width limit, gaps and the room their channels had.
using BlockKey = std::tuple<int, int, int, int, int>;
using BlockCache = std::map<BlockKey, Block>;

// How many of a block's lines run under its boxes once the junctions it does not lay are
// searched for (the part alone, as it will stand on the canvas).
int crossingsOf(const Block& block, const std::vector<Box>& boxes,
                const std::vector<std::pair<int, int>>& edges, const std::vector<int>& links) {
    std::vector<Box> placed; // the block's members are the part's boxes in their order
    for (std::size_t i = 0; i < block.members.size(); ++i) {
        Box b = boxes[block.members[i]];
        b.x = block.places[i].x, b.y = block.places[i].y;
        placed.push_back(b);
    }
    std::vector<Link> lines;
    for (std::size_t e = 0; e < edges.size(); ++e)
        lines.push_back({edges[e].first, edges[e].second, {}});
    std::vector<bool> search(lines.size(), true);
    for (const auto& [k, j] : block.junctions) {
        const auto at = std::find(links.begin(), links.end(), k) - links.begin();
        lines[at].junction = j;
        search[at] = false;
    }
    const std::vector<Point> junctions =
        clearJunctions(placed, lines, search, {}, {}, junctionPlaces(placed, lines, search));
    for (std::size_t e = 0; e < lines.size(); ++e)
        lines[e].junction = junctions[e];
    return lineReport(placed, lines, {}, {}).crossings;
}

// A part laid out in layers, widened while it is taller than the canvas.
Block layeredBlock(const std::vector<int>& members, const std::vector<Box>& boxes,
                   const std::vector<bool>& selfJoined,
                   const std::vector<std::pair<int, int>>& edges, const std::vector<int>& links,
                   const Options& o, bool deepen, int partIndex, BlockCache& cache) {
    const int usableWidth = o.area_width - 2 * o.border;
    const int usableHeight = o.area_height - 2 * o.border;
    const int start = std::min(usableWidth, startingLimit(members, boxes, o));
    // Wider layers while the part is too deep; then narrower ones, in case those fit where
    // wide layers do not.
    std::vector<int> limits{start};
    for (int l = start * 3 / 2; l < usableWidth; l = l * 3 / 2)
        limits.push_back(l);
    if (limits.back() < usableWidth) limits.push_back(usableWidth);
    for (int l = start * 2 / 3, k = 0; k < 2 && l > 100; l = l * 2 / 3, ++k)
        limits.push_back(l);
    // With `deepen` the first that fits with every line clear; without, of those that fit the
    // one that lays most junctions, with deeper channels in the room there is or without.
    const bool large = members.size() > kWeighedPart;
    if (deepen && large) { // a large part is laid out once, in the room there is
        Block none;
        none.clear = false;
        none.width = INT_MAX / 2;
        return none;
    }
    const std::vector<int> rooms =
        deepen ? std::vector<int>{INT_MAX} : std::vector<int>{0, usableHeight};
    Block best;
    bool fitting = false;
    int bestScore = 0;
    for (int limit : limits) {
        std::optional<Part> part;
        for (int room : rooms) {
            const BlockKey key{partIndex, limit, o.gap, o.layer_gap, room};
            auto known = cache.find(key);
            if (known == cache.end()) {
                if (!part) {
                    part = buildPart(members, boxes, selfJoined, edges, limit, o.gap);
                    orderLayers(*part);
                    placeNodes(*part, o.gap);
                }
                known = cache.emplace(key, blockOf(*part, boxes, links, o, room)).first;
            }
            const Block& block = known->second;
            const bool fits = block.height <= usableHeight && block.width <= usableWidth;
            if (deepen && fits && block.clear) return block;
            if (deepen || !fits) {
                if (!fitting) best = block;
                // Deeper channels do not make a part narrower.
                if (block.width > usableWidth) break;
                continue;
            }
            // Of those that fit, the one with fewest lines under boxes (or, in a large part,
            // with most junctions laid).
            const int score = members.size() <= kWeighedPart
                                  ? crossingsOf(block, boxes, edges, links)
                                  : int(links.size() - block.junctions.size());
            if (!fitting || score < bestScore) best = block, bestScore = score;
            fitting = true;
        }
    }
    return best;
}

// Boxes without relationships to the others, in rows of about the same width as height.
Block shelfBlock(const std::vector<int>& members, const std::vector<Box>& boxes,
                 const std::vector<bool>& selfJoined, const Options& o) {
    const int limit = std::min(o.area_width - 2 * o.border, startingLimit(members, boxes, o));
    Block block;
    int x = 0, y = 0, rowHeight = 0;
    for (int b : members) {
        const int width = boxes[b].width + (selfJoined[b] ? kSelfJoinRoom : 0);
        if (x > 0 && x + width > limit) {
            x = 0;
            y += rowHeight + o.gap;
            rowHeight = 0;
        }
        block.members.push_back(b);
        block.places.push_back({x, y});
        block.width = std::max(block.width, x + width);
        rowHeight = std::max(rowHeight, boxes[b].height);
        x += width + o.gap;
    }
    block.height = y + rowHeight;
    return block;
}

// ---- the whole arrangement ----------------------------------------------------------------

struct Graph {
    std::vector<std::vector<int>> parts; // connected parts of the arranged boxes
    std::vector<int> loners;             // arranged boxes without a relationship to another
    std::vector<bool> selfJoined;
};

Graph partsOf(const Input& in) {
    const int n = int(in.boxes.size());
    std::vector<int> root(n);
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int v) {
        while (root[v] != v)
            v = root[v] = root[root[v]];
        return v;
    };
    Graph g;
    g.selfJoined.assign(n, false);
    std::vector<bool> linked(n, false);
    for (const Link& k : in.links) {
        if (k.parent == k.child) {
            g.selfJoined[k.parent] = true;
            continue;
        }
        if (in.boxes[k.parent].fixed || in.boxes[k.child].fixed) continue;
        linked[k.parent] = linked[k.child] = true;
        const int a = find(k.parent), b = find(k.child);
        if (a != b) root[std::max(a, b)] = std::min(a, b);
    }
    std::vector<int> partOf(n, -1);
    for (int v = 0; v < n; ++v) {
        if (in.boxes[v].fixed) continue;
        if (!linked[v]) {
            g.loners.push_back(v);
            continue;
        }
        const int r = find(v);
        if (partOf[r] < 0) {
            partOf[r] = int(g.parts.size());
            g.parts.emplace_back();
        }
        g.parts[partOf[r]].push_back(v);
    }
    return g;
}

std::vector<Block> blocksOf(const Input& in, const Graph& g, const Options& o, bool deepen,
                            BlockCache& cache) {
    std::vector<int> local(in.boxes.size(), -1);
    std::vector<std::vector<std::pair<int, int>>> edges(g.parts.size());
    std::vector<std::vector<int>> links(g.parts.size());
    std::vector<int> partOf(in.boxes.size(), -1);
    for (int p = 0; p < int(g.parts.size()); ++p)
        for (int i = 0; i < int(g.parts[p].size()); ++i) {
            local[g.parts[p][i]] = i;
            partOf[g.parts[p][i]] = p;
        }
    for (int k = 0; k < int(in.links.size()); ++k) {
        const Link& link = in.links[k];
        if (link.parent == link.child || partOf[link.parent] < 0 || partOf[link.child] < 0)
            continue;
        edges[partOf[link.parent]].push_back({local[link.parent], local[link.child]});
        links[partOf[link.parent]].push_back(k);
    }
    std::vector<Block> blocks;
    for (int p = 0; p < int(g.parts.size()); ++p)
        blocks.push_back(layeredBlock(g.parts[p], in.boxes, g.selfJoined, edges[p], links[p], o,
                                      deepen, p, cache));
    if (!g.loners.empty()) blocks.push_back(shelfBlock(g.loners, in.boxes, g.selfJoined, o));
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return double(a.width) * a.height > double(b.width) * b.height;
    });
    return blocks;
}

bool stampClear(const Input& in, const std::vector<Point>& places) {
    const Rect stamp{in.stamp_at.x, in.stamp_at.y, in.stamp.width, in.stamp.height};
    if (!insideArea(stamp, in.options)) return false;
    for (std::size_t b = 0; b < in.boxes.size(); ++b)
        if (overlaps(stamp, {places[b].x, places[b].y, in.boxes[b].width, in.boxes[b].height}, 0))
            return false;
    return true;
}

// One attempt with the given gaps: true when every block found a free place. The junctions
// the blocks lay go into the result, marked in `laid`.
bool arrangeWith(const Input& in, const std::vector<Block>& blocks, const Options& o,
                 bool keepStamp, Result& result, std::vector<bool>& laid) {
    laid.assign(in.links.size(), false);
    result.junctions.resize(in.links.size());
    const bool all =
        std::none_of(in.boxes.begin(), in.boxes.end(), [](const Box& b) { return b.fixed; });
    Packer packer(o);
    for (std::size_t b = 0; b < in.boxes.size(); ++b) {
        result.boxes[b] = {in.boxes[b].x, in.boxes[b].y};
        if (in.boxes[b].fixed)
            packer.occupy({in.boxes[b].x, in.boxes[b].y, in.boxes[b].width, in.boxes[b].height});
    }
    Point preferred{o.border, o.border};
    if (!all) preferred = cornerOfArranged(in);
    if (keepStamp) {
        result.stamp = in.stamp_at;
        packer.occupy({in.stamp_at.x, in.stamp_at.y, in.stamp.width, in.stamp.height});
    } else if (all) {
        result.stamp = {o.border, o.border}; // the title block opens the diagram
        packer.occupy({o.border, o.border, in.stamp.width, in.stamp.height});
    }
    bool fits = true;
    for (const Block& block : blocks) {
        auto at = packer.place({block.width, block.height}, all ? nullptr : &preferred);
        if (!at) {
            fits = false;
            at = Point{o.border, o.border};
        }
        for (std::size_t i = 0; i < block.members.size(); ++i) {
            const int b = block.members[i];
            // Where nothing is free the boxes still stay on the canvas.
            result.boxes[b] = {
                std::clamp(at->x + block.places[i].x, o.border,
                           std::max(o.border, o.area_width - o.border - in.boxes[b].width)),
                std::clamp(at->y + block.places[i].y, o.border,
                           std::max(o.border, o.area_height - o.border - in.boxes[b].height))};
        }
        for (const auto& [k, j] : block.junctions) {
            result.junctions[k] = {at->x + j.x, at->y + j.y};
            laid[k] = true;
        }
        packer.occupy({at->x, at->y, block.width, block.height});
    }
    if (!all && !keepStamp) {
        // The stamp stood in the way of the arrangement: it goes to the free place nearest.
        Packer free(o);
        for (std::size_t b = 0; b < in.boxes.size(); ++b)
            free.occupy(
                {result.boxes[b].x, result.boxes[b].y, in.boxes[b].width, in.boxes[b].height});
        const auto at = free.place({in.stamp.width, in.stamp.height}, &in.stamp_at);
        result.stamp = at ? *at : in.stamp_at;
        fits = fits && at.has_value();
    }
    return fits;
}

// Whether the boxes with their gaps, the stamp and the boxes that stay could cover less than
// the canvas: layers and packing leave room unused, so a layout needs some to spare.
bool mightFit(const Input& in, const Options& o) {
    double need = double(in.stamp.width + o.gap) * (in.stamp.height + o.gap);
    for (const Box& b : in.boxes)
        need += b.fixed ? double(b.width + o.gap) * (b.height + o.gap)
                        : double(b.width + o.gap) * (b.height + o.layer_gap);
    const double area = double(o.area_width - 2 * o.border) * (o.area_height - 2 * o.border);
    return need <= area * 0.85;
}

} // namespace

namespace {
constexpr int kLargerCanvases = 6; // tried for lines clear of the boxes

// The next canvas: half as large again while the boxes do not fit; a fifth larger while they
// fit but lines still run under boxes, so that the diagram stays as compact as clear lines
// allow within the area a model file keeps.
int largerCanvas(int size, bool fitting) {
    const int larger = fitting ? size * 6 / 5 : size * 3 / 2;
    return std::min(geometry::kMaxAreaSize, std::max(larger, 1));
}

Result arrangeWithin(const Input& in, bool last, BlockCache& cache, std::vector<bool>& laid);
void finishJunctions(const Input& in, const std::vector<bool>& laid, Result& result);
} // namespace

LineReport lineReport(const Input& in, const Result& result) {
    std::vector<Box> boxes = in.boxes;
    std::vector<Link> links = in.links;
    for (std::size_t b = 0; b < boxes.size(); ++b)
        boxes[b].x = result.boxes[b].x, boxes[b].y = result.boxes[b].y;
    for (std::size_t k = 0; k < links.size(); ++k)
        links[k].junction = result.junctions[k];
    return lineReport(boxes, links, in.stamp, result.stamp);
}

Result arrange(const Input& given) {
    // A link to a box that is not there takes no part and keeps its junction.
    const int n = int(given.boxes.size());
    auto known = [n](const Link& k) {
        return k.parent >= 0 && k.parent < n && k.child >= 0 && k.child < n;
    };
    if (!std::all_of(given.links.begin(), given.links.end(), known)) {
        Input in = given;
        in.links.clear();
        for (const Link& k : given.links)
            if (known(k)) in.links.push_back(k);
        Result result = arrange(in);
        std::vector<Point> junctions;
        auto next = result.junctions.begin();
        for (const Link& k : given.links)
            junctions.push_back(known(k) ? *next++ : k.junction);
        result.junctions = std::move(junctions);
        return result;
    }
    // The canvas grows where the boxes cannot all be placed apart in it, as far as the
    // model's coordinates go.
    Input in = given;
    // Boxes that stay where they are beyond the canvas given it reach as far as they do.
    for (const Box& b : in.boxes) {
        if (!b.fixed) continue;
        in.options.area_width =
            std::max(in.options.area_width, geometry::areaExtent(b.x + b.width));
        in.options.area_height =
            std::max(in.options.area_height, geometry::areaExtent(b.y + b.height));
    }
    // A diagram of a few boxes whose lines do not all keep clear in the first canvas they
    // fit goes on to a few larger ones, for one where they do.
    const bool weighed = in.boxes.size() <= std::size_t(kWeighedPart);
    BlockCache cache;
    std::vector<bool> laid;
    std::optional<Result> first;
    for (int larger = 0;;) {
        const bool largest = in.options.area_width >= geometry::kMaxAreaSize &&
                             in.options.area_height >= geometry::kMaxAreaSize;
        Result result = arrangeWithin(in, largest, cache, laid);
        result.area = {in.options.area_width, in.options.area_height};
        if (result.fits || largest) {
            finishJunctions(in, laid, result);
            if (!weighed || !result.fits || lineReport(in, result).crossings == 0) return result;
            if (!first) first = result;
            if (largest || ++larger > kLargerCanvases) return *first;
        }
        in.options.area_width = largerCanvas(in.options.area_width, first.has_value());
        in.options.area_height = largerCanvas(in.options.area_height, first.has_value());
    }
}

namespace {

// Three quarters of the gaps when the given ones do not fit; half of them, and at last plain
// rows, only in the `last` attempt (the largest canvas).
Result arrangeWithin(const Input& in, bool last, BlockCache& cache, std::vector<bool>& laid) {
    Result result;
    result.boxes.resize(in.boxes.size());
    const Graph g = partsOf(in);
    const bool some =
        std::any_of(in.boxes.begin(), in.boxes.end(), [](const Box& b) { return b.fixed; });
    bool keepStamp = false;
    if (some) {
        std::vector<Point> now;
        for (const Box& b : in.boxes)
            now.push_back({b.x, b.y});
        keepStamp = stampClear(in, now);
    }
    // The given gaps first, then smaller ones (skipped while the boxes with their gaps could
    // not cover less than the canvas); each with every line clear of the boxes, and in the
    // last attempt with as many as keep clear in the room there is; at last plain rows.
    bool fits = false;
    laid.assign(in.links.size(), false);
    result.junctions.resize(in.links.size());
    Options tight = in.options;
    for (bool deepen : {true, false}) {
        if (fits) break;
        for (int quarters : {4, 3, 2}) {
            if (quarters < 3 && !last && deepen) break;
            tight = in.options;
            tight.gap = in.options.gap * quarters / 4;
            tight.layer_gap = in.options.layer_gap * quarters / 4;
            if ((quarters > 2 || !last) && !mightFit(in, tight)) continue;
            const std::vector<Block> blocks = blocksOf(in, g, tight, deepen, cache);
            const bool clear =
                std::all_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.clear; });
            fits = arrangeWith(in, blocks, tight, keepStamp, result, laid) && (clear || !deepen);
            if (fits) break;
        }
    }
    if (!fits && last) {
        std::vector<int> every;
        for (int b = 0; b < int(in.boxes.size()); ++b)
            if (!in.boxes[b].fixed) every.push_back(b);
        const std::vector<Block> rows{shelfBlock(every, in.boxes, g.selfJoined, tight)};
        fits = arrangeWith(in, rows, tight, keepStamp, result, laid);
    }
    result.fits = fits;
    return result;
}

// The junctions the parts did not lay (self-joins, links to boxes that stay, lines that found
// no clear way) go half way along their lines, or where those keep clear of the boxes.
void finishJunctions(const Input& in, const std::vector<bool>& laid, Result& result) {
    std::vector<Box> placed = in.boxes;
    for (std::size_t b = 0; b < placed.size(); ++b) {
        placed[b].x = result.boxes[b].x;
        placed[b].y = result.boxes[b].y;
    }
    std::vector<Link> links = in.links;
    std::vector<bool> recompute;
    for (std::size_t k = 0; k < links.size(); ++k) {
        if (laid[k]) links[k].junction = result.junctions[k];
        recompute.push_back(!laid[k] &&
                            (!in.boxes[links[k].parent].fixed || !in.boxes[links[k].child].fixed));
    }
    result.junctions = clearJunctions(placed, links, recompute, in.stamp, result.stamp,
                                      junctionPlaces(placed, links, recompute), result.area);
}

} // namespace
} // namespace zdm::layout
