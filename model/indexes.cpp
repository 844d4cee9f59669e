// Indexes: the index store, column lists and the CREATE INDEX statement.
#include "lookup.h"
#include "zdm/text.h"

namespace zdm {

namespace {
// Bounds each loop over the fixed-size column arrays, even when the stored count is out of range:
// -3 gives 0, and anything above MAX_INDEX_COLUMNS gives that limit.
int columnCount(const Index* index) {
    return std::clamp<int>(index->column_count, 0, MAX_INDEX_COLUMNS);
}
} // namespace

// Stores the index, registers it under its entity and moves the id counter on. A primary-key index
// then takes the place of the one the entity had. When the store does not admit the index, the
// pointer still comes back, but the index is neither listed for the entity nor made its primary
// key.
Index* Model::createIndex(std::int16_t id, std::string_view name, std::int16_t entity_id,
                          std::uint16_t flags) {
    auto index = std::make_unique<Index>();
    index->id = id;
    index->name = std::string(name);
    index->entity_id = entity_id;
    index->flags = flags;
    Index* result = index.get();
    // Ownership moves away here, which is why the raw pointer was taken first.
    index_store_full = !lookup_->indexes.admit(indexes_, std::move(index), MAX_INDEXES);
    if (!index_store_full) lookup_->indexes_by_entity.add(entity_id, result);
    advanceCounter(next_index_id, id, lookup_->indexes, 1);
    if (index_store_full || !(flags & INDEX_PRIMARY)) return result;
    // The siblings are held in a list of their own, because destroyIndex changes the per-entity
    // lookup while the loop runs.
    const auto siblings = inStoreOrder(lookup_->indexes_by_entity.get(entity_id),
                                       [this](const Index* other) { return indexPosition(other); });
    for (Index* other : siblings) {
        if (other != result && (other->flags & INDEX_PRIMARY)) {
            destroyIndex(other);
            break;
        }
    }
    if (Entity* entity = findEntity(entity_id)) entity->primary_key = result;
    return result;
}

// A negative position means the store never admitted the index. createIndex did not register such
// an index with an entity, so there is nothing more to undo than dropping it.
void Model::destroyIndex(Index* index) {
    if (!index) return;
    const int position = indexPosition(index);
    if (position < 0) {
        lookup_->indexes.dropOutside(index);
        return;
    }
    // No entity keeps pointing at a destroyed primary-key index.
    if (lookup_->entities.count(index->entity_id) == 1) {
        // With exactly one entity of this id the lookup is unambiguous. With none or several, it
        // could miss the entity that holds the pointer, so the other branch scans them all.
        Entity* entity = findEntity(index->entity_id);
        if (entity && entity->primary_key == index) entity->primary_key = nullptr;
    } else {
        for (const auto& entity : entities_)
            if (entity->primary_key == index) entity->primary_key = nullptr;
    }
    // Reads the index's entity_id, so it has to run before the index is taken out of the store.
    lookup_->indexes_by_entity.remove(index->entity_id, index);
    lookup_->indexes.take(indexes_, position);
}

// Returns 0 and changes nothing for a null index, a negative count or a full one. The arrays are
// filled from the front, so call order is column order.
int Model::addIndexColumn(Index* index, std::int16_t attribute_id, std::int16_t descending) {
    if (!index || index->column_count < 0 || index->column_count >= MAX_INDEX_COLUMNS) return 0;
    index->column_attribute[index->column_count] = attribute_id;
    index->column_descending[index->column_count] = descending;
    ++index->column_count;
    return 1;
}

void Model::setIndexName(Index* index, std::string_view text) {
    if (index) index->name = std::string(text);
}

const Index* Model::findIndex(std::int16_t id) const {
    return indexAt(lookup_->indexes.find(indexes_, id));
}

int Model::indexPosition(const Index* index) const {
    return lookup_->indexes.position(indexes_, index);
}

// Looks through the whole model, not just one entity. Passing the index being renamed as `except`
// keeps it from clashing with itself; "Idx_a" and "IDX_A" count as equal.
int Model::duplicateIndexName(std::string_view name, const Index* except) const {
    for (const auto& index : indexes_)
        if (index.get() != except && equalsIgnoreCase(index->name, name)) return 1;
    return 0;
}

// The direction is written out even when ascending: A ascending and B descending give "A ASC, B
// DESC".
std::string Model::indexColumnList(const Index* index, const NameFormat& format) const {
    std::string text;
    if (!index) return text;
    for (int i = 0; i < columnCount(index); ++i) {
        if (i > 0) text += ", ";
        if (const Attribute* attribute = findAttribute(index->column_attribute[i]))
            text += formatName(format, attribute->physical_name);
        text += index->column_descending[i] ? " DESC" : " ASC";
    }
    return text;
}

// With names the format leaves unchanged and ";" as terminator, a unique index gives "CREATE
// UNIQUE INDEX I1 ON T (A ASC, B DESC);" and a CR LF.
std::string Model::createIndexStatement(const Index* index, std::string_view terminator,
                                        const NameFormat& format) const {
    if (!index) return {};
    const Entity* entity = findEntity(index->entity_id);
    // Appended piece by piece: a statement is made for every index of a script.
    std::string text = "CREATE ";
    if (index->flags & INDEX_UNIQUE) text += "UNIQUE ";
    text += "INDEX ";
    text += formatName(format, index->name);
    text += " ON ";
    text += formatName(format, entity ? entity->physical_name : std::string());
    text += " (";
    text += indexColumnList(index, format);
    text += ')';
    text += terminator;
    text += "\r\n";
    return text;
}

// The result is a separate vector, so a caller may destroy indexes while walking it, as
// destroySecondaryIndexesWith does.
std::vector<Index*> Model::indexesOf(const Entity* entity) {
    if (!entity) return {};
    return inStoreOrder(lookup_->indexes_by_entity.get(entity->id),
                        [this](const Index* index) { return indexPosition(index); });
}

std::vector<const Index*> Model::indexesOf(const Entity* entity) const {
    // The cast only reaches the other overload, which changes nothing in the model.
    const std::vector<Index*> found = const_cast<Model&>(*this).indexesOf(entity);
    return {found.begin(), found.end()};
}

void Model::resetIndexCounter(std::int16_t counter, const std::vector<std::int16_t>& ids) {
    // Set before the loops, which advance from this value; set afterwards, it would undo them.
    next_index_id = counter;
    for (std::int16_t id : ids)
        advanceCounter(next_index_id, id, lookup_->indexes, 1);
    for (const auto& index : indexes_)
        advanceCounter(next_index_id, index->id, lookup_->indexes, 1);
}

int Model::countIndexesWithColumns() const {
    int count = 0;
    for (const auto& index : indexes_)
        if (index->column_count > 0) ++count;
    return count;
}

// An index goes as a whole even if only one of its columns uses the attribute. A null entity gives
// an empty list, so its primary_key is never read.
void Model::destroySecondaryIndexesWith(const Entity* entity, std::int16_t attribute_id) {
    for (Index* index : indexesOf(entity)) {
        if (index == entity->primary_key) continue;
        for (int c = 0; c < columnCount(index); ++c) {
            if (index->column_attribute[c] == attribute_id) {
                destroyIndex(index);
                // The index is gone now, so the column loop must not test its count again.
                break;
            }
        }
    }
}

} // namespace zdm
