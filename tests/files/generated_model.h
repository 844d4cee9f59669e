// Models built through the model's own operations, for the model file tests and benchmark:
// every kind of record, every field value the program can hold, and a comparison of two
// models field by field.
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zdm::test {

// Fills a model with pseudo-random content from one generator seeded by the shape, so adding or
// removing a draw shifts the choices made after it. The order of the steps matters: the server
// picks the data types, attributes supply the columns of entities, entities the ends of
// relationships, and secondary indexes draw on the finished column lists. Counts of attributes and
// entities are met exactly, while columns, relationships and secondary indexes can fall short
// because unsuitable draws are skipped and not repeated.
struct ModelShape {
    int attributes = 60;
    int entities = 12;
    int columns_per_entity = 6; // at most
    int relationships = 14;
    int secondary_indexes = 10;
    // Also ends up in the version text: seed 1 gives "1.1".
    unsigned seed = 1;
};

// A model of the given shape. Names are unique, end without blanks and stay within the
// limits of the dialogs; texts carry line breaks and code page 1250 letters.
inline void buildModel(Model& model, const ModelShape& shape) {
    std::mt19937 random(shape.seed);
    // Gives 0 to n - 1, so pick(5) == 0 holds about one time in five. n must be positive, since
    // zero would divide by zero; callers check for empty lists first where one can occur.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto text = [&](const std::string& base) {
        // A hex escape takes in any hex digits that follow it, so a new piece must not put 0-9 or
        // a-f straight after one. The number of pieces must match the pick below.
        static const char* pieces[] = {
            "",         " with\r\na line break", " \xe8\xed\x9a\x9e",
            "'quote\"", "  two  blanks",         " \x8a\xe1 <b>&amp;</b>"};
        return base + pieces[pick(6)];
    };

    model.stamp.db_server = DB_SPECIAL;
    // The longest piece makes 26 characters here, so the cut at 30 only takes effect if a longer
    // piece is added.
    model.setProject(text("Project").substr(0, 30));
    model.setVersion("1." + std::to_string(shape.seed));
    model.setAuthor("Author \xe8");
    model.setCompany("Company");
    model.setStampPosition(static_cast<std::int16_t>(pick(500)),
                           static_cast<std::int16_t>(pick(500)));

    // Reads the server set in the stamp above, so that assignment has to come first. The list must
    // not be empty if attributes are wanted, because its size goes to pick.
    const auto types = model.catalogue.typesOfServer(model.stamp.db_server);
    std::vector<std::int16_t> attribute_ids;
    for (int i = 0; i < shape.attributes; ++i) {
        // Taken before the create call and remembered after it, so a derived attribute can only
        // name an earlier one as parent, never itself. That parent may be derived too, which gives
        // chains.
        const std::int16_t id = model.next_attribute_id;
        const DataType* type = types[pick(static_cast<int>(types.size()))];
        const bool derived = !attribute_ids.empty() && pick(5) == 0;
        const std::string n = std::to_string(i);
        // The type's form decides which sizes are filled: 0 leaves both at zero, 1 gives a length
        // of 1 to 999, and 2 or more adds 0 to 9 decimals.
        model.createAttribute(
            {.id = id,
             .parent_id = derived ? attribute_ids[pick(static_cast<int>(attribute_ids.size()))]
                                  : std::int16_t(0),
             .logical_name = text("Attribute " + n),
             .physical_name = "ATTR_" + n,
             .data_type_id = type->id,
             .length = static_cast<std::int16_t>(type->form > 0 ? 1 + pick(999) : 0),
             .decimals = static_cast<std::int16_t>(type->form > 1 ? pick(10) : 0),
             .description = pick(3) == 0 ? std::string() : text("Description of " + n)});
        attribute_ids.push_back(id);
    }

    for (int i = 0; i < shape.entities; ++i) {
        const std::string n = std::to_string(i);
        Entity* entity = model.createEntity(model.next_entity_id, text("Entity " + n), "TABLE_" + n,
                                            static_cast<std::int16_t>(pick(9000)),
                                            static_cast<std::int16_t>(pick(9000)),
                                            pick(2) ? text("About table " + n) : std::string());
        // The added 1 makes the limit itself reachable: 6 gives 0 to 6, so entities without
        // columns occur too.
        const int columns = pick(shape.columns_per_entity + 1);
        const bool keyless = pick(6) == 0;
        for (int c = 0; c < columns && !attribute_ids.empty(); ++c) {
            const std::int16_t attribute =
                attribute_ids[pick(static_cast<int>(attribute_ids.size()))];
            // An attribute already in the entity uses up its turn, so the entity gets fewer
            // columns than drawn.
            if (model.findEntityAttribute(entity, attribute)) continue;
            std::uint16_t flags = static_cast<std::uint16_t>(pick(2) ? NN : 0);
            // The first column cannot be a duplicate, so c == 0 guarantees a key column in an
            // entity that has columns and is not keyless. PK is never set without NN.
            if (!keyless && (c == 0 || pick(3) == 0)) flags |= PK | NN;
            if (pick(4) == 0) flags |= WD;
            model.addEntityAttribute(entity, attribute, flags, 0, 0);
        }
    }

    for (int i = 0; i < shape.relationships && model.entityCount() > 1; ++i) {
        const Entity* parent = model.entityAt(pick(model.entityCount()));
        const Entity* child = model.entityAt(pick(model.entityCount()));
        // A pair the model refuses is dropped, but an entity paired with itself goes through
        // whatever the check says.
        if (!model.relationshipAllowed(parent->id, child->id) && parent != child) continue;
        const std::int32_t identifying = pick(2);
        Relationship* r = model.createRelationship(
            {.id = model.next_relationship_id,
             .parent_id = parent->id,
             .child_id = child->id,
             .x = static_cast<std::int16_t>(pick(3) == 0 ? -1 : pick(9000)),
             .y = static_cast<std::int16_t>(pick(3) == 0 ? -1 : pick(9000)),
             .identifying = identifying,
             .nulls_allowed = pick(2),
             .on_delete = static_cast<std::int16_t>(pick(3)),
             .name = pick(3) == 0 ? "" : "FK_" + std::to_string(i),
             .description = pick(2) ? text("Relationship " + std::to_string(i)) : std::string()});
        // The flag is read right after the create call. The clean-up still needs r and its
        // child_id, so the relationship is destroyed last.
        if (model.relationship_store_full) {
            model.removeMigratedAttributes(model.findEntity(r->child_id), r);
            model.destroyRelationship(r);
        }
    }

    for (int i = 0; i < shape.secondary_indexes && model.entityCount() > 0; ++i) {
        const Entity* entity = model.entityAt(pick(model.entityCount()));
        // Without columns the limit below would be 0, which pick cannot take.
        if (entity->attribute_count() == 0) continue;
        Index* index =
            model.createIndex(model.next_index_id, "IX_" + std::to_string(i), entity->id,
                              static_cast<std::uint16_t>(pick(2) ? INDEX_UNIQUE : 0) |
                                  static_cast<std::uint16_t>(pick(5) ? 0 : INDEX_CLUSTERED));
        // With three columns, and a maximum no lower, this gives 1 to 3. It counts draws, not
        // distinct attributes, as the loop may pick one twice.
        const int columns = 1 + pick(std::min<int>(entity->attribute_count(), MAX_INDEX_COLUMNS));
        for (int c = 0; c < columns; ++c)
            Model::addIndexColumn(
                index, entity->attributeAt(pick(entity->attribute_count()))->attribute_id,
                static_cast<std::int16_t>(pick(2)));
    }

    model.setBeginText(pick(2) ? "-- begin\r\nSET NOCOUNT ON;\r\n\xe8" : "");
    model.setEndText(pick(2) ? "-- end of script\r\n" : "");
}

} // namespace zdm::test
