// The relationship store: creation (with key migration), destruction, options, look-up and
// the cycle test for new relationships.
#include "lookup.h"

namespace zdm {

Relationship* Model::createRelationship(const NewRelationship& made) {
    auto relationship = std::make_unique<Relationship>();
    relationship->id = made.id;
    relationship->parent_id = made.parent_id;
    relationship->child_id = made.child_id;
    relationship->x = made.x;
    relationship->y = made.y;
    relationship->identifying = made.identifying ? 1 : 0;
    // An identifying relationship never allows nulls, whatever the caller asked for.
    relationship->nulls_allowed = made.identifying ? 0 : (made.nulls_allowed ? 1 : 0);
    relationship->on_delete = made.on_delete;
    // Without nulls a SetNull rule could not be carried out, so it becomes Restrict.
    if (!relationship->nulls_allowed && made.on_delete == SetNull)
        relationship->on_delete = Restrict;
    // An entity related to itself is always non-identifying with nulls allowed. This comes after
    // the SetNull test, so a rule already turned into Restrict stays Restrict.
    if (made.parent_id == made.child_id) {
        relationship->identifying = 0;
        relationship->nulls_allowed = 1;
    }
    relationship->name =
        made.name.empty() ? "REL_" + std::to_string(made.id) : std::string(made.name);
    relationship->description = std::string(made.description);
    // Taken before the move below. The pointer stays valid either way, because admit keeps the
    // record in the store or in its outside list.
    Relationship* result = relationship.get();
    relationship_store_full =
        !lookup_->relationships.admit(relationships_, std::move(relationship), MAX_RELATIONSHIPS);
    // Only stored relationships enter the bucket, which is why destroyRelationship leaves the
    // bucket alone for an outside record.
    if (!relationship_store_full) lookup_->relationships_by_parent.add(made.parent_id, result);
    // Runs after admit so that the new identifier already counts as taken. With the counter at 5
    // and a record made with 5, the next is 6, or 7 if 6 is in use.
    advanceCounter(next_relationship_id, made.id, lookup_->relationships, 1);
    if (relationship_store_full || made.no_migration == 1) return result;
    Entity* child = findEntity(made.child_id);
    // The flag is also raised when an end is missing or the key migration fails. The relationship
    // then remains in the store and its bucket, so a raised flag alone does not mean that it was
    // turned away.
    if (!child || !findEntity(made.parent_id) || !migrateKeys(child, result))
        relationship_store_full = true;
    return result;
}

void Model::destroyRelationship(Relationship* relationship) {
    if (!relationship) return;
    const int position = relationshipPosition(relationship);
    if (position < 0) {
        lookup_->relationships.dropOutside(relationship);
        return;
    }
    // The bucket entry must go first: the record returned by take is discarded and thereby freed,
    // and parent_id is read from it here.
    lookup_->relationships_by_parent.remove(relationship->parent_id, relationship);
    lookup_->relationships.take(relationships_, position);
}

void Model::setRelationshipOptions(Relationship* relationship, std::int32_t nulls_allowed,
                                   std::int16_t on_delete, std::string_view name,
                                   std::string_view description) {
    if (!relationship) return;
    relationship->nulls_allowed = relationship->identifying ? 0 : (nulls_allowed ? 1 : 0);
    relationship->on_delete = on_delete;
    if (!relationship->nulls_allowed && on_delete == SetNull) relationship->on_delete = Restrict;
    if (relationship->name != name) relationship->name = std::string(name);
    if (relationship->description != description)
        relationship->description = std::string(description);
}

void Model::setRelationshipPosition(Relationship* relationship, std::int16_t x, std::int16_t y) {
    if (!relationship) return;
    relationship->x = x;
    relationship->y = y;
}

const Relationship* Model::findRelationship(std::int16_t id) const {
    return relationshipAt(lookup_->relationships.find(relationships_, id));
}

int Model::relationshipPosition(const Relationship* relationship) const {
    return lookup_->relationships.position(relationships_, relationship);
}

int Model::relationshipExists(std::int16_t id) const {
    return lookup_->relationships.find(relationships_, id) >= 0 ? 1 : 0;
}

bool Model::relationshipAllowed(std::int16_t parent_id, std::int16_t child_id) const {
    if (parent_id == child_id) return false;
    // A relationship to or from an entity that is not in the model is never offered.
    if (!entityExists(parent_id) || !entityExists(child_id)) return false;
    // The parent must not be reachable from the child along existing relationships.
    std::vector<bool> seen(65536, false);
    // Walks from the child towards its descendants, depth first. With 1 -> 2 and 2 -> 3 stored,
    // asking for parent 3 and child 1 visits 1, then 2, meets 3 and refuses, since 3 -> 1 would
    // close a cycle.
    std::vector<std::int16_t> pending{child_id};
    seen[idSlot(child_id)] = true;
    while (!pending.empty()) {
        const std::int16_t id = pending.back();
        pending.pop_back();
        for (const Relationship* relationship : lookup_->relationships_by_parent.get(id)) {
            const std::int16_t next = relationship->child_id;
            if (next == parent_id) return false;
            if (!seen[idSlot(next)] && entityExists(next)) {
                // Marked when queued, not when visited, so an entity reached by several paths is
                // queued once and the walk ends even if the stored relationships already contain a
                // cycle.
                seen[idSlot(next)] = true;
                pending.push_back(next);
            }
        }
    }
    return true;
}

} // namespace zdm
