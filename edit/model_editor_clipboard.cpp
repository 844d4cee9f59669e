// Copy and paste of entities: the copy is the model file form of the chosen entities with
// their columns, the attributes those use, the relationships among them and their indexes;
// a paste adds that to the model under new identifiers as one step.
#include "zdm/edit/model_editor.h"

#include "zdm/edit/geometry.h"
#include "zdm/model.h"
#include "zdm/text.h"
#include "zdm/text_case.h"
#include "zdm/zer_file.h"

#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace zdm {

namespace {

// A copied child keeps the columns of a relationship that was not copied as plain columns.
void dropReferences(Entity& child, std::int16_t relationship_id) {
    for (int k = 0; k < child.attribute_count(); ++k) {
        EntityAttribute& c = *child.attributeAt(k);
        // Closes the gaps in place: kept never runs ahead of r, so no entry is overwritten before
        // it has been read. With references 4, 9, 4 and relationship 4 dropped, 9 moves to the
        // front and the count becomes 1.
        int kept = 0;
        for (int r = 0; r < c.reference_count; ++r) {
            if (c.reference_relationship[r] == relationship_id) continue;
            c.reference_relationship[kept] = c.reference_relationship[r];
            c.reference_parent_attribute[kept] = c.reference_parent_attribute[r];
            ++kept;
        }
        // Must be read before the count is replaced, or a column that has just lost its last
        // reference would look as if it never had one.
        const bool migrated = c.reference_count > 0;
        c.reference_count = std::int16_t(kept);
        // A column that had no references to begin with keeps its flags, FK included.
        if (migrated && kept == 0) c.flags &= std::uint16_t(~FK);
    }
}

// Relationships go before entities, because the child must still be there to have its references
// dropped. A relationship stays only if both ends were chosen.
void keepOnlyEntities(Model& part, const std::unordered_set<std::int16_t>& chosen) {
    // Runs from the end, so that a removal does not shift the records still to be visited; the
    // loops over entities and attributes below do the same.
    for (int i = part.relationshipCount() - 1; i >= 0; --i) {
        Relationship* r = part.relationshipAt(i);
        if (chosen.count(r->parent_id) && chosen.count(r->child_id)) continue;
        if (Entity* child = part.findEntity(r->child_id); child && chosen.count(child->id))
            dropReferences(*child, r->id);
        part.destroyRelationship(r);
    }
    for (int i = part.entityCount() - 1; i >= 0; --i)
        if (!chosen.count(part.entityAt(i)->id)) part.destroyEntity(part.entityAt(i));
}

// Attributes no column uses go, unless a used one derives from them.
void keepOnlyUsedAttributes(Model& part) {
    std::unordered_set<std::int16_t> used;
    // Each column's attribute is followed up through its parents. The insert in the loop condition
    // ends the walk at the first attribute already seen, which saves work and also stops a
    // circular chain. If 12 derives from 5, a column using 12 marks both, and a later column using
    // 5 stops at once.
    for (int i = 0; i < part.entityCount(); ++i) {
        const Entity* e = part.entityAt(i);
        for (int k = 0; k < e->attribute_count(); ++k)
            for (const Attribute* a = e->attributeAt(k)->attribute; a && used.insert(a->id).second;
                 a = a->parent_id ? part.findAttribute(a->parent_id) : nullptr) {
            }
    }
    for (int i = part.attributeCount() - 1; i >= 0; --i)
        if (!used.count(part.attributeAt(i)->id)) part.destroyAttribute(part.attributeAt(i));
}

// `base` cut so that "<separator><n>" fits the longest name the model keeps, and that suffix.
std::string withSuffix(const std::string& base, char separator, int n) {
    // A name already at full length gives up its last characters: "_2" costs two, "_10" costs
    // three. Shorter names are cut only as far as needed.
    const std::string suffix = separator + std::to_string(n);
    return base.substr(0, std::size_t(MAX_NAME_LENGTH) - suffix.size()) + suffix;
}

// `base`, or `base` with the first free suffix: "_2", "_3", ...
std::string freeName(const std::string& base, char separator,
                     const std::function<bool(const std::string&)>& taken) {
    // An empty name is returned without asking whether it is taken, so unnamed records stay
    // unnamed and never become "_2".
    if (base.empty() || !taken(base)) return base;
    for (int n = 2;; ++n)
        if (std::string name = withSuffix(base, separator, n); !taken(name)) return name;
}

// Returns 0 for a record that did not make it into the model. Callers treat that as "leave it
// out".
std::int16_t mapped(const std::unordered_map<std::int16_t, std::int16_t>& map, std::int16_t id) {
    const auto found = map.find(id);
    return found == map.end() ? 0 : found->second;
}

} // namespace

// Writes the model to bytes and reads them back to get a separate copy, which can then be cut down
// without touching the open model. The result is empty if that fails or if none of the identifiers
// belongs to an entity; unknown ones among valid ones are ignored.
std::string ModelEditor::copyEntities(const std::vector<std::int16_t>& ids) const {
    Model part;
    std::string reason;
    if (!readModelBytes(part, modelFileBytes(model_), LoadMode::Full, &reason)) return {};
    const std::unordered_set<std::int16_t> chosen(ids.begin(), ids.end());
    keepOnlyEntities(part, chosen);
    if (part.entityCount() == 0) return {};
    // Has to follow the pruning of entities, since an attribute counts as used only through the
    // columns that are left.
    keepOnlyUsedAttributes(part);
    // These texts belong to the document as a whole and not to the chosen entities.
    part.clearAddInTexts();
    return modelFileBytes(part);
}

namespace {

// The identifiers of the pasted records in the model they went into.
struct PasteMaps {
    // Keys are identifiers in the clip, values those in the receiving model. The two number ranges
    // are unrelated, so an identifier from the clip must pass through these maps before use.
    std::unordered_map<std::int16_t, std::int16_t> attributes, entities, relationships;
};

} // namespace

// The working state of one paste. It holds references to both models and must not outlive the
// pasteEntities() call that creates it. Entities fill the maps first, and relationships and
// indexes are resolved through them.
struct ModelEditor::Paste {
    Model& model;
    const Model& clip;
    int dx, dy;
    PasteMaps maps;
    std::unordered_map<std::string, std::int16_t> by_physical_name; // folded -> attribute

    // The attribute of the same physical name, or a new one (and its family before it).
    std::int16_t attribute(std::int16_t clip_id, int depth = 0) {
        // An attribute shared by several columns is resolved once; later columns get the same
        // identifier.
        if (auto found = maps.attributes.find(clip_id); found != maps.attributes.end())
            return found->second;
        const Attribute* a = clip.findAttribute(clip_id);
        // A chain of parents cannot be longer than the repository, so a greater depth means that
        // the chain runs in a circle.
        if (!a || depth > MAX_ATTRIBUTES) return 0;
        // The match ignores ASCII case, so "Cust_Id" finds "CUST_ID". The existing attribute is
        // taken as it stands, and the type, length and description from the clip are not carried
        // over.
        if (auto same = by_physical_name.find(upperAscii(a->physical_name));
            same != by_physical_name.end())
            return maps.attributes[clip_id] = same->second;
        const std::int16_t parent = a->parent_id ? attribute(a->parent_id, depth + 1) : 0;
        const std::string logical = freeName(a->logical_name, ' ', [this](const std::string& n) {
            return model.duplicateAttributeName(n, "", nullptr) != 0;
        });
        // Read only after the parent has been handled, because creating the parent uses up an
        // identifier. Taken earlier, parent and child would claim the same number.
        const std::int16_t id = model.next_attribute_id;
        Attribute* made = model.createAttribute({.id = id,
                                                 .parent_id = parent,
                                                 .logical_name = logical,
                                                 .physical_name = a->physical_name,
                                                 .data_type_id = a->data_type_id,
                                                 .length = a->length,
                                                 .decimals = a->decimals,
                                                 .description = a->description});
        if (!made || model.attribute_store_full) return 0;
        // Registered at once, so a later attribute of the clip with the same physical name joins
        // this one.
        by_physical_name[upperAscii(a->physical_name)] = id;
        return maps.attributes[clip_id] = id;
    }

    Entity* entity(const Entity& e) {
        std::string logical = e.logical_name, physical = e.physical_name;
        // Both names are tested together and get the same number, so they stay a recognisable
        // pair: "Customer" and "CUSTOMER" become "Customer 2" and "CUSTOMER_2". Each try starts
        // from the original names, so suffixes don't pile up.
        for (int n = 2; model.duplicateEntityName(logical, physical, nullptr) != 0; ++n) {
            logical = withSuffix(e.logical_name, ' ', n);
            physical = withSuffix(e.physical_name, '_', n);
        }
        const std::int16_t id = model.next_entity_id;
        Entity* made = model.createEntity(id, logical, physical, shifted(e.x, dx), shifted(e.y, dy),
                                          e.description);
        if (!made || model.entity_store_full) return nullptr;
        maps.entities[e.id] = id;
        for (int k = 0; k < e.attribute_count(); ++k) {
            const EntityAttribute& c = *e.attributeAt(k);
            // A column whose attribute could not be provided is left out. The flags are copied
            // here, but the references to relationships have to wait for pasteRelationships().
            if (const std::int16_t a = attribute(c.attribute_id))
                model.addEntityAttribute(made, a, c.flags, 0, 0);
        }
        return made;
    }

    // Keeps a shifted position within the drawing area: 10 moved by -30 becomes 0, and anything
    // past the far edge lands on kMaxAreaSize - 1.
    static std::int16_t shifted(int coordinate, int by) {
        return std::int16_t(std::clamp(coordinate + by, 0, geometry::kMaxAreaSize - 1));
    }
};

EditOutcome ModelEditor::pasteEntities(std::string_view bytes, int dx, int dy,
                                       std::vector<std::int16_t>* pasted) {
    Model clip;
    std::string reason;
    if (!readModelBytes(clip, bytes, LoadMode::Full, &reason) || clip.entityCount() == 0)
        return refused(EditRefusal::Failed);
    // Checked before the first change, so a clip that might not fit is refused as a whole. The
    // attribute count is an upper bound, since attributes matched by name add nothing.
    if (model_.entityCount() + clip.entityCount() > MAX_ENTITIES ||
        model_.attributeCount() + clip.attributeCount() > MAX_ATTRIBUTES ||
        model_.relationshipCount() + clip.relationshipCount() > MAX_RELATIONSHIPS ||
        model_.indexCount() + clip.indexCount() > MAX_INDEXES)
        return refused(EditRefusal::Full);
    Paste paste{model_, clip, dx, dy, {}, {}};
    // emplace keeps the first entry, so if two attributes share a folded name, the earlier one in
    // the model receives the pasted columns.
    for (int i = 0; i < model_.attributeCount(); ++i) {
        const Attribute* a = model_.attributeAt(i);
        paste.by_physical_name.emplace(upperAscii(a->physical_name), a->id);
    }
    std::int16_t first = 0;
    for (int i = 0; i < clip.entityCount(); ++i) {
        const Entity* made = paste.entity(*clip.entityAt(i));
        if (!made) continue;
        if (!first) first = made->id;
        if (pasted) pasted->push_back(made->id);
    }
    // Entities must be in place by now: relationships need both ends mapped, and indexes need
    // their owner and its attributes.
    pasteRelationships(paste);
    pasteIndexes(paste);
    EditOutcome outcome;
    outcome.done = true;
    outcome.afterwards = AFTER_REPLACE | AFTER_MODIFIED;
    outcome.id = first;
    return record(std::move(outcome));
}

// Works in two passes. The first creates the relationships, the second restores the references of
// the migrated columns; a column can refer to more than one relationship, so all of them must be
// mapped before the second pass.
void ModelEditor::pasteRelationships(Paste& paste) {
    for (int i = 0; i < paste.clip.relationshipCount(); ++i) {
        const Relationship& r = *paste.clip.relationshipAt(i);
        const auto parent = paste.maps.entities.find(r.parent_id);
        const auto child = paste.maps.entities.find(r.child_id);
        if (parent == paste.maps.entities.end() || child == paste.maps.entities.end()) continue;
        const std::int16_t id = model_.next_relationship_id;
        // The child's key columns were already pasted with the entity, so no_migration keeps them
        // from being added a second time.
        Relationship* made = model_.createRelationship({.id = id,
                                                        .parent_id = parent->second,
                                                        .child_id = child->second,
                                                        .x = Paste::shifted(r.x, paste.dx),
                                                        .y = Paste::shifted(r.y, paste.dy),
                                                        .identifying = r.identifying,
                                                        .nulls_allowed = r.nulls_allowed,
                                                        .on_delete = r.on_delete,
                                                        .name = relationshipName(r.name),
                                                        .description = r.description,
                                                        .no_migration = 1});
        if (model_.relationship_store_full) {
            model_.destroyRelationship(made);
            continue;
        }
        // Entered only when the store took the relationship. References to one that was turned
        // down then map to 0 and are skipped below.
        paste.maps.relationships[r.id] = id;
    }
    // The migrated columns name the pasted relationships and the parents' attributes.
    for (const auto& [clip_id, id] : paste.maps.entities) {
        const Entity& from = *paste.clip.findEntity(clip_id);
        Entity* to = model_.findEntity(id);
        for (int k = 0; k < from.attribute_count(); ++k) {
            const EntityAttribute& c = *from.attributeAt(k);
            // The column is found by its new attribute and not by position, because columns may
            // have been left out. It can be null, which the loop condition below checks.
            EntityAttribute* column =
                model_.findEntityAttribute(to, mapped(paste.maps.attributes, c.attribute_id));
            for (int r = 0; column && r < c.reference_count; ++r) {
                const std::int16_t rel =
                    mapped(paste.maps.relationships, c.reference_relationship[r]);
                const std::int16_t from_parent =
                    mapped(paste.maps.attributes, c.reference_parent_attribute[r]);
                // A reference needs both the relationship and the parent's attribute; with only
                // one of them mapped it is dropped.
                if (rel && from_parent) Model::addReference(column, rel, from_parent);
            }
        }
    }
}

// Compares without regard to case. Relationships pasted earlier in the same run are already in the
// model, so two copies within one paste also get different names.
std::string ModelEditor::relationshipName(const std::string& name) const {
    return freeName(name, '_', [this](const std::string& n) {
        for (int i = 0; i < model_.relationshipCount(); ++i)
            if (equalsIgnoreCase(model_.relationshipAt(i)->name, n)) return true;
        return false;
    });
}

void ModelEditor::pasteIndexes(Paste& paste) {
    for (int i = 0; i < paste.clip.indexCount(); ++i) {
        const Index& x = *paste.clip.indexAt(i);
        const auto owner = paste.maps.entities.find(x.entity_id);
        // The primary-key index of a pasted entity is made from its key columns.
        if (owner == paste.maps.entities.end() || (x.flags & INDEX_PRIMARY)) continue;
        // The flags and the column order are kept, but the name gets a suffix if the model already
        // has an index of that name.
        const std::string name = freeName(x.name, '_', [this](const std::string& n) {
            return model_.duplicateIndexName(n, nullptr) != 0;
        });
        Index* made = model_.createIndex(model_.next_index_id, name, owner->second, x.flags);
        if (model_.index_store_full) {
            model_.destroyIndex(made);
            continue;
        }
        // Columns are added in their original order with their direction; one whose attribute was
        // not pasted is skipped and the rest close up.
        for (int c = 0; c < x.column_count; ++c)
            if (const std::int16_t a = mapped(paste.maps.attributes, x.column_attribute[c]))
                Model::addIndexColumn(made, a, x.column_descending[c]);
    }
}

} // namespace zdm
