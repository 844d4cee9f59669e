// The arrangement applied to a model: entity positions, junction positions and the stamp.
#include "zdm/edit/auto_layout.h"

#include "zdm/model.h"

#include <algorithm>
#include <unordered_map>

namespace zdm::layout {

namespace {

// The model's boxes and links as the arrangement takes them; `drawn` receives the
// relationships of the links, in their order (those between two entities of the model).
Input inputOf(const Model& model, const ModelRequest& request,
              std::vector<const Relationship*>& drawn) {
    Input in;
    in.options = request.options;
    in.stamp = request.stamp_size;
    in.stamp_at = {model.stamp.x, model.stamp.y};
    // Links name their boxes by index, while relationships name entities by id; this map turns one
    // into the other.
    std::unordered_map<std::int16_t, int> boxOf;
    for (int i = 0; i < model.entityCount(); ++i) {
        const Entity& e = *model.entityAt(i);
        const Size size = request.entity_size(e);
        Box box{size.width, size.height, e.x, e.y, false};
        // An empty `only` leaves every box free unless `stamp_only` is set. With `only` = {3},
        // entity 3 may move and entity 5 is fixed.
        box.fixed = request.stamp_only ||
                    (!request.only.empty() && std::find(request.only.begin(), request.only.end(),
                                                        e.id) == request.only.end());
        // Taken before the push, so it is the index the box is about to get.
        boxOf[e.id] = int(in.boxes.size());
        in.boxes.push_back(box);
    }
    for (int i = 0; i < model.relationshipCount(); ++i) {
        const Relationship* r = model.relationshipAt(i);
        const auto parent = boxOf.find(r->parent_id);
        const auto child = boxOf.find(r->child_id);
        // Skipped before both pushes, so that `drawn[k]` stays the relationship of `in.links[k]`.
        if (parent == boxOf.end() || child == boxOf.end()) continue;
        in.links.push_back({parent->second, child->second, {r->x, r->y}});
        drawn.push_back(r);
    }
    return in;
}

} // namespace

// Measures the positions the model holds now; nothing is arranged or written back.
LineReport modelLineReport(const Model& model, const ModelRequest& request) {
    std::vector<const Relationship*> drawn;
    const Input in = inputOf(model, request, drawn);
    return lineReport(in.boxes, in.links, in.stamp, in.stamp_at);
}

// The new positions are written to the model even when the result is false.
bool arrangeModel(Model& model, const ModelRequest& request) {
    std::vector<const Relationship*> drawn;
    const Input in = inputOf(model, request, drawn);
    const Result result = arrange(in);
    for (int i = 0; i < model.entityCount(); ++i) {
        // `inputOf` makes one box per entity in the model's order, fixed ones included, so box i
        // belongs to entity i.
        model.setPosition(model.entityAt(i), static_cast<std::int16_t>(result.boxes[i].x),
                          static_cast<std::int16_t>(result.boxes[i].y));
    }
    // Counts through `drawn`, not the model's relationships: if the second of three was skipped,
    // `junctions[1]` belongs to the third.
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        model.setRelationshipPosition(model.findRelationship(drawn[k]->id),
                                      static_cast<std::int16_t>(result.junctions[k].x),
                                      static_cast<std::int16_t>(result.junctions[k].y));
    }
    model.setStampPosition(static_cast<std::int16_t>(result.stamp.x),
                           static_cast<std::int16_t>(result.stamp.y));
    return result.fits;
}

} // namespace zdm::layout
