// The arrangement: each connected part of the arranged boxes is laid out in layers (cycles
// broken, parents above children, layers kept to a width that fits the canvas), the boxes of a
// layer ordered by the positions of their neighbours to keep lines from crossing, then moved
// sideways toward their neighbours without overlapping. The parts are packed into the canvas
// around the stamp and the boxes that stay, largest first.
#include "zdm/edit/auto_layout.h"

#include "auto_layout_parts.h"
#include "zdm/edit/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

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

constexpr int kChannel = 24;            // room a line keeps where it passes a layer
constexpr int kChannelAreaLimit = 9000; // the largest canvas tried with channels

struct Part {
    std::vector<Node> nodes;
    std::vector<std::vector<int>> layers; // node indexes, in their order
    std::vector<std::vector<int>> boxes;  // the layers without the points of passing lines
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
        int from = u;
        for (int l = layer[u] + 1; l < layer[v]; ++l) {
            Node through;
            through.layer = l;
            through.width = kChannel;
            through.chain_top = u;
            through.chain_bottom = v;
            part.nodes.push_back(through);
            const int t = int(part.nodes.size()) - 1;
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
    const std::vector<int>& nodes = part.boxes[l];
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

// A line runs straight from its parent to its child: where it passes a layer it keeps a
// channel free of boxes, on the straight way between the two (without `channels` the
// points where lines pass a layer only helped to order the layers).
void placeNodes(Part& part, int gap, bool channels) {
    part.boxes.clear();
    for (const auto& nodes : part.layers) {
        part.boxes.emplace_back();
        for (int v : nodes)
            if (channels || part.nodes[v].box >= 0) part.boxes.back().push_back(v);
    }
    for (const auto& nodes : part.boxes) {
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

// The boxes of a part at their places. A part deeper than the canvas is high goes on in a
// further band of layers to the right of the first (lines between bands run upward).
Block blockOf(const Part& part, const Options& o) {
    const int usableHeight = o.area_height - 2 * o.border;
    Block block;
    struct Band {
        std::size_t first = 0; // first member of the band
        double left = 0, right = 0;
    };
    std::vector<Band> bands;
    std::vector<const Node*> nodeOf; // beside the members
    int top = 0;
    for (const auto& nodes : part.boxes) {
        if (nodes.empty()) continue;
        int height = 0;
        for (int i : nodes)
            height = std::max(height, part.nodes[i].height);
        if (bands.empty() || (top > 0 && top + height > usableHeight)) {
            bands.push_back({block.members.size(), 1e18, -1e18});
            top = 0;
        }
        Band& band = bands.back();
        for (int i : nodes) {
            const Node& v = part.nodes[i];
            band.left = std::min(band.left, v.centre - v.width / 2.0);
            band.right = std::max(band.right, v.centre + v.width / 2.0);
            if (v.box < 0) continue; // a channel: room, but no box
            block.members.push_back(v.box);
            block.places.push_back({0, top});
            nodeOf.push_back(&v);
        }
        block.height = std::max(block.height, top + height);
        top += height + o.layer_gap;
    }
    int bandX = 0;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const std::size_t end = k + 1 < bands.size() ? bands[k + 1].first : block.members.size();
        for (std::size_t m = bands[k].first; m < end; ++m) {
            const Node* v = nodeOf[m];
            block.places[m].x =
                bandX + int(std::lround(v->centre - v->width / 2.0 - bands[k].left));
        }
        bandX += int(std::lround(bands[k].right - bands[k].left)) + o.gap;
    }
    block.width = std::max(0, bandX - o.gap);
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

// A part laid out in layers, widened while it is taller than the canvas.
Block layeredBlock(const std::vector<int>& members, const std::vector<Box>& boxes,
                   const std::vector<bool>& selfJoined,
                   const std::vector<std::pair<int, int>>& edges, const Options& o, bool channels) {
    const int usableWidth = o.area_width - 2 * o.border;
    const int usableHeight = o.area_height - 2 * o.border;
    const int start = std::min(usableWidth, startingLimit(members, boxes, o));
    // Wider layers while the part is too deep; then narrower ones, in case bands of them
    // fit where wide layers do not.
    std::vector<int> limits{start};
    for (int l = start * 3 / 2; l < usableWidth; l = l * 3 / 2)
        limits.push_back(l);
    if (limits.back() < usableWidth) limits.push_back(usableWidth);
    for (int l = start * 2 / 3, k = 0; k < 2 && l > 100; l = l * 2 / 3, ++k)
        limits.push_back(l);
    Block block;
    for (int limit : limits) {
        Part part = buildPart(members, boxes, selfJoined, edges, limit, o.gap);
        orderLayers(part);
        placeNodes(part, o.gap, channels);
        block = blockOf(part, o);
        if (block.height <= usableHeight && block.width <= usableWidth) return block;
    }
    return block;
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

std::vector<Block> blocksOf(const Input& in, const Graph& g, const Options& o, bool channels) {
    std::vector<int> local(in.boxes.size(), -1);
    std::vector<std::vector<std::pair<int, int>>> edges(g.parts.size());
    std::vector<int> partOf(in.boxes.size(), -1);
    for (int p = 0; p < int(g.parts.size()); ++p)
        for (int i = 0; i < int(g.parts[p].size()); ++i) {
            local[g.parts[p][i]] = i;
            partOf[g.parts[p][i]] = p;
        }
    for (const Link& k : in.links) {
        if (k.parent == k.child || partOf[k.parent] < 0 || partOf[k.child] < 0) continue;
        edges[partOf[k.parent]].push_back({local[k.parent], local[k.child]});
    }
    std::vector<Block> blocks;
    for (int p = 0; p < int(g.parts.size()); ++p)
        blocks.push_back(layeredBlock(g.parts[p], in.boxes, g.selfJoined, edges[p], o, channels));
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

// One attempt with the given gaps: true when every block found a free place.
bool arrangeWith(const Input& in, const std::vector<Block>& blocks, const Options& o,
                 bool keepStamp, Result& result) {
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
Result arrangeWithin(const Input& in, bool channels, bool last);
} // namespace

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
    // model's coordinates go; lines passing layers keep channels there, unless the boxes fit
    // even the largest canvas only without.
    Input start = given;
    // Boxes that stay where they are beyond the canvas given it reach as far as they do.
    for (const Box& b : start.boxes) {
        if (!b.fixed) continue;
        start.options.area_width =
            std::max(start.options.area_width, geometry::areaExtent(b.x + b.width));
        start.options.area_height =
            std::max(start.options.area_height, geometry::areaExtent(b.y + b.height));
    }
    for (bool channels : {true, false}) {
        Input in = start;
        for (;;) {
            const bool largest = in.options.area_width >= geometry::kMaxAreaSize &&
                                 in.options.area_height >= geometry::kMaxAreaSize;
            Result result = arrangeWithin(in, channels, largest && !channels);
            result.area = {in.options.area_width, in.options.area_height};
            if (result.fits || (largest && !channels)) return result;
            // Channels cost room for every line a layer passes: a diagram they would spread
            // wider than this goes without.
            if (largest || (channels && in.options.area_width >= kChannelAreaLimit)) break;
            in.options.area_width =
                std::min(geometry::kMaxAreaSize, std::max(in.options.area_width * 3 / 2, 1));
            in.options.area_height =
                std::min(geometry::kMaxAreaSize, std::max(in.options.area_height * 3 / 2, 1));
        }
    }
    return {}; // not reached: the last attempt answers
}

namespace {

// Three quarters of the gaps when the given ones do not fit; half of them, and at last plain
// rows, only in the `last` attempt (the largest canvas without channels).
Result arrangeWithin(const Input& in, bool channels, bool last) {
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
    // not cover less than the canvas), at last the boxes in plain rows.
    bool fits = false;
    Options tight = in.options;
    for (int quarters : {4, 3, 2}) {
        if (quarters < 3 && !last) break;
        tight = in.options;
        tight.gap = in.options.gap * quarters / 4;
        tight.layer_gap = in.options.layer_gap * quarters / 4;
        if (quarters > 2 && !mightFit(in, tight)) continue;
        fits = arrangeWith(in, blocksOf(in, g, tight, channels), tight, keepStamp, result);
        if (fits) break;
    }
    if (!fits && last) {
        std::vector<int> every;
        for (int b = 0; b < int(in.boxes.size()); ++b)
            if (!in.boxes[b].fixed) every.push_back(b);
        const std::vector<Block> rows{shelfBlock(every, in.boxes, g.selfJoined, tight)};
        fits = arrangeWith(in, rows, tight, keepStamp, result);
    }
    result.fits = fits;
    std::vector<Box> placed = in.boxes;
    for (std::size_t b = 0; b < placed.size(); ++b) {
        placed[b].x = result.boxes[b].x;
        placed[b].y = result.boxes[b].y;
    }
    std::vector<bool> recompute;
    for (const Link& k : in.links)
        recompute.push_back(!in.boxes[k.parent].fixed || !in.boxes[k.child].fixed);
    result.junctions = clearJunctions(placed, in.links, recompute, in.stamp, result.stamp,
                                      junctionPlaces(placed, in.links, recompute));
    return result;
}

} // namespace
} // namespace zdm::layout
