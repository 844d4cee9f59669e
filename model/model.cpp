// The model as a whole: construction and clearing.
#include "lookup.h"

namespace zdm {

Model::Model() : lookup_(std::make_unique<Lookup>()) {
    catalogue.buildDataTypeCatalogue();
    resetStamp();
}

Model::~Model() = default;

void Model::setDefaultServerReader(DefaultServerReader reader) {
    default_server_reader_ = std::move(reader);
}

void Model::clearModel() {
    // Counting down means each pass removes the last record, so StoreSide::take never has to move
    // another one into a gap.
    for (int i = relationshipCount() - 1; i >= 0; --i)
        destroyRelationship(relationshipAt(i));
    for (int i = entityCount() - 1; i >= 0; --i)
        destroyEntity(entityAt(i));
    for (int i = attributeCount() - 1; i >= 0; --i)
        destroyAttribute(attributeAt(i));
    // Records that a full store turned away have no position, so the loops above cannot reach
    // them; they are freed here.
    lookup_->entities.clearOutside();
    lookup_->attributes.clearOutside();
    lookup_->relationships.clearOutside();
    lookup_->indexes.clearOutside();
    next_entity_id = FIRST_ENTITY_ID;
    clearAddInTexts();
    resetStamp();
}

} // namespace zdm
