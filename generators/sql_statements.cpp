// The statements of the SQL script.
#include "zdm/sql_statements.h"

#include "zdm/text.h"
#include "zdm/text_case.h"

#include <algorithm>
#include <vector>

namespace zdm::generators {

namespace {

const char* deleteRule(const Relationship& relationship) {
    switch (relationship.on_delete) {
    case SetNull:
        return "SET NULL";
    case Cascade:
        return "CASCADE";
    default:
        return "RESTRICT";
    }
}

bool isLongType(const DataType& type) {
    const std::string& n = type.name;
    return n.find("TEXT") != std::string::npos || n.find("BLOB") != std::string::npos ||
           n == "JSON";
}

// The length of a long text or binary column of a key where the server keys none in full.
constexpr int KEYED_LENGTH = 255;

} // namespace

const char* SqlStatements::keyedLongType(const EntityAttribute& column) const {
    if (dialect_.index_key_bytes == 0 || !column.attribute) return nullptr;
    if (!(column.flags & PK) && column.reference_count == 0) return nullptr;
    const DataType* type = model_.catalogue.findDataType(column.attribute->data_type_id);
    if (!type || !isLongType(*type)) return nullptr;
    return type->name.find("BLOB") != std::string::npos ? "VARBINARY (255)" : "VARCHAR (255)";
}

int SqlStatements::keyBytes(const Entity& entity) const {
    int bytes = 0;
    for (int k = 0; k < keyCount(entity); ++k) {
        const std::string type = columnType(*entity.attributeAt(k));
        const TypeTextParts parts = splitTypeText(type);
        std::string name = upperAscii(parts.name);
        trimRight(name); // the script writes a blank before the sizes
        if (parts.form == 1 && (name == "VARCHAR" || name == "CHAR"))
            bytes += 4 * parts.length;
        else if (parts.form == 1 && (name == "VARBINARY" || name == "BINARY"))
            bytes += parts.length;
        else
            bytes += 8;
    }
    return bytes;
}

bool SqlStatements::setNullRefused(const Relationship& relationship) const {
    if (relationship.on_delete != SetNull || !dialect_.set_null_needs_nullable) return false;
    const Entity* child = model_.findEntity(relationship.child_id);
    for (const EntityAttribute* column : model_.foreignKeyColumns(child, &relationship))
        if (column && (column->flags & NN)) return true;
    return false;
}

// SET NULL where the server can keep it; RESTRICT, which a delete meets all the same when a
// column of the key cannot be NULL, where it cannot.
const char* SqlStatements::deleteRuleText(const Relationship& relationship) const {
    return setNullRefused(relationship) ? "RESTRICT" : deleteRule(relationship);
}

SqlStatements::SqlStatements(const Model& model)
    : SqlStatements(model, sqlDialect(model.stamp.db_server)) {}

SqlStatements::SqlStatements(const Model& model, const SqlDialect& dialect)
    : model_(model), dialect_(dialect), terminator_(dialect.terminator),
      quote_([this](std::string_view text) { return name(text); }) {
    if (dialect_.quote_mixed_case) findCaseTwins();
    if (dialect_.schema_index_names) chooseIndexNames();
    if (dialect_.indexes_first) chooseTableIndexNames();
    if (dialect_.foreign_keys == ForeignKeys::AlterConstraint) chooseConstraintNames();
    if (dialect_.name_limit > 0) chooseShortNames();
    if (dialect_.server & TODAYS_SERVERS)
        converter_ = std::make_shared<TypeConverter>(dialect_.server);
}

// Every name the script writes, in model order: a name beyond the limit takes its shortened
// form, or where that is another name of the model (letter case aside) the next attempt's.
void SqlStatements::chooseShortNames() {
    std::vector<std::string> names;
    for (int e = 0; e < model_.entityCount(); ++e) {
        const Entity& entity = *model_.entityAt(e);
        names.push_back(entity.physical_name);
        for (int c = 0; c < entity.attribute_count(); ++c)
            if (const char* n = entity.attributeAt(c)->physicalName()) names.emplace_back(n);
    }
    for (int i = 0; i < model_.indexCount(); ++i)
        names.push_back(indexName(*model_.indexAt(i)));
    for (int r = 0; r < model_.relationshipCount(); ++r)
        names.push_back(foreignKeyName(*model_.relationshipAt(r)));
    const std::size_t limit = static_cast<std::size_t>(dialect_.name_limit);
    std::unordered_set<std::string> taken;
    for (const std::string& n : names)
        if (n.size() <= limit) taken.insert(upperAscii(n));
    for (const std::string& n : names) {
        if (n.size() <= limit || short_names_.count(n)) continue;
        std::string chosen = shortenedName(dialect_, n);
        for (int attempt = 1; taken.count(upperAscii(chosen)); ++attempt)
            chosen = shortenedName(dialect_, n, attempt);
        taken.insert(upperAscii(chosen));
        short_names_.emplace(n, chosen);
    }
}

// The tables come first, then the keys' indexes (made with the tables), then the others, each
// in store order; a name taken before gets its table's name and, if need be, a number.
void SqlStatements::chooseIndexNames() {
    std::unordered_map<std::string, int> taken;
    for (int e = 0; e < model_.entityCount(); ++e)
        ++taken[upperAscii(model_.entityAt(e)->physical_name)];
    const auto choose = [&](const Index& index) {
        const Entity* entity = model_.findEntity(index.entity_id);
        std::string chosen = index.name;
        if (taken.count(upperAscii(chosen)) && entity)
            chosen = entity->physical_name + "_" + index.name;
        for (int n = 2; taken.count(upperAscii(chosen)); ++n)
            chosen = index.name + "_" + std::to_string(n);
        ++taken[upperAscii(chosen)];
        if (chosen != index.name) index_names_[&index] = chosen;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < model_.indexCount(); ++i) {
            const Index& index = *model_.indexAt(i);
            if (((index.flags & INDEX_PRIMARY) != 0) == (pass == 0)) choose(index);
        }
}

// Table names among themselves, and the column names of each table.
void SqlStatements::findCaseTwins() {
    const auto twins = [&](const std::vector<std::string>& names) {
        std::unordered_map<std::string, std::vector<std::string>> by_folded;
        for (const std::string& n : names) {
            auto& same = by_folded[upperAscii(n)];
            if (std::find(same.begin(), same.end(), n) == same.end()) same.push_back(n);
        }
        for (const auto& [key, same] : by_folded)
            if (same.size() > 1) case_twins_.insert(same.begin(), same.end());
    };
    std::vector<std::string> tables;
    for (int e = 0; e < model_.entityCount(); ++e) {
        const Entity& entity = *model_.entityAt(e);
        tables.push_back(entity.physical_name);
        std::vector<std::string> columns;
        for (int c = 0; c < entity.attribute_count(); ++c)
            if (const char* n = entity.attributeAt(c)->physicalName()) columns.push_back(n);
        twins(columns);
    }
    twins(tables);
}

// Where index names are the table's, an index whose name another index of its table has
// (letter case aside) gets a number; the key's index is the server's own.
void SqlStatements::chooseTableIndexNames() {
    std::unordered_map<std::int16_t, std::unordered_set<std::string>> taken;
    for (int i = 0; i < model_.indexCount(); ++i) {
        const Index& index = *model_.indexAt(i);
        if (index.flags & INDEX_PRIMARY) continue;
        auto& names = taken[index.entity_id];
        std::string chosen = index.name;
        for (int n = 2; names.count(upperAscii(chosen)); ++n)
            chosen = index.name + "_" + std::to_string(n);
        names.insert(upperAscii(chosen));
        if (chosen != index.name) index_names_[&index] = chosen;
    }
}

// Foreign key names that the server keeps once (per table on PostgreSQL, per database on
// MariaDB): a name used before gets a number. Where the indexes come first, a foreign key
// takes over an index of its name on its columns, so the index names are taken too.
void SqlStatements::chooseConstraintNames() {
    std::unordered_map<std::string, int> taken;
    if (dialect_.indexes_first)
        for (int i = 0; i < model_.indexCount(); ++i)
            if (!(model_.indexAt(i)->flags & INDEX_PRIMARY))
                ++taken[upperAscii(indexName(*model_.indexAt(i)))];
    for (int r = 0; r < model_.relationshipCount(); ++r) {
        const Relationship& relationship = *model_.relationshipAt(r);
        if (relationship.name.empty()) continue;
        std::string chosen = relationship.name;
        for (int n = 2; taken.count(upperAscii(chosen)); ++n)
            chosen = relationship.name + "_" + std::to_string(n);
        ++taken[upperAscii(chosen)];
        if (chosen != relationship.name) constraint_names_[&relationship] = chosen;
    }
}

const std::string& SqlStatements::foreignKeyName(const Relationship& relationship) const {
    const auto found = constraint_names_.find(&relationship);
    return found == constraint_names_.end() ? relationship.name : found->second;
}

const std::string& SqlStatements::indexName(const Index& index) const {
    const auto found = index_names_.find(&index);
    return found == index_names_.end() ? index.name : found->second;
}

int SqlStatements::keyCount(const Entity& entity) {
    return std::clamp<int>(entity.key_count, 0, entity.attribute_count());
}

std::string SqlStatements::columnType(const EntityAttribute& column) const {
    const std::string written = column.dataTypeText() ? column.dataTypeText() : "";
    if (!converter_ || !column.attribute) return written;
    const DataType* type = model_.catalogue.findDataType(column.attribute->data_type_id);
    // A serial number is the key's own: a column migrated from it holds plain integers.
    if (type && column.reference_count > 0 && (type->name == "SERIAL" || type->name == "BIGSERIAL"))
        return type->name == "SERIAL" ? "INTEGER" : "BIGINT";
    if (const char* keyed = keyedLongType(column)) return keyed;
    if (type && (type->server_mask & dialect_.server)) return written;
    // A type the server does not offer (or none the catalogue knows): the nearest it has.
    std::string text = type ? type->name : written;
    if (type && type->form == 1) text += "(" + std::to_string(column.length()) + ")";
    if (type && type->form == 2)
        text +=
            "(" + std::to_string(column.length()) + "," + std::to_string(column.decimals()) + ")";
    const std::string nearest = converter_->convert(text).text;
    // Written as the model writes type texts: a blank before the sizes.
    const std::size_t open = nearest.find('(');
    return open == std::string::npos ? nearest
                                     : nearest.substr(0, open) + " " + nearest.substr(open);
}

std::string SqlStatements::columnDefinition(const EntityAttribute& column, bool nullable) const {
    std::string text = name(column.physicalName()) + " ";
    text += columnType(column);
    // Today's servers refuse NULL on a column of the key: it is NOT NULL there, whatever the
    // column says.
    const bool key = (column.flags & PK) && (dialect_.server & TODAYS_SERVERS);
    text += !nullable && ((column.flags & NN) || key) ? " NOT NULL" : dialect_.null_text;
    if (!nullable && (column.flags & WD)) text += dialect_.with_default;
    return text;
}

std::string SqlStatements::createTable(const Entity& entity) const {
    if (entity.attribute_count() == 0) return {};
    std::string text = "CREATE TABLE " + name(entity.physical_name) + " (\r\n";
    text += dialect_.named_key ? tableBody(entity) : columnsWithKey(entity);
    return text + ")" + dialect_.table_options + terminator_ + "\r\n\r\n";
}

// The columns, and for MySQL the key after them.
std::string SqlStatements::columnsWithKey(const Entity& entity) const {
    std::string text;
    for (int c = 0; c < entity.attribute_count(); ++c) {
        text += "   " + columnDefinition(*entity.attributeAt(c));
        if (c + 1 < entity.attribute_count())
            text += ",\r\n";
        else if (dialect_.key_in_create_table && keyCount(entity) > 0)
            text += ",\r\n PRIMARY KEY (" + model_.keyList(&entity, quote_) + ")\r\n";
        else
            text += "\r\n";
    }
    return text;
}

// The columns, the key as a constraint named after the primary-key index and, where the
// dialect keeps them in the table, the table's foreign keys.
std::string SqlStatements::tableBody(const Entity& entity) const {
    std::vector<std::string> lines;
    for (int c = 0; c < entity.attribute_count(); ++c)
        lines.push_back("   " + columnDefinition(*entity.attributeAt(c)));
    if (keyCount(entity) > 0)
        lines.push_back("   " +
                        constraintName(entity.primary_key ? indexName(*entity.primary_key) : "") +
                        "PRIMARY KEY (" + model_.keyList(&entity, quote_) + ")");
    if (dialect_.foreign_keys == ForeignKeys::InCreateTable)
        for (int r = 0; r < model_.relationshipCount(); ++r) {
            const Relationship& relationship = *model_.relationshipAt(r);
            if (relationship.child_id != entity.id) continue;
            const std::string clause = foreignKeyClause(relationship);
            if (!clause.empty()) lines.push_back("   " + clause);
        }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() ? ",\r\n" : "\r\n");
    return text;
}

std::string SqlStatements::constraintName(const std::string& constraint) const {
    return constraint.empty() ? std::string() : "CONSTRAINT " + name(constraint) + " ";
}

bool SqlStatements::hasKeyStatements(const Entity& entity) const {
    return dialect_.key_statements && entity.attribute_count() > 0 && keyCount(entity) > 0;
}

std::string SqlStatements::addPrimaryKey(const Entity& entity) const {
    const std::string constraint =
        dialect_.named_key
            ? constraintName(entity.primary_key ? indexName(*entity.primary_key) : "")
            : std::string();
    return "ALTER TABLE " + name(entity.physical_name) + dialect_.alter_word + " " + constraint +
           "PRIMARY KEY (" + model_.keyList(&entity, quote_) + ")" + terminator_ + "\r\n\r\n";
}

std::string SqlStatements::createIndex(const Index& index) const {
    // An index without columns or without its table would give a broken statement.
    const Entity* entity = model_.findEntity(index.entity_id);
    if (!entity || index.column_count <= 0) return {};
    if (dialect_.index_key_bytes == 0 && !dialect_.schema_index_names)
        return model_.createIndexStatement(&index, terminator_, quote_);
    std::string columns;
    const int count = std::min<int>(index.column_count, MAX_INDEX_COLUMNS);
    for (int i = 0; i < count; ++i) {
        if (i > 0) columns += ", ";
        if (const Attribute* attribute = model_.findAttribute(index.column_attribute[i]))
            columns += name(attribute->physical_name) + keyPrefix(*entity, *attribute, count);
        columns += index.column_descending[i] ? " DESC" : " ASC";
    }
    return std::string("CREATE ") + ((index.flags & INDEX_UNIQUE) ? "UNIQUE " : "") + "INDEX " +
           name(indexName(index)) + " ON " + name(entity->physical_name) + " (" + columns + ")" +
           terminator_ + "\r\n";
}

// The server indexes a long text or binary column only by a prefix, and the whole key within
// its limit: each column of `count` gets its share, counted in four-byte characters.
// A column of a key written with a length of its own has that length.
std::string SqlStatements::keyPrefix(const Entity& entity, const Attribute& attribute,
                                     int count) const {
    const DataType* type = model_.catalogue.findDataType(attribute.data_type_id);
    if (!type || dialect_.index_key_bytes == 0) return {};
    const int share = std::max(1, dialect_.index_key_bytes / 4 / count);
    const std::string& n = type->name;
    const EntityAttribute* column = model_.findEntityAttribute(&entity, attribute.id);
    const bool keyed = column && keyedLongType(*column);
    const bool long_type = isLongType(*type) && !keyed;
    const bool long_characters =
        (keyed && KEYED_LENGTH > share) ||
        (type->form == 1 && (n == "VARCHAR" || n == "CHAR") && attribute.length > share);
    return long_type || long_characters ? "(" + std::to_string(share) + ")" : std::string();
}

std::string SqlStatements::foreignKey(const Relationship& relationship) const {
    const Entity* parent = model_.findEntity(relationship.parent_id);
    const Entity* child = model_.findEntity(relationship.child_id);
    if (!parent || !child || keyCount(*parent) == 0) return {};
    if (dialect_.foreign_keys == ForeignKeys::InCreateTable) return {};
    if (dialect_.foreign_keys == ForeignKeys::AlterConstraint) {
        const std::string clause = foreignKeyClause(relationship);
        if (clause.empty()) return {};
        return "ALTER TABLE " + name(child->physical_name) + dialect_.alter_word + " " + clause +
               terminator_ + "\r\n";
    }
    std::string text = "ALTER TABLE " + name(child->physical_name) + dialect_.alter_word +
                       " FOREIGN KEY " + name(relationship.name) + " (" +
                       model_.foreignKeyList(child, &relationship, quote_) + ")\r\n   REFERENCES " +
                       name(parent->physical_name);
    if (dialect_.on_delete) text += std::string(" ON DELETE ") + deleteRule(relationship);
    return text + terminator_ + "\r\n";
}

bool SqlStatements::writesForeignKey(const Relationship& relationship) const {
    if (dialect_.foreign_keys == ForeignKeys::None) return false;
    const Entity* parent = model_.findEntity(relationship.parent_id);
    const Entity* child = model_.findEntity(relationship.child_id);
    if (!parent || !child || keyCount(*parent) == 0) return false;
    if (dialect_.foreign_keys == ForeignKeys::AlterNamed) return true;
    for (const EntityAttribute* column : model_.foreignKeyColumns(child, &relationship))
        if (!column) return false;
    return true;
}

std::string SqlStatements::foreignKeyClause(const Relationship& relationship) const {
    const Entity* parent = model_.findEntity(relationship.parent_id);
    const Entity* child = model_.findEntity(relationship.child_id);
    if (!parent || !child || keyCount(*parent) == 0) return {};
    std::string list;
    for (const EntityAttribute* column : model_.foreignKeyColumns(child, &relationship)) {
        if (!column) return {};
        list += (list.empty() ? "" : ",") + name(column->physicalName());
    }
    return constraintName(foreignKeyName(relationship)) + "FOREIGN KEY (" + list +
           ")\r\n      REFERENCES " + name(parent->physical_name) + " (" +
           model_.keyList(parent, quote_) + ") ON DELETE " + deleteRuleText(relationship);
}

} // namespace zdm::generators
