// Parents before children: a topological order of the tables by their relationships.
#include "table_order.h"

#include <unordered_map>

namespace zdm::generators {

namespace {

// Adjacency for the ordering: the children of each parent, and how many relationships still hold
// each child back. Two relationships between the same pair appear in both, so the counts balance.
struct Graph {
    std::unordered_map<const Entity*, std::vector<const Entity*>> children;
    std::unordered_map<const Entity*, int> parents_left;
};

Graph graphOf(const Model& model) {
    Graph graph;
    for (int r = 0; r < model.relationshipCount(); ++r) {
        const Relationship& relationship = *model.relationshipAt(r);
        const Entity* parent = model.findEntity(relationship.parent_id);
        const Entity* child = model.findEntity(relationship.child_id);
        // A relationship with an end that isn't found is skipped. One from a table to itself would
        // keep that table's count above zero for good.
        if (!parent || !child || parent == child) continue;
        graph.children[parent].push_back(child);
        ++graph.parents_left[child];
    }
    return graph;
}

// Whether the entity reaches itself along relationships from parent to child.
bool onCycle(const Graph& graph, const Entity* start) {
    std::vector<const Entity*> stack{start};
    std::unordered_map<const Entity*, bool> seen;
    while (!stack.empty()) {
        const Entity* at = stack.back();
        stack.pop_back();
        // `start` is compared before `seen` is consulted, so coming back to it ends the search,
        // while `seen` stops other loops from running forever.
        const auto found = graph.children.find(at);
        if (found == graph.children.end()) continue;
        for (const Entity* child : found->second) {
            if (child == start) return true;
            if (!seen[child]) {
                seen[child] = true;
                stack.push_back(child);
            }
        }
    }
    return false;
}

} // namespace

TableOrder parentsFirst(const Model& model) {
    Graph graph = graphOf(model);
    TableOrder order;
    std::unordered_map<const Entity*, bool> placed;
    // Repeated passes in store order keep the order stable: each pass places every table
    // whose parents are all placed.
    bool progress = true;
    // With C stored before its parent P, pass one skips C and places P, pass two places C, and
    // pass three places nothing and ends the loop.
    while (progress) {
        progress = false;
        for (int e = 0; e < model.entityCount(); ++e) {
            const Entity* entity = model.entityAt(e);
            if (placed[entity] || graph.parents_left[entity] > 0) continue;
            placed[entity] = true;
            order.tables.push_back(entity);
            progress = true;
            for (const Entity* child : graph.children[entity])
                --graph.parents_left[child];
        }
    }
    const Graph whole = graphOf(model);
    for (int e = 0; e < model.entityCount(); ++e) {
        const Entity* entity = model.entityAt(e);
        if (placed[entity]) continue;
        order.tables.push_back(entity);
        // What is left is on a cycle or below one. With A to B, B to A and B to C, all three go to
        // `tables`, but only A and B to `cycle`.
        if (onCycle(whole, entity)) order.cycle.push_back(entity);
    }
    return order;
}

} // namespace zdm::generators
