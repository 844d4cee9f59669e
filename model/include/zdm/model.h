// The in-memory data model: the attribute repository, entities with their columns,
// relationships, indexes, the title block (stamp) and the add-in texts of the SQL script.
//
// Records live in stores that keep insertion order; removing a record moves the last record
// of the store into the gap. Saving, the generators and the dialogs walk the stores in this
// order. Every store has a capacity; creating a record in a full store leaves it outside the
// store and sets the store's full flag, which the creator tests.
//
// Failures are results: null records, position -1, test result 0. The model shows no
// messages and never throws.
#pragma once

#include "zdm/datatypes.h"

#include <cstdint>
#include <experimental/propagate_const>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zdm {

// Column flags of an EntityAttribute.
enum ColumnFlag : std::uint16_t { PK = 1, FK = 2, NN = 4, WD = 8 };

// Delete rule of a relationship.
enum OnDelete : std::int16_t { Restrict = 0, SetNull = 1, Cascade = 2 };

// Index flags.
enum IndexFlag : std::uint16_t {
    INDEX_PRIMARY = 1,
    INDEX_UNIQUE = 0x10,
    INDEX_CLUSTERED = 0x20,
};

constexpr int MAX_ENTITIES = 1000;
constexpr int MAX_ENTITY_ATTRIBUTES = 200;
constexpr int MAX_ATTRIBUTES = 10000;
constexpr int MAX_RELATIONSHIPS = 2000;
constexpr int MAX_INDEXES = 3000;
constexpr int MAX_REFERENCES = 5;
constexpr int MAX_INDEX_COLUMNS = 10;
constexpr int MAX_NAME_LENGTH = 30;         // names, enforced by the dialogs
constexpr int MAX_DESCRIPTION_LENGTH = 254; // descriptions, enforced by the dialogs
constexpr std::int16_t FIRST_ENTITY_ID = 10001;
constexpr std::int16_t STAMP_ID = 32222; // the stamp box on the diagram

struct Attribute {
    std::int16_t id = 0;
    std::int16_t parent_id = 0; // 0 for a root attribute
    std::string logical_name;
    std::string physical_name;
    std::int16_t data_type_id = 0;
    std::string data_type_text; // "CHAR (10)", "DECIMAL (8,2)", "DATE"
    std::int16_t length = 0;
    std::int16_t decimals = 0;
    std::string description;
};

// One use of a repository attribute inside an entity (a column).
struct EntityAttribute {
    std::int16_t attribute_id = 0;
    std::uint16_t flags = 0;
    const Attribute* attribute = nullptr; // looked up from attribute_id
    std::int16_t reference_count = 0;
    std::int16_t reference_relationship[MAX_REFERENCES] = {};
    std::int16_t reference_parent_attribute[MAX_REFERENCES] = {};

    // Through the repository attribute; null or 0 when the attribute is missing.
    const char* physicalName() const {
        return attribute ? attribute->physical_name.c_str() : nullptr;
    }
    const char* logicalName() const {
        return attribute ? attribute->logical_name.c_str() : nullptr;
    }
    const char* dataTypeText() const {
        return attribute ? attribute->data_type_text.c_str() : nullptr;
    }
    const char* description() const { return attribute ? attribute->description.c_str() : nullptr; }
    std::int16_t length() const { return attribute ? attribute->length : 0; }
    std::int16_t decimals() const { return attribute ? attribute->decimals : 0; }
};

struct Index {
    std::int16_t id = 0;
    std::int16_t entity_id = 0;
    std::string name;
    std::uint16_t flags = 0;
    std::int16_t column_count = 0;
    std::int16_t column_attribute[MAX_INDEX_COLUMNS] = {};
    std::int16_t column_descending[MAX_INDEX_COLUMNS] = {};
};

struct Entity {
    std::int16_t id = 0;
    std::string logical_name;
    std::string physical_name;
    std::string description;
    std::int16_t x = 0, y = 0;
    // The columns in order; the first key_count of them are the key columns. Through a const
    // entity the columns are const too.
    std::vector<std::experimental::propagate_const<std::unique_ptr<EntityAttribute>>> attributes;
    const Index* primary_key = nullptr; // changed through the model's index operations
    std::int16_t key_count = 0;

    std::int16_t attribute_count() const { return static_cast<std::int16_t>(attributes.size()); }
    // Null for a position outside 0 .. attribute_count - 1.
    const EntityAttribute* attributeAt(int position) const {
        return position >= 0 && position < attribute_count() ? attributes[position].get() : nullptr;
    }
    EntityAttribute* attributeAt(int position) {
        return const_cast<EntityAttribute*>(std::as_const(*this).attributeAt(position));
    }
};

struct Relationship {
    std::int16_t id = 0;
    std::int16_t parent_id = 0;
    std::int16_t child_id = 0;
    std::int16_t x = -1, y = -1;    // line object position; -1, -1 until placed
    std::int32_t identifying = 0;   // 1 "PK - identifying", 0 "FK - non-identifying"
    std::int32_t nulls_allowed = 0; // 1 "NULLs allowed", 0 "no NULLs"
    std::int16_t on_delete = Restrict;
    std::string name; // the foreign key's constraint name
    std::string description;
};

struct Stamp {
    std::string project; // at most 30 characters each
    std::string version;
    std::string author;
    std::string company;
    std::string created; // date text, 16 characters
    std::string modified;
    std::int32_t db_server = DB_SPECIAL;
    std::int16_t x = 10, y = 10;
};

// An attribute's data type: the catalogue entry, and the length and decimals its form takes.
struct AttributeType {
    std::int16_t data_type_id = 0;
    std::int16_t length = 0;
    std::int16_t decimals = 0;
};

// What a new attribute of the repository is made of (createAttribute).
struct NewAttribute {
    std::int16_t id = 0;
    std::int16_t parent_id = 0; // 0 for a root attribute
    std::string_view logical_name = {};
    std::string_view physical_name = {};
    std::int16_t data_type_id = 0;
    std::int16_t length = 0;
    std::int16_t decimals = 0;
    std::string_view description = {};
};

// What a new relationship is made of (createRelationship); the name "REL_<id>" when empty.
struct NewRelationship {
    std::int16_t id = 0;
    std::int16_t parent_id = 0;
    std::int16_t child_id = 0;
    std::int16_t x = -1, y = -1;
    std::int32_t identifying = 0;
    std::int32_t nulls_allowed = 0;
    std::int16_t on_delete = Restrict;
    std::string_view name = {};
    std::string_view description = {};
    int no_migration = 0; // 1: the parent's key is not migrated into the child
};

struct AddInText {
    std::string begin_text; // written at the start of the SQL script
    std::string end_text;   // written at its end
};

// Reads the text of the setting that names the server of a new model ("DefaultEngine"). The
// model asks it when it resets the stamp; the program installs the reader of its settings
// file, and without one the model takes "524288" (SPECIAL).
using DefaultServerReader = std::function<std::string()>;

// Record fields are public for reading; identifiers, parent/child/entity identifiers and an
// entity's column list are changed only through the operations below, which keep the
// look-up tables behind them right.
class Model {
public:
    // A ready model: the data type catalogue is built and the stamp reset (with the default
    // "DefaultEngine"; call resetStamp again after setDefaultServerReader).
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // ---- the whole model --------------------------------------------------------------
    // Destroys every relationship, entity and attribute (last to first), clears the add-in
    // texts and resets the stamp. The catalogue and the attribute, relationship and index
    // counters are kept; the entity counter returns to 10001.
    void clearModel();
    void setDefaultServerReader(DefaultServerReader reader);

    DataTypeCatalogue catalogue;
    Stamp stamp;
    AddInText add_in;

    // What the next new record of each kind gets. A counter follows max(next, id + 1) over
    // the records made; when that would leave the 16-bit range, or names an identifier in
    // use, it takes the next free identifier, going round from the first (identifiers freed
    // in a long session are used again, never twice at once). The entity counter never takes
    // STAMP_ID.
    std::int16_t next_entity_id = FIRST_ENTITY_ID;
    std::int16_t next_attribute_id = 1;
    std::int16_t next_relationship_id = 1;
    std::int16_t next_index_id = 1;

    bool entity_store_full = false;
    bool attribute_store_full = false;
    bool relationship_store_full = false;
    bool index_store_full = false;

    // ---- stores in order ----------------------------------------------------------------
    int entityCount() const { return static_cast<int>(entities_.size()); }
    int attributeCount() const { return static_cast<int>(attributes_.size()); }
    int relationshipCount() const { return static_cast<int>(relationships_.size()); }
    int indexCount() const { return static_cast<int>(indexes_.size()); }
    // The record at a store position; null for a position outside the store. Through a
    // const model the records are const too: only the model's own operations change them.
    const Entity* entityAt(int position) const { return recordAt(entities_, position); }
    const Attribute* attributeAt(int position) const { return recordAt(attributes_, position); }
    const Relationship* relationshipAt(int position) const {
        return recordAt(relationships_, position);
    }
    const Index* indexAt(int position) const { return recordAt(indexes_, position); }
    Entity* entityAt(int position) { return recordAt(entities_, position); }
    Attribute* attributeAt(int position) { return recordAt(attributes_, position); }
    Relationship* relationshipAt(int position) { return recordAt(relationships_, position); }
    Index* indexAt(int position) { return recordAt(indexes_, position); }

    // ---- entities ----------------------------------------------------------------------
    // Creates the entity and, when it entered the store, its primary-key index
    // "IPK_" + physical name (cut to 30 characters), flags 0x11. Null only when the record
    // could not be made; test entity_store_full for a full store.
    Entity* createEntity(std::int16_t id, std::string_view logical_name,
                         std::string_view physical_name, std::int16_t x, std::int16_t y,
                         std::string_view description);
    // Destroys the entity's indexes and columns and removes it. Relationships are not
    // touched: call detachRelationships first. An entity that a full store refused is only
    // freed. (The same holds for the other destroy operations: a record left outside its
    // store lives until its creator destroys it, or until clearModel.)
    void destroyEntity(Entity* entity);
    const Entity* findEntity(std::int16_t id) const;
    Entity* findEntity(std::int16_t id) {
        return mutableRecord(std::as_const(*this).findEntity(id));
    }
    int entityPosition(const Entity* entity) const;
    int entityPositionById(std::int16_t id) const;
    int entityExists(std::int16_t id) const;
    // 1 same logical name, 2 same physical name (another entity than `except`), else 0.
    int duplicateEntityName(std::string_view logical_name, std::string_view physical_name,
                            const Entity* except) const;
    void sortEntitiesByPhysicalName();
    void setLogicalName(Entity* entity, std::string_view text);
    void setDescription(Entity* entity, std::string_view text);
    void setPhysicalName(Entity* entity, std::string_view text); // renames the key index
    void setPosition(Entity* entity, std::int16_t x, std::int16_t y);

    // ---- columns of an entity -------------------------------------------------------------
    // 1, or 0 at 200 columns, for an attribute the repository does not hold and for an
    // entity that is not in the store.
    int addEntityAttribute(Entity* entity, std::int16_t attribute_id, std::uint16_t flags,
                           std::int16_t relationship_id, std::int16_t parent_attribute_id);
    int removeEntityAttributeAt(Entity* entity, int position);
    int setEntityAttributeFlagsAt(Entity* entity, int position, std::uint16_t flags);
    // Swaps two columns of the same block (both keys or both non-keys); a swap of keys
    // reorders the key index. 1, or 0 for positions outside the list or across the blocks.
    int swapEntityAttributes(Entity* entity, int first, int second);
    const EntityAttribute* findEntityAttribute(const Entity* entity,
                                               std::int16_t attribute_id) const;
    EntityAttribute* findEntityAttribute(Entity* entity, std::int16_t attribute_id) {
        return mutableRecord(std::as_const(*this).findEntityAttribute(entity, attribute_id));
    }
    static std::int16_t keyCount(const Entity* entity) { return entity->key_count; }
    void rebuildPrimaryKey(Entity* entity);
    static int addReference(EntityAttribute* column, std::int16_t relationship_id,
                            std::int16_t parent_attribute_id);
    void setAttributeId(EntityAttribute* column, std::int16_t attribute_id);

    // ---- the attribute repository -------------------------------------------------------
    Attribute* createAttribute(const NewAttribute& made);
    // Callers check that it is not in use; a column that still uses it is left with a null
    // `attribute` (or the next attribute of the same identifier), never a stale pointer.
    void destroyAttribute(Attribute* attribute);
    void updateAttribute(Attribute* attribute, std::string_view logical_name,
                         std::string_view physical_name, const AttributeType& type,
                         std::string_view description);
    void setDataType(Attribute* attribute, const AttributeType& type);
    const Attribute* findAttribute(std::int16_t id) const;
    Attribute* findAttribute(std::int16_t id) {
        return mutableRecord(std::as_const(*this).findAttribute(id));
    }
    int attributePosition(const Attribute* attribute) const;
    int attributeExists(std::int16_t id) const;
    // 1 when another attribute has the same logical name (case ignored), else 0.
    int duplicateAttributeName(std::string_view logical_name, std::string_view physical_name,
                               const Attribute* except) const;
    const char* parentLogicalName(const Attribute* attribute) const;  // null for a root
    const char* parentPhysicalName(const Attribute* attribute) const; // null for a root
    void sortAttributesByPhysicalName();
    // Data type text of a type id with length and decimals. A type the catalogue does not
    // hold gives "UNKNOWN", the text of the catalogue's own type for unknown types (length
    // and decimals stay in the attribute, so saving keeps them).
    std::string buildDataTypeText(const AttributeType& type) const;

    // ---- repository rules ---------------------------------------------------------------
    static std::int16_t familyRoot(const Attribute* attribute);
    static std::int16_t familyRootOfColumn(const EntityAttribute* column);
    std::int16_t deriveAttribute(const Attribute* attribute); // new id, or 0
    // Number of entities using the attribute; with `text`, their physical names, at most
    // `max` characters (", " between names, ",..." when the rest does not fit).
    int tablesUsing(const Attribute* attribute, std::string* text, int max) const;
    int hasDerivedAttributes(const Attribute* attribute) const;
    int countUsedAttributes() const;

    // ---- relationships and key migration ------------------------------------------------
    // Creates the relationship and migrates the parent's key into the child unless
    // no_migration is 1. A full store or a failed migration (also a parent or child that is
    // not in the model) sets relationship_store_full; the caller then destroys the
    // relationship.
    Relationship* createRelationship(const NewRelationship& made);
    void destroyRelationship(Relationship* relationship); // call removeMigratedAttributes first
    void setRelationshipOptions(Relationship* relationship, std::int32_t nulls_allowed,
                                std::int16_t on_delete, std::string_view name,
                                std::string_view description);
    void setRelationshipPosition(Relationship* relationship, std::int16_t x, std::int16_t y);
    const Relationship* findRelationship(std::int16_t id) const;
    Relationship* findRelationship(std::int16_t id) {
        return mutableRecord(std::as_const(*this).findRelationship(id));
    }
    int relationshipPosition(const Relationship* relationship) const;
    int relationshipExists(std::int16_t id) const;

    int migrateKeys(Entity* child, const Relationship* relationship);
    int migrateKeyAttribute(Entity* child, const Relationship* relationship,
                            std::int16_t attribute_id);
    int removeMigratedAttribute(Entity* child, const Relationship* relationship,
                                std::int16_t parent_attribute_id);
    // Undoes the migration of the parent's current key; when the parent is missing (damaged
    // input), of every parent attribute the child's references of this relationship name.
    int removeMigratedAttributes(Entity* child, const Relationship* relationship);
    // The first reference of the child to (relationship, old) names `new_attribute_id`.
    int replaceParentAttribute(Entity* child, const Relationship* relationship,
                               std::int16_t old_attribute_id, std::int16_t new_attribute_id);
    // "Change rolename": the column at `position` of `entity` takes `new_attribute_id`;
    // keys, child references and secondary indexes follow. Nothing changes when the
    // repository has no attribute `new_attribute_id` or the position is invalid.
    void replaceColumnAttribute(Entity* entity, int position, std::int16_t new_attribute_id);
    // Removes every relationship the entity takes part in, with the migrated columns.
    // `before_destroy` is called with each relationship just before it is destroyed, so
    // the diagram can drop its line object.
    void detachRelationships(Entity* entity,
                             const std::function<void(const Relationship&)>& before_destroy = {});
    // "Delete relationship": the migrated columns go, then the relationship.
    void deleteRelationship(Relationship* relationship);
    void applyNullsOption(const Relationship* relationship);
    // The column lists below write each name through `format` (the SQL script quotes names
    // that are not plain identifiers); without one, names come out as they are.
    using NameFormat = std::function<std::string(std::string_view)>;
    static std::string formatName(const NameFormat& format, std::string_view name) {
        return format ? format(name) : std::string(name);
    }
    // "A,B": the key columns in order.
    std::string keyList(const Entity* entity, const NameFormat& format = {}) const;
    // For each key column of the parent, the child's first column migrated from it through
    // the relationship, separated by ","; a key column without one adds nothing.
    std::string foreignKeyList(const Entity* child, const Relationship* relationship,
                               const NameFormat& format = {}) const;
    // The same columns, one place per key column of the parent (null where none migrated).
    std::vector<const EntityAttribute*> foreignKeyColumns(const Entity* child,
                                                          const Relationship* relationship) const;
    // False when a relationship from parent to child would close a cycle, for parent = child
    // and when either entity is not in the model.
    bool relationshipAllowed(std::int16_t parent_id, std::int16_t child_id) const;

    // ---- indexes ------------------------------------------------------------------------
    Index* createIndex(std::int16_t id, std::string_view name, std::int16_t entity_id,
                       std::uint16_t flags);
    void destroyIndex(Index* index);
    static int addIndexColumn(Index* index, std::int16_t attribute_id, std::int16_t descending);
    void setIndexName(Index* index, std::string_view text);
    static void setIndexFlags(Index* index, std::uint16_t flags) { index->flags = flags; }
    const Index* findIndex(std::int16_t id) const;
    Index* findIndex(std::int16_t id) { return mutableRecord(std::as_const(*this).findIndex(id)); }
    int indexPosition(const Index* index) const;
    int duplicateIndexName(std::string_view name, const Index* except) const;
    // "COL1 ASC, COL2 DESC"
    std::string indexColumnList(const Index* index, const NameFormat& format = {}) const;
    // "CREATE [UNIQUE ]INDEX name ON table (columns)<terminator>\r\n"
    std::string createIndexStatement(const Index* index, std::string_view terminator,
                                     const NameFormat& format = {}) const;
    std::vector<const Index*> indexesOf(const Entity* entity) const;
    std::vector<Index*> indexesOf(const Entity* entity);
    // Sets next_index_id back to `counter`, then moves it past each of `ids` and every index
    // of the store by the rule of creation. The model file reader uses it so that the
    // primary-key indexes it makes and replaces by the file's own spend no identifiers.
    void resetIndexCounter(std::int16_t counter, const std::vector<std::int16_t>& ids = {});
    int countIndexesWithColumns() const;

    // ---- stamp and add-in texts ---------------------------------------------------------
    // Texts empty, position (10, 10), created = now, the server from the default server
    // reader (none: DB_SPECIAL); a value that is not one of the six server codes (0,
    // negative, not a number) gives DB_SPECIAL.
    void resetStamp();
    void touchModified();
    // The texts cut to their lengths (and trailing blanks of the four texts dropped).
    void setStampTexts(const Stamp& texts);
    void setProject(std::string_view text);
    void setVersion(std::string_view text);
    void setAuthor(std::string_view text);
    void setCompany(std::string_view text);
    void setStampPosition(std::int16_t x, std::int16_t y);
    void clearAddInTexts();
    void setBeginText(std::string_view text);
    void setEndText(std::string_view text);

private:
    // The records belong to the model, which may change what its const look-ups found.
    template <class T> static T* mutableRecord(const T* record) { return const_cast<T*>(record); }
    template <class T>
    static T* recordAt(const std::vector<std::unique_ptr<T>>& store, int position) {
        return position >= 0 && position < static_cast<int>(store.size()) ? store[position].get()
                                                                          : nullptr;
    }
    bool inStore(const Entity* entity) const { return entityPosition(entity) >= 0; }
    std::vector<Relationship*> relationshipsOfParent(std::int16_t entity_id) const;
    void carryKeyToChildren(const Entity* entity, std::int16_t attribute_id);
    void withdrawKeyFromChildren(const Entity* entity, std::int16_t attribute_id);
    void indexColumn(Entity* entity, EntityAttribute* column);
    // Drops the column from the look-up; the entity that had it, or null when it was not there.
    Entity* unindexColumn(EntityAttribute* column);
    void refreshColumnsOf(std::int16_t attribute_id);
    void destroySecondaryIndexesWith(const Entity* entity, std::int16_t attribute_id);

    struct Lookup; // identifier -> position tables that keep look-ups constant-time
    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<std::unique_ptr<Attribute>> attributes_;
    std::vector<std::unique_ptr<Relationship>> relationships_;
    std::vector<std::unique_ptr<Index>> indexes_;
    std::unique_ptr<Lookup> lookup_;
    DefaultServerReader default_server_reader_;
};

} // namespace zdm
