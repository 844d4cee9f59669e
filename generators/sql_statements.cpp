// The statements of the SQL script.
#include "zdm/sql_statements.h"

#include <algorithm>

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

} // namespace

SqlStatements::SqlStatements(const Model& model)
    : SqlStatements(model, sqlDialect(model.stamp.db_server)) {}

SqlStatements::SqlStatements(const Model& model, const SqlDialect& dialect)
    : model_(model), dialect_(dialect), terminator_(dialect.terminator),
      quote_([this](std::string_view text) { return name(text); }) {}

int SqlStatements::keyCount(const Entity& entity) {
    return std::clamp<int>(entity.key_count, 0, entity.attribute_count());
}

std::string SqlStatements::columnDefinition(const EntityAttribute& column) const {
    std::string text = name(column.physicalName()) + " ";
    text += column.dataTypeText() ? column.dataTypeText() : "";
    text += (column.flags & NN) ? " NOT NULL" : dialect_.null_text;
    if (column.flags & WD) text += dialect_.with_default;
    return text;
}

std::string SqlStatements::createTable(const Entity& entity) const {
    if (entity.attribute_count() == 0) return {};
    std::string text = "CREATE TABLE " + name(entity.physical_name) + " (\r\n";
    for (int c = 0; c < entity.attribute_count(); ++c) {
        text += "   " + columnDefinition(*entity.attributeAt(c));
        if (c + 1 < entity.attribute_count())
            text += ",\r\n";
        else if (dialect_.key_in_create_table && keyCount(entity) > 0)
            text += ",\r\n PRIMARY KEY (" + model_.keyList(&entity, quote_) + ")\r\n";
        else
            text += "\r\n";
    }
    return text + ")" + terminator_ + "\r\n\r\n";
}

bool SqlStatements::hasKeyStatements(const Entity& entity) const {
    return dialect_.key_statements && entity.attribute_count() > 0 && keyCount(entity) > 0;
}

std::string SqlStatements::addPrimaryKey(const Entity& entity) const {
    return "ALTER TABLE " + name(entity.physical_name) + dialect_.alter_word + " PRIMARY KEY (" +
           model_.keyList(&entity, quote_) + ")" + terminator_ + "\r\n\r\n";
}

std::string SqlStatements::createIndex(const Index& index) const {
    // An index without columns or without its table would give a broken statement.
    if (!model_.findEntity(index.entity_id) || index.column_count <= 0) return {};
    return model_.createIndexStatement(&index, terminator_, quote_);
}

std::string SqlStatements::foreignKey(const Relationship& relationship) const {
    const Entity* parent = model_.findEntity(relationship.parent_id);
    const Entity* child = model_.findEntity(relationship.child_id);
    if (!parent || !child || keyCount(*parent) == 0) return {};
    std::string text = "ALTER TABLE " + name(child->physical_name) + dialect_.alter_word +
                       " FOREIGN KEY " + name(relationship.name) + " (" +
                       model_.foreignKeyList(child, &relationship, quote_) + ")\r\n   REFERENCES " +
                       name(parent->physical_name);
    if (dialect_.on_delete) text += std::string(" ON DELETE ") + deleteRule(relationship);
    return text + terminator_ + "\r\n";
}

} // namespace zdm::generators
