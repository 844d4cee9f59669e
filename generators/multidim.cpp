// The multidimensional (star-schema) model generator.
#include "zdm/multidim.h"

#include "zdm/text.h"

namespace zdm {

namespace {

// Checks the table and dimension names of a star-schema list and builds the star in a model. The
// list check replays the list through the single-name check, so both refuse a table with the same
// messages. Generation checks no names itself and relies on a list that passed. It places the fact
// table first, then gives each dimension a column of tables chained back to it, and adds the
// fact's own value last. It returns early when a store fills up, so the capacity check belongs
// before it.
constexpr std::int16_t FIRST_X = 10, X_STEP = 200, FIRST_Y = 200, Y_STEP = 120;

const char* const kIncorrectTableName =
    "Incorrect physical name of table\n\n- name can contain only characters A-Z, 0-9 and _";
const char* const kDuplicateTableName =
    "Duplicate physical name of table\n\n- table with the same name exists.";
const char* const kDuplicateDimensionName =
    "Duplicate name of dimension\n\n- dimension with the same name exists.";

int tableCount(const std::vector<MultidimDimension>& dimensions) {
    int count = 0;
    for (const MultidimDimension& dimension : dimensions)
        count += static_cast<int>(dimension.tables.size());
    return count;
}

} // namespace

// The name's form is tested first, so a malformed name gets the "Incorrect" message even when it
// is also listed. Duplicates are looked for across all dimensions, not just the one being
// extended.
std::string checkMultidimTableName(const std::vector<MultidimDimension>& dimensions,
                                   std::string_view name) {
    if (!isValidName(name)) return kIncorrectTableName;
    // The fact table is made too: a second table of its name would leave two tables FACT.
    if (equalsIgnoreCase(name, MULTIDIM_FACT_TABLE)) return kDuplicateTableName;
    for (const MultidimDimension& dimension : dimensions)
        for (const std::string& table : dimension.tables)
            if (equalsIgnoreCase(table, name)) return kDuplicateTableName;
    return {};
}

// Only duplicates are refused, with no test of the characters: relationship names use the
// dimension's position, so its name never has to be a valid physical name.
std::string checkMultidimDimensionName(const std::vector<MultidimDimension>& dimensions,
                                       std::string_view name) {
    for (const MultidimDimension& dimension : dimensions)
        if (equalsIgnoreCase(dimension.name, name)) return kDuplicateDimensionName;
    return {};
}

std::string checkMultidimDimensions(const std::vector<MultidimDimension>& dimensions,
                                    std::string* refused_table) {
    // Holds only the tables already passed. Checking against the full list instead would make
    // every table a duplicate of itself.
    std::vector<MultidimDimension> accepted;
    for (const MultidimDimension& dimension : dimensions) {
        // Pushed before its tables are checked, so that accepted.back() is the current dimension
        // and a repeat within it is found too.
        accepted.push_back({dimension.name, {}});
        for (const std::string& table : dimension.tables) {
            std::string message = checkMultidimTableName(accepted, table);
            if (!message.empty()) {
                if (refused_table) *refused_table = table;
                return message;
            }
            accepted.back().tables.push_back(table);
        }
    }
    return {};
}

// For example, three tables in all need room for 4 entities, 4 indexes, 7 attributes and 3
// relationships. Dimensions without tables need nothing.
bool multidimModelFits(const Model& model, const std::vector<MultidimDimension>& dimensions) {
    const int tables = tableCount(dimensions);
    // Every entity brings its key index; every table two attributes, the fact table one.
    return model.entityCount() + 1 + tables <= MAX_ENTITIES &&
           model.indexCount() + 1 + tables <= MAX_INDEXES &&
           model.attributeCount() + 1 + 2 * tables <= MAX_ATTRIBUTES &&
           model.relationshipCount() + tables <= MAX_RELATIONSHIPS;
}

void generateMultidimModel(Model& model, const std::vector<MultidimDimension>& dimensions) {
    const std::int16_t integer = model.catalogue.findDataTypeId("INTEGER", 0);
    const std::int16_t character = model.catalogue.findDataTypeId("CHAR", 1);

    Entity* fact =
        model.createEntity(model.next_entity_id, "Fact table", MULTIDIM_FACT_TABLE, 300, 20, "");
    if (!fact || model.entity_store_full) return;
    const std::int16_t fact_id = fact->id;

    int x = FIRST_X;
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        const MultidimDimension& dimension = dimensions[i];
        // Each dimension starts its chain at the fact table again.
        std::int16_t previous = fact_id;
        for (std::size_t j = 0; j < dimension.tables.size(); ++j) {
            const std::string& table = dimension.tables[j];
            const int y = FIRST_Y + Y_STEP * static_cast<int>(j);
            Entity* entity =
                model.createEntity(model.next_entity_id, table, table, static_cast<std::int16_t>(x),
                                   static_cast<std::int16_t>(y), "");
            if (!entity || model.entity_store_full) return;
            // The id is read before the attribute is created, because creating it moves the model
            // on to the next id and the entity needs this one below.
            const std::int16_t key = model.next_attribute_id;
            model.createAttribute({.id = key,
                                   .logical_name = table + " identifier",
                                   .physical_name = table + "_ID",
                                   .data_type_id = integer});
            const std::int16_t label = model.next_attribute_id;
            model.createAttribute({.id = label,
                                   .logical_name = table + " name",
                                   .physical_name = table + "_NAME",
                                   .data_type_id = character,
                                   .length = 30});
            if (model.attribute_store_full) return;
            // The key must be on the entity before the relationship is made, since the
            // relationship migrates the parent's key into the child.
            model.addEntityAttribute(entity, key, PK | NN, 0, 0);
            model.addEntityAttribute(entity, label, 0, 0, 0);
            const std::string name = "R_" + std::to_string(i) + "_" + std::to_string(j);
            // The new table is the parent and the one before it the child. With DAY and MONTH in
            // the first dimension, R_0_0 runs from DAY into FACT and R_0_1 from MONTH into DAY.
            Relationship* relationship = model.createRelationship({.id = model.next_relationship_id,
                                                                   .parent_id = entity->id,
                                                                   .child_id = previous,
                                                                   .identifying = j == 0 ? 1 : 0,
                                                                   .on_delete = Cascade,
                                                                   .name = name});
            if (relationship && model.relationship_store_full) {
                // Not in the store, or its key could not migrate: it must not stay.
                if (model.relationshipPosition(relationship) >= 0)
                    model.removeMigratedAttributes(model.findEntity(previous), relationship);
                model.destroyRelationship(relationship);
                return;
            }
            previous = entity->id;
        }
        // An empty dimension leaves no gap in the layout, though it still uses up its number in
        // the relationship names: if the first is empty, the second starts at x 10 with R_1_0.
        if (!dimension.tables.empty()) x += X_STEP;
    }

    const std::int16_t value = model.next_attribute_id;
    model.createAttribute({.id = value,
                           .logical_name = "Value",
                           .physical_name = "VALUE",
                           .data_type_id = integer,
                           .description = "Value of the fact"});
    // When the store has no room for the value, the star stays complete except for this attribute.
    if (!model.attribute_store_full) model.addEntityAttribute(fact, value, 0, 0, 0);
}

} // namespace zdm
