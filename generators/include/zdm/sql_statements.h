// The statements of the SQL script, each as the script writes it: CR LF line ends, the names
// quoted and every statement ended in the dialect's way. The script generator writes them
// in its order; the ALTER script of a comparison writes new tables, keys, foreign keys and
// indexes with the same texts.
#pragma once

#include "zdm/model.h"
#include "zdm/sql_dialect.h"
#include "zdm/type_conversion.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zdm::generators {

class SqlStatements {
public:
    // The dialect of the model's server, or of another server's.
    explicit SqlStatements(const Model& model);
    SqlStatements(const Model& model, const SqlDialect& dialect);

    const Model& model() const { return model_; }
    const SqlDialect& dialect() const { return dialect_; }
    const std::string& terminator() const { return terminator_; }
    const Model::NameFormat& nameFormat() const { return quote_; }
    // Where the server folds unquoted names to lower case, names that only letter case tells
    // apart (ORDERS and orders) are quoted, so that each keeps its own.
    // A name beyond the server's limit is shortened so that it stays apart from every other
    // name of the model (chooseShortNames).
    std::string name(std::string_view text) const {
        const bool twin = case_twins_.count(std::string(text)) > 0;
        if (!short_names_.empty()) {
            const auto found = short_names_.find(std::string(text));
            if (found != short_names_.end()) return sqlName(dialect_, found->second, twin);
        }
        return sqlName(dialect_, text, twin);
    }
    std::string name(const char* text) const { return name(std::string_view(text ? text : "")); }

    // The column's type as the script writes it: its type text, or for PostgreSQL, SQLite and
    // MariaDB / MySQL 8, where the server does not offer the type, the nearest one it has.
    std::string columnType(const EntityAttribute& column) const;
    // "NAME TYPE NOT NULL", as a line of CREATE TABLE has it (without the leading blanks);
    // `nullable`: as the column is added to rows that hold no value for it, NULL and without
    // its default whatever it has.
    std::string columnDefinition(const EntityAttribute& column, bool nullable = false) const;
    // "CREATE TABLE ... )<terminator>\r\n\r\n"; empty for an entity without columns. Where
    // the dialect names the key, it is "CONSTRAINT <primary-key index> PRIMARY KEY (...)",
    // and a dialect that keeps foreign keys in the table lists the entity's there.
    std::string createTable(const Entity& entity) const;
    // Whether the script gives the entity a primary-key index and ALTER TABLE ... PRIMARY KEY.
    bool hasKeyStatements(const Entity& entity) const;
    // "ALTER TABLE T ADD PRIMARY KEY (A,B)<terminator>\r\n\r\n"; where the dialect names the
    // key, "ALTER TABLE T ADD CONSTRAINT <primary-key index> PRIMARY KEY (A,B)...".
    std::string addPrimaryKey(const Entity& entity) const;
    // The CREATE INDEX statement; empty for an index without columns or without its table.
    std::string createIndex(const Index& index) const;
    // "ALTER TABLE C ADD FOREIGN KEY N (A)\r\n   REFERENCES P<terminator>\r\n", or for a
    // dialect of named constraints "ALTER TABLE C ADD <foreignKeyClause><terminator>\r\n";
    // empty when the script writes none (a parent without key, a table that is missing, a
    // dialect whose foreign keys stand in CREATE TABLE).
    std::string foreignKey(const Relationship& relationship) const;
    // Whether the script writes the relationship's foreign key, as a statement of its own or
    // in its table's CREATE TABLE.
    bool writesForeignKey(const Relationship& relationship) const;
    // "CONSTRAINT N FOREIGN KEY (A)\r\n      REFERENCES P (K) ON DELETE rule"; empty when
    // the relationship cannot give a whole foreign key (not every key column migrated).
    std::string foreignKeyClause(const Relationship& relationship) const;

    // MariaDB / MySQL 8 keys no long text or binary column in full and keeps no foreign key
    // on one: a column of the key or of a foreign key of such a type (TEXT, BLOB, JSON, ...)
    // is written "VARCHAR (255)" or "VARBINARY (255)" there; null for any other column.
    const char* keyedLongType(const EntityAttribute& column) const;

    // The bytes the server's index of the entity's key takes, as far as the script's types
    // tell (four a character, eight for a number or date); compared with the dialect's
    // index_key_bytes.
    int keyBytes(const Entity& entity) const;

    // Whether the server refuses the relationship's ON DELETE SET NULL (a column of the foreign
    // key is NOT NULL): the foreign key is written with RESTRICT instead.
    bool setNullRefused(const Relationship& relationship) const;

    // The name the script gives the index: its own, or where index names are the schema's
    // and another index or key of the script has it already (letter case aside), the name
    // joined to its table's, made unique.
    const std::string& indexName(const Index& index) const;
    // The name the script gives the foreign key: its own, or one with a number where another
    // foreign key has it already and the server keeps such names once.
    const std::string& foreignKeyName(const Relationship& relationship) const;

    // The key columns in use: key_count kept within the column list.
    static int keyCount(const Entity& entity);

private:
    std::string columnsWithKey(const Entity& entity) const;
    std::string tableBody(const Entity& entity) const;
    std::string constraintName(const std::string& constraint) const;
    const char* deleteRuleText(const Relationship& relationship) const;
    std::string keyPrefix(const Entity& entity, const Attribute& attribute, int count) const;
    void chooseIndexNames();
    void chooseTableIndexNames();
    void chooseConstraintNames();
    void chooseShortNames();
    void findCaseTwins();

    const Model& model_;
    const SqlDialect& dialect_;
    const std::string terminator_;
    const Model::NameFormat quote_;
    std::unordered_map<const Index*, std::string> index_names_; // where they differ
    std::unordered_map<const Relationship*, std::string> constraint_names_;
    std::unordered_set<std::string> case_twins_; // names another differs from only in case
    std::unordered_map<std::string, std::string> short_names_; // names beyond the limit
    std::shared_ptr<const TypeConverter> converter_;           // today's servers only
};

} // namespace zdm::generators
