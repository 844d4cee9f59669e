// Key migration along relationships: carrying a parent's key into its children, undoing it,
// "Change rolename", the NULL option and the key and foreign-key column lists.
#include "lookup.h"

namespace zdm {

namespace {

// The key is the first key_count columns of the entity, capped at the columns it really has. The
// ids are copied, so callers may change the entity while working through them.
std::vector<std::int16_t> keyAttributeIds(const Entity* entity) {
    std::vector<std::int16_t> ids;
    const int keys = std::min<int>(entity->key_count, entity->attribute_count());
    for (int i = 0; i < keys; ++i)
        ids.push_back(entity->attributeAt(i)->attribute_id);
    return ids;
}

// Compares addresses, not attribute ids, and gives -1 for a column of another entity.
int columnPosition(const Entity* entity, const EntityAttribute* column) {
    for (int i = 0; i < entity->attribute_count(); ++i)
        if (entity->attributeAt(i) == column) return i;
    return -1;
}

// Both halves must match: one column can hold references from several relationships, and one
// relationship can bring in several key attributes.
bool refersTo(const EntityAttribute* column, int reference, const Relationship* relationship,
              std::int16_t parent_attribute_id) {
    return column->reference_relationship[reference] == relationship->id &&
           column->reference_parent_attribute[reference] == parent_attribute_id;
}

// Keeps loops inside the fixed reference arrays whatever count is stored.
int referenceCount(const EntityAttribute* column) {
    return std::clamp<int>(column->reference_count, 0, MAX_REFERENCES);
}

const char* physicalNameOf(const EntityAttribute* column) {
    const char* name = column->physicalName();
    return name ? name : "";
}

} // namespace

// Gives the child a column, or a further reference on an existing column, for each key attribute
// of the parent. Returns 0 if the child, the relationship or the parent is missing.
int Model::migrateKeys(Entity* child, const Relationship* relationship) {
    if (!child || !relationship) return 0;
    const Entity* parent = findEntity(relationship->parent_id);
    if (!parent) return 0;
    // The parent's key as it is now: migration into a cycle may change it meanwhile.
    const std::vector<std::int16_t> keys = keyAttributeIds(parent);
    // Checked before the first change, so a refused migration leaves the child untouched. Each key
    // counts as a new column, even one that would merge: a child two columns short of the limit
    // refuses a three-column key.
    if (child->attribute_count() + static_cast<int>(keys.size()) > MAX_ENTITY_ATTRIBUTES) return 0;
    for (std::int16_t attribute_id : keys)
        migrateKeyAttribute(child, relationship, attribute_id);
    return 1;
}

// Chooses between three cases: a relationship of an entity with itself, a child that already has
// the attribute, and a child that needs a new column.
int Model::migrateKeyAttribute(Entity* child, const Relationship* relationship,
                               std::int16_t attribute_id) {
    if (!child || !relationship) return 0;
    // Only an identifying relationship makes the migrated column part of the child's own key.
    const std::uint16_t flags = relationship->identifying ? (PK | FK | NN) : (FK | NN);
    if (relationship->parent_id == relationship->child_id) {
        // The entity already holds its key attribute, so the second column needs a derived one.
        // Its reference still names the original key attribute, which is how removal finds it
        // again. The column gets FK alone, without PK or NN, even if the relationship is
        // identifying. If no attribute could be derived, nothing is added and the result is still
        // 1.
        const std::int16_t derived = deriveAttribute(findAttribute(attribute_id));
        if (derived != 0) addEntityAttribute(child, derived, FK, relationship->id, attribute_id);
        return 1;
    }
    // An attribute that is already there is shared rather than added twice. The new flags join the
    // old ones, so a plain column reached by an identifying relationship becomes PK, FK and NN,
    // and a key column stays one.
    if (EntityAttribute* column = findEntityAttribute(child, attribute_id)) {
        addReference(column, relationship->id, attribute_id);
        setEntityAttributeFlagsAt(child, columnPosition(child, column), column->flags | flags);
        return 1;
    }
    addEntityAttribute(child, attribute_id, flags, relationship->id, attribute_id);
    return 1;
}

// Takes away one reference, and the column itself only if that was its last. A column that also
// came through another relationship therefore survives. Finding no match is no failure: the result
// is 1 as well.
int Model::removeMigratedAttribute(Entity* child, const Relationship* relationship,
                                   std::int16_t parent_attribute_id) {
    if (!child || !relationship) return 0;
    for (int position = 0; position < child->attribute_count(); ++position) {
        EntityAttribute* column = child->attributeAt(position);
        const int references = referenceCount(column);
        for (int r = 0; r < references; ++r) {
            if (!refersTo(column, r, relationship, parent_attribute_id)) continue;
            if (references == 1) {
                removeEntityAttributeAt(child, position);
            } else {
                // The last reference fills the gap, so order is not kept: removing the first of A,
                // B, C leaves C, B. If the match is itself the last, it is copied onto itself and
                // then cleared.
                column->reference_relationship[r] = column->reference_relationship[references - 1];
                column->reference_parent_attribute[r] =
                    column->reference_parent_attribute[references - 1];
                column->reference_relationship[references - 1] = 0;
                column->reference_parent_attribute[references - 1] = 0;
                column->reference_count = static_cast<std::int16_t>(references - 1);
            }
            return 1;
        }
    }
    return 1;
}

// Undoes migrateKeys. A null child is accepted, so callers can pass on the result of findEntity
// unchecked.
int Model::removeMigratedAttributes(Entity* child, const Relationship* relationship) {
    if (!child || !relationship) return 0;
    std::vector<std::int16_t> keys;
    if (const Entity* parent = findEntity(relationship->parent_id)) {
        // Goes by the parent's key as it stands, so this has to run before that key changes;
        // references to attributes that have left the key are not found.
        keys = keyAttributeIds(parent);
    } else {
        // Without its parent the relationship's own references say what came through it.
        for (const auto& column : child->attributes)
            for (int r = 0; r < referenceCount(column.get()); ++r)
                if (column->reference_relationship[r] == relationship->id)
                    keys.push_back(column->reference_parent_attribute[r]);
    }
    for (std::int16_t attribute_id : keys)
        removeMigratedAttribute(child, relationship, attribute_id);
    return 1;
}

// Changes only what the reference points to; the child's column keeps its own attribute and name.
// The result is 1 whether or not a reference matched.
int Model::replaceParentAttribute(Entity* child, const Relationship* relationship,
                                  std::int16_t old_attribute_id, std::int16_t new_attribute_id) {
    if (!child || !relationship) return 0;
    // Each key column of the parent has one reference in the child, so only the first match
    // changes: a key that holds the old attribute twice keeps the other reference.
    for (auto& column : child->attributes) {
        for (int r = 0; r < referenceCount(column.get()); ++r) {
            if (refersTo(column.get(), r, relationship, old_attribute_id)) {
                column->reference_parent_attribute[r] = new_attribute_id;
                return 1;
            }
        }
    }
    return 1;
}

// Puts another attribute in a column's place and carries the change to the references in child
// entities and to the entity's secondary indexes. Does nothing if the position is empty or the new
// attribute does not exist.
void Model::replaceColumnAttribute(Entity* entity, int position, std::int16_t new_attribute_id) {
    if (!entity || !entity->attributeAt(position) || !findAttribute(new_attribute_id)) return;
    EntityAttribute* column = entity->attributeAt(position);
    // Saved before the column changes, because the children and indexes below are still searched
    // by the old id.
    const std::int16_t old_attribute_id = column->attribute_id;
    setAttributeId(column, new_attribute_id);
    if (column->flags & PK) {
        rebuildPrimaryKey(entity);
        // Relationships are found by entity id, so an entity outside the store could otherwise
        // alter the children of a stored one with the same id.
        if (inStore(entity))
            for (Relationship* relationship : relationshipsOfParent(entity->id))
                if (Entity* child = findEntity(relationship->child_id))
                    replaceParentAttribute(child, relationship, old_attribute_id, new_attribute_id);
    }
    for (Index* index : indexesOf(entity)) {
        if (index == entity->primary_key) continue;
        for (int c = 0; c < std::clamp<int>(index->column_count, 0, MAX_INDEX_COLUMNS); ++c) {
            if (index->column_attribute[c] == old_attribute_id) {
                index->column_attribute[c] = new_attribute_id;
                // Leaves only the column loop: one column is changed in each index, and the
                // remaining indexes are still visited.
                break;
            }
        }
    }
}

// Removes every relationship the entity takes part in, first those where it is the parent, then
// those where it is the child. One from the entity to itself already goes in the first pass.
void Model::detachRelationships(Entity* entity,
                                const std::function<void(const Relationship&)>& before_destroy) {
    if (!entity) return;
    for (int pass = 0; pass < 2; ++pass) {
        for (int position = 0; position < relationshipCount();) {
            Relationship* relationship = relationshipAt(position);
            const std::int16_t end = pass == 0 ? relationship->parent_id : relationship->child_id;
            if (end != entity->id) {
                ++position;
                continue;
            }
            // Needs the relationship's id and parent, so it comes before the destruction. The
            // callback runs in between: it sees the child without the migrated columns, and its
            // reference must not be kept after it returns.
            removeMigratedAttributes(findEntity(relationship->child_id), relationship);
            if (before_destroy) before_destroy(*relationship);
            // The last relationship moves into this position, so it is examined next.
            destroyRelationship(relationship);
        }
    }
}

// Same order as in detachRelationships: the columns are found through the relationship, which must
// still exist.
void Model::deleteRelationship(Relationship* relationship) {
    if (!relationship) return;
    removeMigratedAttributes(findEntity(relationship->child_id), relationship);
    destroyRelationship(relationship);
}

// Brings the child's columns into line with nulls_allowed, so it has to run after that option is
// set. A column shared with another relationship changes too.
void Model::applyNullsOption(const Relationship* relationship) {
    if (!relationship) return;
    Entity* child = findEntity(relationship->child_id);
    if (!child) return;
    for (auto& column : child->attributes) {
        for (int r = 0; r < referenceCount(column.get()); ++r) {
            if (column->reference_relationship[r] != relationship->id) continue;
            if (!relationship->nulls_allowed) {
                // When NULL is allowed, NN and WD go together: FK, NN and WD become FK alone. A
                // key column keeps its flags, since a key cannot be NULL, and a column without NN
                // is left as it is.
                column->flags |= NN;
            } else if ((column->flags & NN) && !(column->flags & PK)) {
                column->flags &= static_cast<std::uint16_t>(~(NN | WD));
            }
        }
    }
}

// Separates the names by a comma without a blank, in key order: "A,B".
std::string Model::keyList(const Entity* entity, const NameFormat& format) const {
    std::string text;
    if (!entity) return text;
    const int keys = std::min<int>(entity->key_count, entity->attribute_count());
    for (int i = 0; i < keys; ++i) {
        if (i > 0) text += ",";
        text += formatName(format, physicalNameOf(entity->attributeAt(i)));
    }
    return text;
}

// Gives one entry for each key column of the parent, in key order, so entry i belongs to the
// parent's key column i. A key without a counterpart in the child gives a null entry that holds
// its place; callers must check for it. Without a parent the list is empty.
std::vector<const EntityAttribute*>
Model::foreignKeyColumns(const Entity* child, const Relationship* relationship) const {
    std::vector<const EntityAttribute*> columns;
    if (!child || !relationship) return columns;
    const Entity* parent = findEntity(relationship->parent_id);
    if (!parent) return columns;
    for (const std::int16_t key : keyAttributeIds(parent)) {
        const EntityAttribute* migrated = nullptr;
        for (const auto& column : child->attributes) {
            // The first matching column wins, and both loops stop there.
            for (int r = 0; r < referenceCount(column.get()) && !migrated; ++r)
                if (refersTo(column.get(), r, relationship, key)) migrated = column.get();
            if (migrated) break;
        }
        columns.push_back(migrated);
    }
    return columns;
}

// Follows the parent's key order, not the child's column order. When each key column has its
// counterpart, the names pair up one for one with keyList of the parent, as a foreign-key clause
// needs.
std::string Model::foreignKeyList(const Entity* child, const Relationship* relationship,
                                  const NameFormat& format) const {
    std::string text;
    const std::vector<const EntityAttribute*> columns = foreignKeyColumns(child, relationship);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i]) continue;
        text += formatName(format, physicalNameOf(columns[i]));
        if (i + 1 < columns.size()) text += ",";
    }
    return text;
}

} // namespace zdm
