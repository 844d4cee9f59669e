// The entity store: creation, destruction, look-up, sorting and the plain setters.
#include "lookup.h"
#include "zdm/text.h"

namespace zdm {

namespace {
// The prefix counts towards the limit of 30, so at most 26 characters of the physical name remain.
std::string primaryKeyName(std::string_view physical_name) {
    return cut(std::string("IPK_") + std::string(physical_name), MAX_NAME_LENGTH);
}
} // namespace

Entity* Model::createEntity(std::int16_t id, std::string_view logical_name,
                            std::string_view physical_name, std::int16_t x, std::int16_t y,
                            std::string_view description) {
    auto entity = std::make_unique<Entity>();
    entity->id = id;
    entity->logical_name = std::string(logical_name);
    entity->physical_name = std::string(physical_name);
    entity->description = std::string(description);
    entity->x = x;
    entity->y = y;
    Entity* result = entity.get();
    entity_store_full = !lookup_->entities.admit(entities_, std::move(entity), MAX_ENTITIES);
    // The counter advances even when the store refused the entity.
    advanceCounter(next_entity_id, id, lookup_->entities, FIRST_ENTITY_ID, STAMP_ID);
    // A refused entity is returned without a primary-key index; the caller sees entity_store_full
    // and destroys it.
    if (entity_store_full) return result;
    Index* key =
        createIndex(next_index_id, primaryKeyName(physical_name), id, INDEX_PRIMARY | INDEX_UNIQUE);
    // The entity survives without its key index. primary_key stays null, which rebuildPrimaryKey
    // and setPhysicalName both test for.
    if (index_store_full) {
        destroyIndex(key);
        key = nullptr;
    }
    result->primary_key = key;
    return result;
}

void Model::destroyEntity(Entity* entity) {
    if (!entity) return;
    const int position = entityPosition(entity);
    // Not in the store: it has no filed columns or key index to undo, so it is only released.
    if (position < 0) {
        lookup_->entities.dropOutside(entity);
        return;
    }
    const auto bucket = lookup_->indexes_by_entity.get(entity->id);
    // A copy of the list, so that destroying the indexes cannot disturb the loop.
    const std::vector<Index*> own(bucket.begin(), bucket.end());
    for (Index* index : own)
        destroyIndex(index);
    // The look-up holds plain pointers to the columns and their entity, so they must be unfiled
    // before the entity is freed.
    for (auto& column : entity->attributes)
        unindexColumn(column.get());
    entity->primary_key = nullptr;
    lookup_->entities.take(entities_, position);
    // Numbering starts again at 10001 once the last entity has gone.
    if (entities_.empty()) next_entity_id = FIRST_ENTITY_ID;
}

// The look-up yields a position, and entityAt turns the -1 of a missing id into null.
const Entity* Model::findEntity(std::int16_t id) const {
    return entityAt(lookup_->entities.find(entities_, id));
}

int Model::entityPosition(const Entity* entity) const {
    return lookup_->entities.position(entities_, entity);
}

int Model::entityPositionById(std::int16_t id) const {
    return lookup_->entities.find(entities_, id);
}

int Model::entityExists(std::int16_t id) const {
    return entityPositionById(id) >= 0 ? 1 : 0;
}

// The first matching entity in store order decides, and its logical name is tested first. If an
// early entity shares only the physical name, the result is 2 even when a later one shares the
// logical name.
int Model::duplicateEntityName(std::string_view logical_name, std::string_view physical_name,
                               const Entity* except) const {
    for (const auto& entity : entities_) {
        if (entity.get() == except) continue;
        if (equalsIgnoreCase(entity->logical_name, logical_name)) return 1;
        if (equalsIgnoreCase(entity->physical_name, physical_name)) return 2;
    }
    return 0;
}

// Sorting goes through the look-up because its tables map identifiers to store positions, which
// the sort changes.
void Model::sortEntitiesByPhysicalName() {
    lookup_->entities.sortByNameIgnoringCase(
        entities_, [](const auto& record) -> std::string_view { return record.physical_name; });
}

void Model::setLogicalName(Entity* entity, std::string_view text) {
    if (entity) entity->logical_name = std::string(text);
}

void Model::setDescription(Entity* entity, std::string_view text) {
    if (entity) entity->description = std::string(text);
}

// The key index name is derived from the physical name, so both change together: ORDERS gives
// IPK_ORDERS.
void Model::setPhysicalName(Entity* entity, std::string_view text) {
    if (!entity) return;
    entity->physical_name = std::string(text);
    if (entity->primary_key) mutableRecord(entity->primary_key)->name = primaryKeyName(text);
}

void Model::setPosition(Entity* entity, std::int16_t x, std::int16_t y) {
    if (!entity) return;
    entity->x = x;
    entity->y = y;
}

} // namespace zdm
