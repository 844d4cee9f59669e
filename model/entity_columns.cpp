// The columns of an entity: adding, removing and flagging them, with the key block kept in
// front and the primary-key index and the children's migrated keys following every change.
#include "lookup.h"

namespace zdm {

namespace {

// Moves the column at `from` to `to` by successive swaps; the others keep their order.
void moveColumn(Entity* entity, int from, int to) {
    auto& columns = entity->attributes;
    // Each rotation covers only the range between the two positions, so columns outside it stay
    // put. From 4 to 1 turns a b c d e into a e b c d; from 1 to 4 gives a c d e b. Equal
    // positions change nothing.
    if (from > to)
        std::rotate(columns.begin() + to, columns.begin() + from, columns.begin() + from + 1);
    if (from < to)
        std::rotate(columns.begin() + from, columns.begin() + from + 1, columns.begin() + to + 1);
}

} // namespace

// The use is filed under the column's current attribute_id, so that identifier must not change
// while the column is filed; setAttributeId takes it out first.
void Model::indexColumn(Entity* entity, EntityAttribute* column) {
    lookup_->columns_by_attribute.add(column->attribute_id, {column, entity});
}

// Matches by column pointer, because one attribute can be used in several entities. It looks under
// the column's present attribute_id, so call it before that changes.
Entity* Model::unindexColumn(EntityAttribute* column) {
    ColumnUse use;
    const auto same = [column](const ColumnUse& other) { return other.column == column; };
    return lookup_->columns_by_attribute.take(column->attribute_id, same, &use) ? use.owner
                                                                                : nullptr;
}

std::vector<Relationship*> Model::relationshipsOfParent(std::int16_t entity_id) const {
    return inStoreOrder(lookup_->relationships_by_parent.get(entity_id),
                        [this](const Relationship* r) { return relationshipPosition(r); });
}

// Relationships are found by entity id alone, so an entity outside the store is turned away: it
// could share its id with a stored one and reach that one's children.
void Model::carryKeyToChildren(const Entity* entity, std::int16_t attribute_id) {
    if (!inStore(entity)) return;
    for (Relationship* relationship : relationshipsOfParent(entity->id))
        if (Entity* child = findEntity(relationship->child_id))
            migrateKeyAttribute(child, relationship, attribute_id);
}

void Model::withdrawKeyFromChildren(const Entity* entity, std::int16_t attribute_id) {
    if (!inStore(entity)) return;
    for (Relationship* relationship : relationshipsOfParent(entity->id))
        if (Entity* child = findEntity(relationship->child_id))
            removeMigratedAttribute(child, relationship, attribute_id);
}

int Model::addEntityAttribute(Entity* entity, std::int16_t attribute_id, std::uint16_t flags,
                              std::int16_t relationship_id, std::int16_t parent_attribute_id) {
    // An entity that a full store refused takes no columns: its creator discards it.
    if (!entity || entity->attribute_count() >= MAX_ENTITY_ATTRIBUTES || !inStore(entity)) return 0;
    Attribute* attribute = findAttribute(attribute_id);
    if (!attribute) return 0;
    auto column = std::make_unique<EntityAttribute>();
    column->attribute_id = attribute_id;
    column->flags = flags;
    column->attribute = attribute;
    // Relationship 0 marks a column that was not migrated, so no reference is recorded.
    if (relationship_id != 0) addReference(column.get(), relationship_id, parent_attribute_id);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    EntityAttribute* added = column.get();
    entity->attributes.push_back(std::move(column));
    indexColumn(entity, added);
    if (flags & PK) {
        ++entity->key_count;
        // The new column sits last and goes to the end of the key block. With 2 keys among 4
        // columns it is appended at 4, key_count becomes 3 and it moves to 2.
        moveColumn(entity, entity->attribute_count() - 1, entity->key_count - 1);
        carryKeyToChildren(entity, attribute_id);
        // Must follow the move, since the index is filled from the first key_count columns.
        rebuildPrimaryKey(entity);
    }
    return 1;
}

int Model::removeEntityAttributeAt(Entity* entity, int position) {
    if (!entity || position < 0 || position >= entity->attribute_count()) return 0;
    // Ownership is taken out of the list before the erase, so the column stays alive for the
    // look-up removal and the flag test below, and is freed on return.
    std::unique_ptr<EntityAttribute> column =
        std::move(std::experimental::get_underlying(entity->attributes[position]));
    entity->attributes.erase(entity->attributes.begin() + position);
    unindexColumn(column.get());
    const std::int16_t attribute_id = column->attribute_id;
    if (column->flags & PK) {
        // Lowered before the rebuild, which would otherwise take the first non-key column into the
        // primary key.
        if (entity->key_count > 0) --entity->key_count;
        withdrawKeyFromChildren(entity, attribute_id);
        rebuildPrimaryKey(entity);
    }
    destroySecondaryIndexesWith(entity, attribute_id);
    return 1;
}

// Returns the column's position after the change, or -1 for a null entity or a bad position.
// Setting or clearing PK can move the column, so callers must go on with the returned position.
int Model::setEntityAttributeFlagsAt(Entity* entity, int position, std::uint16_t flags) {
    if (!entity || position < 0 || position >= entity->attribute_count()) return -1;
    EntityAttribute* column = entity->attributeAt(position);
    const std::int16_t attribute_id = column->attribute_id;
    const bool was_key = column->flags & PK;
    const bool is_key = flags & PK;
    column->flags = flags;
    if (is_key && !was_key) {
        ++entity->key_count;
        // The end of the grown key block. With 2 keys, setting PK at position 4 makes key_count 3
        // and the target 2; the minimum keeps the column from ever moving backwards.
        const int target = std::min(entity->key_count - 1, position);
        moveColumn(entity, position, target);
        carryKeyToChildren(entity, attribute_id);
        rebuildPrimaryKey(entity);
        return target;
    }
    if (was_key && !is_key) {
        if (entity->key_count > 0) --entity->key_count;
        // The first place after the shrunken key block. With 3 keys, clearing PK at position 0
        // makes key_count 2 and the target 2, so the other keys move up to 0 and 1.
        const int target = std::max<int>(entity->key_count, position);
        moveColumn(entity, position, target);
        withdrawKeyFromChildren(entity, attribute_id);
        rebuildPrimaryKey(entity);
        return target;
    }
    // PK did not change, so the order, the key index and the children stay as they are.
    return position;
}

int Model::swapEntityAttributes(Entity* entity, int first, int second) {
    if (!entity) return 0;
    const int count = entity->attribute_count();
    if (first < 0 || second < 0 || first >= count || second >= count) return 0;
    const bool first_key = first < entity->key_count;
    // A swap across the blocks would put a non-key column among the first key_count places while
    // the count stayed the same.
    if (first_key != (second < entity->key_count)) return 0;
    std::swap(entity->attributes[first], entity->attributes[second]);
    if (first_key) rebuildPrimaryKey(entity);
    return 1;
}

const EntityAttribute* Model::findEntityAttribute(const Entity* entity,
                                                  std::int16_t attribute_id) const {
    if (!entity) return nullptr;
    for (const auto& column : entity->attributes)
        if (column->attribute_id == attribute_id) return column.get();
    return nullptr;
}

// Refills the index from nothing, in column order and with descending 0. An entity without a
// primary-key index, as when the index store was full, is left alone.
void Model::rebuildPrimaryKey(Entity* entity) {
    if (!entity || !entity->primary_key) return;
    Index* key = mutableRecord(entity->primary_key);
    key->column_count = 0;
    // Keeps the loop inside the column list should key_count exceed it.
    const int keys = std::min<int>(entity->key_count, entity->attribute_count());
    for (int i = 0; i < keys; ++i)
        addIndexColumn(key, entity->attributeAt(i)->attribute_id, 0);
}

int Model::addReference(EntityAttribute* column, std::int16_t relationship_id,
                        std::int16_t parent_attribute_id) {
    // The count is also the next free slot in both parallel arrays, so this test keeps the writes
    // within their MAX_REFERENCES places.
    if (!column || column->reference_count < 0 || column->reference_count >= MAX_REFERENCES)
        return 0;
    column->reference_relationship[column->reference_count] = relationship_id;
    column->reference_parent_attribute[column->reference_count] = parent_attribute_id;
    ++column->reference_count;
    return 1;
}

// The order matters: the column is unfiled under its old identifier, changed, then filed under the
// new one. A column that was not filed stays unfiled. The key index and the children are not
// updated here.
void Model::setAttributeId(EntityAttribute* column, std::int16_t attribute_id) {
    if (!column) return;
    Entity* entity = unindexColumn(column);
    column->attribute_id = attribute_id;
    column->attribute = findAttribute(attribute_id);
    if (entity) indexColumn(entity, column);
}

// When the repository no longer holds the attribute, the look-up gives null and its columns get
// null instead of a dangling pointer.
void Model::refreshColumnsOf(std::int16_t attribute_id) {
    Attribute* attribute = findAttribute(attribute_id);
    for (const ColumnUse& use : lookup_->columns_by_attribute.get(attribute_id))
        use.column->attribute = attribute;
}

} // namespace zdm
