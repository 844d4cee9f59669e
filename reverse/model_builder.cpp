/*
 * Turns the schema tree of a parsed script into the entities, attributes, indexes and
 * relationships of a Model. The attributes of column families are created first, then one entity
 * per kept table with its columns, key flags and indexes, and relationships last, when the entity
 * of each parent that was kept exists. AttributeIds and TableFit decide which nodes get in: a
 * number that maps to id 0 is skipped everywhere. User types must be in the catalogue before the
 * first type lookup, because TypeIdCache remembers its answers. Names pass through modelText or
 * physicalName before they are stored, while lookups between tables use the names as the tree
 * holds them.
 */
#include "zdm/model_builder.h"

#include "zdm/model_fill.h"
#include "zdm/text.h"
#include "zdm/type_mapping.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace zdm {
namespace {

// A name of the script as the model file can hold it: control characters (which the file
// reads as line breaks or never ends a line with) become "?".
void appendModelText(std::string& text, std::string_view name) {
    // Only the appended part is cleaned; what `text` held before stays untouched. Each bad
    // character is replaced one for one, so the length never changes.
    const std::size_t start = text.size();
    text.append(name);
    // The cast matters for letters beyond ASCII: where char is signed, byte 0xE1 is -31 and would
    // count as below 0x20, turning an accented letter into "?".
    for (std::size_t i = start; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == '\x7F') text[i] = '?';
}

std::string modelText(std::string_view name) {
    std::string text;
    appendModelText(text, name);
    return text;
}

// Physical names and the names of keys and indexes are kept, as the model file keeps them,
// without trailing blanks (a quoted name of a script may end in some).
std::string physicalName(std::string_view name) {
    // Cleaning comes before trimming, so a trailing tab is already "?" and stays, while trailing
    // blanks go.
    std::string text = modelText(name);
    trimRight(text);
    return text;
}

constexpr int kGridStart = 10;
constexpr int kRelationshipSpacing = 30;

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Attribute numbers and entity identifiers are 16-bit in the model.
bool fitsModelId(int number) {
    // Takes an int so that the range is tested before any cast to 16 bits: 40000 would become
    // -25536. Zero is refused too, since it stands for "no attribute" here.
    return number > 0 && number <= std::numeric_limits<std::int16_t>::max();
}

// Flags of a column from its constraint text: exactly "NOT NULL" (8 characters) gives NN, any
// longer text with that beginning gives NN and WD, and no text or another beginning gives 0.
std::uint16_t columnFlags(const SchemaNode* column) {
    const std::string* text = constraintText(column);
    if (!text || !startsWith(*text, "NOT NULL")) return 0;
    return static_cast<std::uint16_t>(text->size() > 8 ? NN | WD : NN);
}

// A key without a rule, or with one other than CASCADE and RESTRICT, gets SetNull;
// buildRelationships then also marks the relationship as allowing nulls.
std::int16_t deleteRule(const SchemaNode* key) {
    const std::string* rule = textOfKind(key, DELETE_RULE);
    if (rule && *rule == "CASCADE") return Cascade;
    if (rule && *rule == "RESTRICT") return Restrict;
    return SetNull;
}

// Data type identifiers by name and form as the catalogue gives them: a build asks for the
// same few types thousands of times, and the catalogue does not change while it runs.
class TypeIdCache {
public:
    // The types the server may use: those of today's servers alone only on theirs.
    std::int16_t find(const DataTypeCatalogue& catalogue, std::int32_t server,
                      std::string_view name, std::int16_t form) {
        // A script uses a handful of types: a short list searched in order beats hashing.
        for (const Known& known : known_)
            if (known.form == form && known.name == name) return known.id;
        const std::int16_t id = catalogue.findDataTypeId(name, form, server);
        // An id of 0 (type not found) is remembered as well, so a type added to the catalogue
        // later would stay unknown to this cache. The server is not part of the remembered key:
        // one cache must serve one catalogue and one server.
        known_.push_back({std::string(name), form, id});
        return id;
    }
    std::int16_t find(const Model& model, std::string_view name, std::int16_t form) {
        return find(model.catalogue, model.stamp.db_server, name, form);
    }

private:
    struct Known {
        std::string name;
        std::int16_t form;
        std::int16_t id;
    };
    std::vector<Known> known_;
};

bool createAttributeFor(Model& model, TypeIdCache& types, const SchemaNode* node, std::int16_t id,
                        std::int16_t parent, std::string_view column_name,
                        std::string_view table_name);

// Fills an entity from its table's children in tree order. A primary key flags only columns that
// are already in the entity, so column nodes must come before the key node.
void buildEntityContents(Model& model, TypeIdCache& types, const AttributeIds& ids, Entity* entity,
                         const SchemaNode* table, const TableFit& fit) {
    for (const auto& child : table->children) {
        const SchemaNode* n = child.get();
        if (!fit.holds(n)) continue;
        if (n->kind == COLUMN) {
            const std::int16_t id = ids.of(n->number);
            // Id 0 means the column has no attribute in the model, so the entity gets no column
            // for it either.
            if (id == 0) continue;
            // For a column that belongs to a family the attribute exists already from the family
            // pass; the call then changes nothing and the entity refers to that attribute.
            createAttributeFor(model, types, n, id, 0, n->name, table->name);
            model.addEntityAttribute(entity, id, columnFlags(n), 0, 0);
        } else if (n->kind == PRIMARY_KEY) {
            forLeadingColumns(n, [&](const SchemaNode* r) {
                const std::int16_t id = ids.of(r->number);
                if (id == 0) return;
                for (int p = 0; p < entity->attribute_count(); ++p) {
                    EntityAttribute* column = entity->attributeAt(p);
                    if (column->attribute_id != id) continue;
                    model.setEntityAttributeFlagsAt(entity, p,
                                                    static_cast<std::uint16_t>(column->flags | PK));
                    // The first column with this attribute is the one flagged, even if the
                    // attribute occurs in the entity again.
                    break;
                }
            });
        } else if (n->kind == INDEX) {
            Index* index = model.createIndex(model.next_index_id, physicalName(n->name), entity->id,
                                             reverseIndexFlags(n));
            // Without a usable index there is nothing to hang the columns on; the remaining
            // children are still handled.
            if (!index || model.index_store_full) continue;
            forLeadingColumns(n, [&](const SchemaNode* r) {
                if (const std::int16_t id = ids.of(r->number))
                    Model::addIndexColumn(index, id, indexColumnIsDescending(r) ? 1 : 0);
            });
        }
    }
}

// Creates one relationship per foreign key of the table whose parent has both an entity and a
// primary key; other keys are skipped. The columns get their references and the FK flag before the
// relationship itself is created, so both steps must use the same id.
void buildRelationships(Model& model, const SchemaNode* root, const AttributeIds& ids,
                        const SchemaNode* table, const TableFit& fit, Entity* entity,
                        const std::unordered_map<std::string, Entity*>& entity_by_name) {
    // The first relationship is placed 10 to the left of the entity's x, and each further one 30
    // lower, so that they do not lie on one another.
    std::int16_t x = static_cast<std::int16_t>(entity->x - 10), y = entity->y;
    for (const auto& child : table->children) {
        const SchemaNode* f = child.get();
        if (f->kind != FOREIGN_KEY || !fit.holds(f)) continue;
        const std::string* parent_name = textOfKind(f, REFERENCED_TABLE);
        auto found = parent_name ? entity_by_name.find(*parent_name) : entity_by_name.end();
        if (found == entity_by_name.end()) continue;
        Entity* parent = found->second;
        const SchemaNode* key = childOfKind(findTable(root, *parent_name), PRIMARY_KEY);
        if (!key) continue;
        // A full store takes no more relationships: no column may point at one it refused.
        if (model.relationshipCount() >= MAX_RELATIONSHIPS) return;
        std::vector<const SchemaNode*> key_columns;
        forLeadingColumns(key, [&](const SchemaNode* c) { key_columns.push_back(c); });
        // Read once here for the references and passed to createRelationship below; nothing may
        // create another relationship in between.
        std::int16_t id = model.next_relationship_id;
        std::size_t j = 0;
        forLeadingColumns(f, [&](const SchemaNode* r) {
            // Counts every column of the foreign key, even one that is then skipped, so that pairs
            // stay aligned: with key columns (A, B) and foreign columns (X, Y), Y still pairs with
            // B when X has no attribute.
            std::size_t position = j++;
            const std::int16_t attribute = ids.of(r->number);
            if (attribute == 0) return;
            EntityAttribute* column = model.findEntityAttribute(entity, attribute);
            // A foreign column beyond the last column of the parent's key has no partner and gets
            // neither a reference nor the FK flag.
            if (!column || position >= key_columns.size()) return;
            Model::addReference(column, id, ids.of(key_columns[position]->number));
            column->flags = static_cast<std::uint16_t>(column->flags | FK);
        });
        std::int16_t rule = deleteRule(f);
        const std::string* kind = textOfKind(f, QUALIFIER);
        model.createRelationship({.id = id,
                                  .parent_id = parent->id,
                                  .child_id = entity->id,
                                  .x = x,
                                  .y = y,
                                  .identifying = kind && *kind == "PK" ? 1 : 0,
                                  .nulls_allowed = rule == SetNull ? 1 : 0,
                                  .on_delete = rule,
                                  .name = physicalName(f->name),
                                  .no_migration = 1});
        y = static_cast<std::int16_t>(y + kRelationshipSpacing);
    }
}

} // namespace

// Index names beginning with "XXXX" get no flags at all, whatever the node says. A primary index
// is also unique, and the clustered flag is added to any of the other cases.
std::uint16_t reverseIndexFlags(const SchemaNode* index) {
    if (startsWith(index->name, "XXXX")) return 0;
    std::uint16_t flags = 0;
    if (indexIsPrimary(index))
        flags = INDEX_PRIMARY | INDEX_UNIQUE;
    else if (indexIsUnique(index))
        flags = INDEX_UNIQUE;
    if (indexIsClustered(index)) flags |= INDEX_CLUSTERED;
    return flags;
}

// Chooses grid step and row width from the number of tables. The step is 150 unless that needs
// more columns than the diagram is wide, then 100. There are at least 5 columns, so a small schema
// at step 150 gets a row width of 750.
GridLayout layoutGrid(const SchemaNode* root) {
    int n = 0;
    for (const auto& c : root->children)
        n += c->kind == TABLE;
    GridLayout grid;
    int columns = n / (kDiagramHeight / 150 - 1) + 1;
    grid.step = 150;
    if (columns > kDiagramWidth / 150 - 1) {
        grid.step = 100;
        columns = n / (kDiagramHeight / 100 - 1);
    }
    if (columns < 5) columns = 5;
    grid.row_width = columns * grid.step;
    return grid;
}

namespace {

// Creates the attribute `id` with the type found on `node`, which for a family member is the
// family's node, not the member's own. True also when the attribute exists already: the first call
// for an id decides its names, type and parent.
bool createAttributeFor(Model& model, TypeIdCache& types, const SchemaNode* node, std::int16_t id,
                        std::int16_t parent, std::string_view column_name,
                        std::string_view table_name) {
    if (id <= 0) return false;
    if (model.findAttribute(id)) return true;
    const std::string* text = typeText(node);
    TypeTextParts parts = splitTypeText(text ? std::string_view(*text) : std::string_view());
    std::string_view name = parts.name;
    std::int16_t length = parts.length, decimals = parts.decimals, form = parts.form;
    std::int16_t data_type = types.find(model, name, form);
    // A type the catalogue does not know falls back to the catalogue's "UNKNOWN" entry, so the
    // column is kept rather than lost.
    if (data_type == 0) data_type = types.find(model, "UNKNOWN", 0);
    // The logical name is table and column joined by a dot, such as "ORDERS.ID"; the physical name
    // below is the column name alone, without trailing blanks.
    std::string logical;
    logical.reserve(table_name.size() + 1 + column_name.size());
    appendModelText(logical, table_name);
    logical += '.';
    appendModelText(logical, column_name);
    // A member of a family is another table's column: the family's description is not its.
    const std::string* about = parent > 0 ? nullptr : textOfKind(node, DESCRIPTION);
    model.createAttribute({.id = id,
                           .parent_id = std::max<std::int16_t>(parent, 0),
                           .logical_name = logical,
                           .physical_name = physicalName(column_name),
                           .data_type_id = data_type,
                           .length = length,
                           .decimals = decimals,
                           .description = about ? modelText(*about) : ""});
    return true;
}

} // namespace

bool createColumnAttribute(Model& model, const SchemaNode* node, int number, int parent,
                           std::string_view column_name, std::string_view table_name) {
    // A number outside 1 to 32767 is refused, whereas a parent outside that range only means "no
    // parent".
    if (!fitsModelId(number)) return false;
    TypeIdCache types;
    return createAttributeFor(model, types, node, static_cast<std::int16_t>(number),
                              static_cast<std::int16_t>(fitsModelId(parent) ? parent : 0),
                              column_name, table_name);
}

// Lists as "table.column" the columns whose type the build would not find, without touching a
// model: it fills a catalogue of its own with the script's user types. A column with no type text
// is looked up as an empty text, and one declared as "UNKNOWN" counts as having no type even if
// the catalogue lists that name.
std::vector<std::string> columnsWithoutType(const SchemaNode* root, std::int32_t db_server) {
    std::vector<std::string> columns;
    if (!root) return columns;
    DataTypeCatalogue catalogue;
    catalogue.buildDataTypeCatalogue();
    for (const auto& u : root->children)
        if (u->kind == USER_TYPE) catalogue.createDataTypeWithNextId(u->name, 0, db_server);
    TypeIdCache types; // after the user types, as in the build
    // Columns share a few type texts: each text is split and looked up once.
    std::unordered_map<std::string, bool, NameHash, std::equal_to<>> typed;
    auto hasType = [&](std::string_view text) {
        if (const auto found = typed.find(text); found != typed.end()) return found->second;
        const TypeTextParts parts = splitTypeText(text);
        const bool known = types.find(catalogue, db_server, parts.name, parts.form) != 0 &&
                           parts.name != "UNKNOWN";
        typed.emplace(text, known);
        return known;
    };
    for (const auto& t : root->children) {
        if (t->kind != TABLE) continue;
        for (const auto& c : t->children) {
            if (c->kind != COLUMN) continue;
            const std::string* text = typeText(c.get());
            if (!hasType(text ? std::string_view(*text) : std::string_view()))
                columns.push_back(modelText(t->name) + "." + modelText(c->name));
        }
    }
    return columns;
}

std::string columnsWithoutTypeText(const std::vector<std::string>& columns, std::size_t most) {
    std::string text = std::to_string(columns.size()) +
                       (columns.size() == 1 ? " column has no type: " : " columns have no type: ");
    // Runs one step past `most` to write the "...": four columns A to D with `most` 2 give "4
    // columns have no type: A, B, ...". With no more than `most` columns, no dots appear.
    for (std::size_t i = 0; i < columns.size() && i <= most; ++i)
        text += (i > 0 ? ", " : "") + (i < most ? columns[i] : std::string("..."));
    return text;
}

bool buildModelFromSchema(Model& model, const SchemaNode* root, ModelFill* fill_out) {
    // Reset before the first return, so the caller never reads an old plan after a false result.
    if (fill_out) *fill_out = ModelFill();
    if (!root || root->children.empty()) return false;
    // What does not fit whole is left out from the first such table on.
    const ModelFill fill = planModelFill(root, storeUse(model));
    if (fill_out) *fill_out = fill;
    return buildModelFromPlan(model, root, fill);
}

// Builds what `fill` keeps, in a fixed order: user types, families, entities with contents, then
// relationships. False only for a null or empty root; a table or key left out on the way does not
// change the result.
bool buildModelFromPlan(Model& model, const SchemaNode* root, const ModelFill& fill) {
    if (!root || root->children.empty()) return false;
    const AttributeIds ids(root, fill);
    for (const auto& c : root->children)
        if (c->kind == USER_TYPE)
            model.catalogue.createDataTypeWithNextId(c->name, 0, model.stamp.db_server);
    TypeIdCache types; // after the user types: the catalogue is complete from here on
    for (const auto& f : root->children) {
        if (f->kind != FAMILY) continue;
        const std::string* table = textOfKind(f.get(), TABLE);
        std::string_view table_name = table ? std::string_view(*table) : std::string_view();
        const std::int16_t family = ids.of(f->number);
        createAttributeFor(model, types, f.get(), family, 0, f->name, table_name);
        if (family == 0) continue;
        // Members take the type of the family node and point to the family as parent. This must
        // precede the tables, whose columns would otherwise create the same attributes without a
        // parent.
        for (const auto& m : f->children)
            if (m->kind == FAMILY_MEMBER)
                createAttributeFor(model, types, f.get(), ids.of(m->number), family, m->name,
                                   table_name);
    }

    GridLayout grid = layoutGrid(root);
    // The first row starts one step in, later rows at the left edge. With step 150 and row width
    // 750 the first row has x = 160, 310, 460, 610; the next x, 760, wraps, and the second row
    // runs 10, 160, 310, 460, 610 at y = 160.
    int x = grid.step + kGridStart, y = kGridStart;
    int id = FIRST_ENTITY_ID;
    // What of each kept table its entity holds.
    std::vector<TableFit> fits;
    for (const auto& t : root->children) {
        // Stops at the first child that is not a table, so tables must lead the root's children.
        // The two passes below stop the same way, which keeps ids and tables in step.
        if (t->kind != TABLE || id - FIRST_ENTITY_ID >= fill.kept_tables) break;
        const std::string* about = textOfKind(t.get(), DESCRIPTION);
        model.createEntity(static_cast<std::int16_t>(id), modelText(t->name), physicalName(t->name),
                           static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                           about ? modelText(*about) : "");
        Entity* entity = model.findEntity(static_cast<std::int16_t>(id));
        if (!entity) break;
        x += grid.step;
        if (x >= grid.row_width) {
            x = kGridStart;
            y += grid.step;
        }
        // Appended once per entity, so that the table with id FIRST_ENTITY_ID + k finds its fit at
        // position k in the relationship pass.
        fits.push_back(fitTable(root, t.get()));
        buildEntityContents(model, types, ids, entity, t.get(), fits.back());
        ++id;
    }

    // The first entity of each table name, as the relationships look their parents up.
    std::unordered_map<std::string, Entity*> entity_by_name;
    id = FIRST_ENTITY_ID;
    for (const auto& t : root->children) {
        if (t->kind != TABLE || !fitsModelId(id)) break;
        Entity* entity = model.findEntity(static_cast<std::int16_t>(id++));
        if (!entity) break;
        // emplace leaves an existing entry alone, so of two tables with the same name the first
        // one is the parent. The map is completed before any relationship is built because a
        // foreign key may name a later table.
        entity_by_name.emplace(t->name, entity);
    }
    id = FIRST_ENTITY_ID;
    for (const auto& t : root->children) {
        if (t->kind != TABLE || !fitsModelId(id)) break;
        Entity* entity = model.findEntity(static_cast<std::int16_t>(id));
        const auto kept = static_cast<std::size_t>(id - FIRST_ENTITY_ID);
        // Ends at the first table without an entity or a stored fit, which is where the entity
        // pass ended.
        if (!entity || kept >= fits.size()) break;
        buildRelationships(model, root, ids, t.get(), fits[kept], entity, entity_by_name);
        ++id;
    }
    return true;
}

} // namespace zdm
