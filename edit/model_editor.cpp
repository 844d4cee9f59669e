/*
 * Changes a data model on behalf of its callers, one editing step per method. A typical edit looks
 * its object up by identifier, returns a refusal if a check fails, and otherwise calls the Model
 * and describes the result in an EditOutcome. That outcome goes through record(), which merges it
 * into the pending changes and settles the step when no outer one is open; takeChanges() later
 * hands the sum to the caller. Loading, clearing and building from a schema replace the content
 * wholesale, so they also deal with the history directly, and there the order of calls matters.
 */
#include "zdm/edit/model_editor.h"

#include "zdm/model_builder.h"

#include <algorithm>
#include <string>

namespace zdm {

namespace {

// For edits whose effect reaches beyond the touched object, such as names, columns and keys.
// Moves, index edits and text edits pass AFTER_MODIFIED without the refresh.
constexpr Afterwards kChanged = AFTER_REFRESH | AFTER_MODIFIED;

// The id stays 0 when there is no object to point at, for instance after a deletion.
// EditResult::merge reads 0 as "none", so such an outcome leaves an earlier id in place.
EditOutcome done(Afterwards afterwards, std::int16_t id = 0) {
    EditOutcome outcome;
    outcome.done = true;
    outcome.afterwards = afterwards;
    outcome.id = id;
    return outcome;
}

// The model keeps positions in 16 bits. The move methods narrow before they compare as well as
// before they store, so both sides of the comparison have the same form.
std::int16_t coordinate(int value) {
    return static_cast<std::int16_t>(value);
}

} // namespace

// Folds a later result into this one. Flags add up and removed objects are appended in order,
// while id and position are overwritten only by a real value: 0 and negative numbers mean "none".
// Merging {id 0, position -1} into {id 5, position 2} therefore keeps 5 and 2, whereas {id 8,
// position 0} replaces both.
void EditResult::merge(const EditResult& other) {
    done = done || other.done;
    afterwards |= other.afterwards;
    if (other.id) id = other.id;
    if (other.position >= 0) position = other.position;
    removed_objects.insert(removed_objects.end(), other.removed_objects.begin(),
                           other.removed_objects.end());
}

// Sets only the reason and leaves done at its default, which is what record() tests. The methods
// return a refusal directly, so it never reaches changes_.
EditOutcome refused(EditRefusal why) {
    EditOutcome outcome;
    outcome.refusal = why;
    return outcome;
}

// The way out for edits that took place. The caller gets back the outcome of its own call, while
// changes_ collects the sum over several calls. At a depth_ other than 0 nothing is settled here,
// so a group of edits can end up as one step.
EditOutcome ModelEditor::record(EditOutcome outcome) {
    if (!outcome.done) return outcome;
    changed_ = true;
    changes_.merge(outcome);
    if (depth_ == 0) settle();
    return outcome;
}

// Hands over what has gathered since the last call and starts again from nothing. The explicit
// reset is needed because a move leaves plain members such as done, id and the flags at their old
// values, and they would be reported twice.
EditResult ModelEditor::takeChanges() {
    EditResult taken = std::move(changes_);
    changes_ = EditResult{};
    return taken;
}

// ---- the whole model ---------------------------------------------------------------------

void ModelEditor::useProfile(DefaultServerReader reader) {
    // The reader goes in before the stamp is reset, so anything the reset asks of it is answered
    // by the new profile. The history starts last and therefore begins with the reset stamp.
    model_.setDefaultServerReader(std::move(reader));
    model_.resetStamp();
    startHistory();
}

// Empties the model and returns what was in it. The identifiers must be collected before
// clearModel(), since the objects are gone afterwards. Relationships are listed ahead of the
// entities they connect. Nothing is recorded here; clearModel() and buildFromSchema() put the list
// into their own outcome.
EditResult ModelEditor::emptyModel() {
    EditResult result;
    for (int i = model_.relationshipCount() - 1; i >= 0; --i)
        result.removed_objects.push_back(
            {RemovedObject::Relationship, model_.relationshipAt(i)->id});
    for (int i = model_.entityCount() - 1; i >= 0; --i)
        result.removed_objects.push_back({RemovedObject::Entity, model_.entityAt(i)->id});
    model_.clearModel();
    return result;
}

// The history restarts after the emptying, so its starting point is the empty model and not the
// old content.
EditOutcome ModelEditor::clearModel() {
    EditOutcome outcome = done(AFTER_SAVED);
    outcome.removed_objects = emptyModel().removed_objects;
    startHistory();
    return record(std::move(outcome));
}

EditOutcome ModelEditor::loadModel(const std::string& path, LoadMode mode, std::string* reason) {
    // Whatever the reader took in stays, also after a failure part-way.
    if (mode == LoadMode::RepositoryOnly) settle(); // the import is a step of its own
    // A failed read is still recorded as done, because part of the file may already be in the
    // model. The outcome then carries both done and the refusal Failed, so a caller has to look at
    // the refusal and not only at done.
    const bool loaded = zdm::loadModel(model_, path, mode, reason);
    // A full load is a new document and begins a new history. An import of the repository alone
    // keeps the history and counts as a modification.
    if (mode == LoadMode::Full) startHistory();
    // The cast gives both branches of the conditional the same type.
    EditOutcome outcome =
        done(mode == LoadMode::Full ? AFTER_REBUILD | AFTER_SAVED : Afterwards(AFTER_MODIFIED));
    if (!loaded) outcome.refusal = EditRefusal::Failed;
    return record(std::move(outcome));
}

EditOutcome ModelEditor::saveModel(const std::string& path, std::string* reason) {
    // Closes the pending step first, so that edits made before the save don't run together with
    // what the save itself does to the model.
    settle();
    if (!zdm::saveModel(model_, path, reason)) return refused(EditRefusal::Failed);
    // The date the writer stamps is no step: the saved state is the clean one.
    if (keep_history_) history_.amend(model_);
    // Has to follow the amend: the state marked clean must be the one that already holds the date
    // written by the save.
    history_.markClean();
    return record(done(AFTER_SAVED | AFTER_STAMP));
}

// ---- entities ------------------------------------------------------------------------------

EditOutcome ModelEditor::createEntity(int x, int y) {
    if (model_.entityCount() >= MAX_ENTITIES) return refused(EditRefusal::Full);
    // Read once, because the number serves as the identifier and in both names: 7 gives "Entity 7"
    // and "ENT_7".
    const std::int16_t n = model_.next_entity_id;
    Entity* entity =
        model_.createEntity(n, "Entity " + std::to_string(n), "ENT_" + std::to_string(n),
                            coordinate(x), coordinate(y), "");
    if (!entity) return refused(EditRefusal::Failed);
    // The model can return an object and still report that its store did not take it. The pointer
    // then has to be destroyed here. Attributes, indexes and relationships follow the same
    // pattern.
    if (model_.entity_store_full) {
        model_.destroyEntity(entity); // refused by the store: only freed
        return refused(EditRefusal::Failed);
    }
    return record(done(AFTER_MODIFIED, entity->id));
}

EditOutcome ModelEditor::changeEntity(std::int16_t id, std::string_view logical_name,
                                      std::string_view physical_name,
                                      std::string_view description) {
    // The pointer is good only within this call; callers hold identifiers, and each edit looks its
    // object up afresh.
    Entity* entity = model_.findEntity(id);
    if (!entity) return refused(EditRefusal::NotFound);
    model_.setLogicalName(entity, logical_name);
    model_.setPhysicalName(entity, physical_name);
    model_.setDescription(entity, description);
    return record(done(kChanged, id));
}

// Relationships are detached first, while the entity still exists, and each one is reported
// through the callback. The outcome thus lists the relationships and then the entity, and a
// display can drop the lines before the box.
EditOutcome ModelEditor::deleteEntity(std::int16_t id) {
    Entity* entity = model_.findEntity(id);
    if (!entity) return refused(EditRefusal::NotFound);
    EditOutcome outcome = done(kChanged);
    model_.detachRelationships(entity, [&outcome](const Relationship& r) {
        outcome.removed_objects.push_back({RemovedObject::Relationship, r.id});
    });
    model_.destroyEntity(entity);
    outcome.removed_objects.push_back({RemovedObject::Entity, id});
    return record(std::move(outcome));
}

EditOutcome ModelEditor::sortEntitiesByPhysicalName() {
    model_.sortEntitiesByPhysicalName();
    return record(done(AFTER_MODIFIED));
}

EditOutcome ModelEditor::moveEntity(std::int16_t id, int x, int y) {
    Entity* entity = model_.findEntity(id);
    if (!entity) return refused(EditRefusal::NotFound);
    // A press without a move reports the unchanged place; that changes nothing.
    if (entity->x == coordinate(x) && entity->y == coordinate(y))
        return refused(EditRefusal::Unchanged);
    model_.setPosition(entity, coordinate(x), coordinate(y));
    return record(done(AFTER_MODIFIED, id));
}

// ---- columns of an entity --------------------------------------------------------------------

EditOutcome ModelEditor::addColumn(std::int16_t entity_id, std::int16_t attribute_id,
                                   std::uint16_t flags) {
    // Positions are counted from 0, so the reported place is the last one: an entity with four
    // columns after the addition reports 3.
    Entity* entity = model_.findEntity(entity_id);
    if (!entity) return refused(EditRefusal::NotFound);
    if (!model_.addEntityAttribute(entity, attribute_id, flags, 0, 0))
        return refused(EditRefusal::Full);
    EditOutcome outcome = done(kChanged, entity_id);
    outcome.position = entity->attribute_count() - 1;
    return record(std::move(outcome));
}

EditOutcome ModelEditor::removeColumn(std::int16_t entity_id, int position) {
    Entity* entity = model_.findEntity(entity_id);
    if (!entity || !entity->attributeAt(position)) return refused(EditRefusal::NotFound);
    // The model can still turn the removal down after the position has been found valid; that too
    // is reported as NotFound.
    if (!model_.removeEntityAttributeAt(entity, position)) return refused(EditRefusal::NotFound);
    return record(done(kChanged, entity_id));
}

EditOutcome ModelEditor::setColumnFlags(std::int16_t entity_id, int position, std::uint16_t flags) {
    Entity* entity = model_.findEntity(entity_id);
    if (!entity) return refused(EditRefusal::NotFound);
    // New flags can shift the column within the entity, so the model answers with the place it
    // ended up in, or a negative number if there is no such column. Callers should go on with
    // outcome.position and not with the position they passed.
    const int moved_to = model_.setEntityAttributeFlagsAt(entity, position, flags);
    if (moved_to < 0) return refused(EditRefusal::NotFound);
    EditOutcome outcome = done(kChanged, entity_id);
    outcome.position = moved_to;
    return record(std::move(outcome));
}

EditOutcome ModelEditor::moveColumn(std::int16_t entity_id, int position, int step) {
    Entity* entity = model_.findEntity(entity_id);
    // Only the sign of step counts: position 3 with step -5 aims at 2, and a step of 0 moves down
    // like 1. The check below relies on attributeAt() giving null outside the list, which covers a
    // move past either end.
    const int target = position + (step < 0 ? -1 : 1);
    if (!entity || !entity->attributeAt(position) || !entity->attributeAt(target))
        return refused(EditRefusal::NotFound);
    // The key block stays first.
    if (!model_.swapEntityAttributes(entity, position, target))
        return refused(EditRefusal::KeyBlock);
    EditOutcome outcome = done(kChanged, entity_id);
    outcome.position = target;
    return record(std::move(outcome));
}

// Puts another repository attribute under an existing column. The column keeps its position, and
// the new attribute must already exist; none is created here.
EditOutcome ModelEditor::changeRolename(std::int16_t entity_id, int position,
                                        std::int16_t new_attribute_id) {
    Entity* entity = model_.findEntity(entity_id);
    if (!entity || !entity->attributeAt(position) || !model_.findAttribute(new_attribute_id))
        return refused(EditRefusal::NotFound);
    model_.replaceColumnAttribute(entity, position, new_attribute_id);
    EditOutcome outcome = done(kChanged, entity_id);
    outcome.position = position;
    return record(std::move(outcome));
}

// ---- the attribute repository ------------------------------------------------------------------

EditOutcome ModelEditor::createAttribute(std::int16_t parent_id, std::string_view logical_name,
                                         std::string_view physical_name, const AttributeType& type,
                                         std::string_view description) {
    // The limit is tested before anything is created, so a full repository is refused without
    // touching the model.
    if (model_.attributeCount() >= MAX_ATTRIBUTES) return refused(EditRefusal::Full);
    Attribute* attribute = model_.createAttribute({.id = model_.next_attribute_id,
                                                   .parent_id = parent_id,
                                                   .logical_name = logical_name,
                                                   .physical_name = physical_name,
                                                   .data_type_id = type.data_type_id,
                                                   .length = type.length,
                                                   .decimals = type.decimals,
                                                   .description = description});
    if (!attribute) return refused(EditRefusal::Failed);
    // Here a refusal by the store is reported as Full, whereas createEntity() reports the same
    // case as Failed.
    if (model_.attribute_store_full) {
        model_.destroyAttribute(attribute);
        return refused(EditRefusal::Full);
    }
    return record(done(kChanged, attribute->id));
}

// The model makes the new attribute and returns its identifier, with 0 for failure. The outcome
// carries the identifier of the derived attribute, not that of its source.
EditOutcome ModelEditor::deriveAttribute(std::int16_t id) {
    Attribute* attribute = model_.findAttribute(id);
    if (!attribute) return refused(EditRefusal::NotFound);
    const std::int16_t derived = model_.deriveAttribute(attribute);
    if (!derived) return refused(EditRefusal::Full);
    return record(done(kChanged, derived));
}

EditOutcome ModelEditor::changeAttribute(std::int16_t id, std::string_view logical_name,
                                         std::string_view physical_name, const AttributeType& type,
                                         std::string_view description) {
    Attribute* attribute = model_.findAttribute(id);
    if (!attribute) return refused(EditRefusal::NotFound);
    // The attribute is shared by the columns that use it, so this edit can show in several
    // entities; hence the refresh in kChanged.
    model_.updateAttribute(attribute, logical_name, physical_name, type, description);
    return record(done(kChanged, id));
}

EditOutcome ModelEditor::setDataType(std::int16_t id, const AttributeType& type) {
    Attribute* attribute = model_.findAttribute(id);
    if (!attribute) return refused(EditRefusal::NotFound);
    model_.setDataType(attribute, type);
    return record(done(kChanged, id));
}

EditOutcome ModelEditor::deleteAttribute(std::int16_t id) {
    Attribute* attribute = model_.findAttribute(id);
    if (!attribute) return refused(EditRefusal::NotFound);
    // Columns point at their attribute, so one still in use must not be destroyed. No buffer is
    // passed because only the number of tables matters here.
    if (model_.tablesUsing(attribute, nullptr, 0) > 0) return refused(EditRefusal::InUse);
    model_.destroyAttribute(attribute);
    return record(done(kChanged));
}

// ---- relationships ---------------------------------------------------------------------------

EditOutcome ModelEditor::createRelationship(std::int16_t parent_id, std::int16_t child_id,
                                            bool identifying, bool self_join) {
    // The delete rule follows from self_join alone: SetNull for a self join, Restrict otherwise.
    // The caller passes self_join; it is not worked out from equal parent and child identifiers.
    Relationship* relationship =
        model_.createRelationship({.id = model_.next_relationship_id,
                                   .parent_id = parent_id,
                                   .child_id = child_id,
                                   .identifying = identifying ? 1 : 0,
                                   .on_delete = self_join ? SetNull : Restrict});
    if (!relationship) return refused(EditRefusal::Failed);
    if (model_.relationship_store_full) {
        // Refused (2000 relationships, or the child cannot take the key): nothing remains.
        model_.deleteRelationship(relationship);
        return refused(EditRefusal::Full);
    }
    return record(done(kChanged, relationship->id));
}

EditOutcome ModelEditor::changeRelationship(std::int16_t id, bool nulls_allowed,
                                            std::int16_t on_delete, std::string_view name,
                                            std::string_view description) {
    Relationship* relationship = model_.findRelationship(id);
    if (!relationship) return refused(EditRefusal::NotFound);
    // The options are stored first because applyNullsOption() is given nothing but the
    // relationship and has to find the new setting there.
    model_.setRelationshipOptions(relationship, nulls_allowed ? 1 : 0, on_delete, name,
                                  description);
    model_.applyNullsOption(relationship);
    return record(done(kChanged, id));
}

EditOutcome ModelEditor::deleteRelationship(std::int16_t id) {
    Relationship* relationship = model_.findRelationship(id);
    if (!relationship) return refused(EditRefusal::NotFound);
    // The relationship is gone after this call, so the outcome uses the id parameter and does not
    // read the object again.
    model_.deleteRelationship(relationship);
    EditOutcome outcome = done(kChanged);
    outcome.removed_objects.push_back({RemovedObject::Relationship, id});
    return record(std::move(outcome));
}

EditOutcome ModelEditor::moveJunction(std::int16_t id, int x, int y) {
    Relationship* relationship = model_.findRelationship(id);
    if (!relationship) return refused(EditRefusal::NotFound);
    // As with entities, a drop on the same spot is refused as Unchanged and leaves no step behind.
    if (relationship->x == coordinate(x) && relationship->y == coordinate(y))
        return refused(EditRefusal::Unchanged);
    model_.setRelationshipPosition(relationship, coordinate(x), coordinate(y));
    return record(done(AFTER_MODIFIED, id));
}

// ---- indexes ---------------------------------------------------------------------------------

EditOutcome ModelEditor::createIndex(std::int16_t entity_id, std::string_view name,
                                     std::uint16_t flags) {
    // An index belongs to an entity, so the owner is checked before the limit and before anything
    // is created.
    if (!model_.findEntity(entity_id)) return refused(EditRefusal::NotFound);
    if (model_.indexCount() >= MAX_INDEXES) return refused(EditRefusal::Full);
    Index* index = model_.createIndex(model_.next_index_id, name, entity_id, flags);
    if (!index) return refused(EditRefusal::Failed);
    if (model_.index_store_full) {
        model_.destroyIndex(index);
        return refused(EditRefusal::Full);
    }
    return record(done(AFTER_MODIFIED, index->id));
}

EditOutcome ModelEditor::addIndexColumn(std::int16_t index_id, std::int16_t attribute_id,
                                        bool descending) {
    Index* index = model_.findIndex(index_id);
    if (!index) return refused(EditRefusal::NotFound);
    // A false result means the column was not added, and the index is reported as Full.
    if (!Model::addIndexColumn(index, attribute_id, descending ? 1 : 0))
        return refused(EditRefusal::Full);
    return record(done(AFTER_MODIFIED, index_id));
}

EditOutcome ModelEditor::changeIndex(std::int16_t index_id, std::string_view name,
                                     std::uint16_t flags) {
    Index* index = model_.findIndex(index_id);
    if (!index) return refused(EditRefusal::NotFound);
    // Changes the name and flags only; the columns go through addIndexColumn() and
    // setIndexColumns().
    model_.setIndexName(index, name);
    Model::setIndexFlags(index, flags);
    return record(done(AFTER_MODIFIED, index_id));
}

EditOutcome ModelEditor::deleteIndex(std::int16_t index_id) {
    Index* index = model_.findIndex(index_id);
    if (!index) return refused(EditRefusal::NotFound);
    model_.destroyIndex(index);
    return record(done(AFTER_MODIFIED));
}

namespace {

// The attribute identifiers of the columns, in ascending order.
std::vector<std::int16_t> sortedAttributes(const Index& index) {
    // The index keeps its columns in an array with a separate count, so only the first
    // column_count entries are copied.
    std::vector<std::int16_t> ids(index.column_attribute,
                                  index.column_attribute + index.column_count);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The same ordered form for a requested list, so that the two can be compared directly. Duplicates
// are kept: {3, 3} does not equal {3}.
std::vector<std::int16_t> sortedAttributes(const std::vector<IndexColumn>& columns) {
    std::vector<std::int16_t> ids;
    for (const IndexColumn& column : columns)
        ids.push_back(column.attribute_id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Replaces the whole column list of an index. All refusals come before the old list is emptied, so
// a refused call leaves the index as it was.
EditOutcome ModelEditor::setIndexColumns(std::int16_t index_id,
                                         const std::vector<IndexColumn>& columns) {
    Index* index = model_.findIndex(index_id);
    if (!index) return refused(EditRefusal::NotFound);
    if (columns.size() > MAX_INDEX_COLUMNS) return refused(EditRefusal::Full);
    // The columns of a primary-key index are fixed by the key; only their order and direction may
    // change. With key attributes 3 and 7, the list {7, 3} is accepted, while {3} or {3, 7, 9} is
    // refused.
    if ((index->flags & INDEX_PRIMARY) && sortedAttributes(*index) != sortedAttributes(columns))
        return refused(EditRefusal::KeyBlock);
    // Setting the count to 0 discards the old list, and the loop fills it again from the front in
    // the order requested.
    index->column_count = 0;
    for (const IndexColumn& column : columns)
        Model::addIndexColumn(index, column.attribute_id, column.descending ? 1 : 0);
    return record(done(AFTER_MODIFIED, index_id));
}

// ---- the stamp and the add-in texts -------------------------------------------------------------

EditOutcome ModelEditor::changeStamp(std::string_view project, std::string_view version,
                                     std::string_view author, std::string_view company) {
    // The four texts are set together and recorded once, so they form a single step.
    model_.setProject(project);
    model_.setVersion(version);
    model_.setAuthor(author);
    model_.setCompany(company);
    return record(done(AFTER_MODIFIED | AFTER_STAMP));
}

EditOutcome ModelEditor::setDbServer(std::int32_t db_server) {
    // setStampTexts() takes a whole stamp, so a copy of the current one is changed in one field
    // and the other texts go back unaltered.
    Stamp stamp = model_.stamp;
    stamp.db_server = db_server;
    model_.setStampTexts(stamp);
    return record(done(AFTER_MODIFIED | AFTER_STAMP));
}

EditOutcome ModelEditor::retarget(const RetargetPlan& plan) {
    // A plan without a server has nothing to apply, and refusing it keeps an empty step out of the
    // history.
    if (!plan.server) return refused(EditRefusal::Unchanged);
    applyRetarget(model_, plan);
    return record(done(AFTER_MODIFIED | AFTER_STAMP | AFTER_REFRESH));
}

EditOutcome ModelEditor::moveStamp(int x, int y) {
    if (model_.stamp.x == coordinate(x) && model_.stamp.y == coordinate(y))
        return refused(EditRefusal::Unchanged);
    model_.setStampPosition(coordinate(x), coordinate(y));
    // The stamp is not a numbered object of the model, so STAMP_ID stands in for the identifier in
    // the outcome.
    return record(done(AFTER_MODIFIED, STAMP_ID));
}

EditOutcome ModelEditor::setAddInTexts(std::string_view begin_text, std::string_view end_text) {
    model_.setBeginText(begin_text);
    model_.setEndText(end_text);
    return record(done(AFTER_MODIFIED));
}

// ---- reverse engineering ------------------------------------------------------------------

EditOutcome ModelEditor::buildFromSchema(const SchemaNode* root, std::int32_t db_server,
                                         std::string* left_out) {
    // The model before the run goes only now, within the run's step.
    EditResult cleared = emptyModel();
    // Comes after the emptying and before the build, so that the old content leaves and the new
    // content arrives within the same step.
    history_.beginDocument();
    // The server is set before the build begins, so the stamp already names the target while the
    // model is being filled.
    Stamp stamp = model_.stamp;
    stamp.db_server = db_server;
    model_.setStampTexts(stamp);
    ModelFill fill;
    buildModelFromSchema(model_, root, &fill);
    // The summary is optional; a caller that passes null still gets the full build.
    if (left_out) *left_out = fillUpSummary(fill);
    EditOutcome outcome = done(AFTER_REBUILD | AFTER_MODIFIED_FORCED);
    // The objects of the earlier model are reported with the outcome of the build, so one result
    // tells a display what to drop and that it must rebuild.
    outcome.removed_objects = std::move(cleared.removed_objects);
    return record(std::move(outcome));
}

} // namespace zdm
