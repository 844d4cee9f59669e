// Resolution of a sorted schema tree: checks keys and indexes against the tables and
// columns that exist and decides which columns become the same repository attribute.
#pragma once

#include "zdm/schema_tree.h"

#include <string>

namespace zdm {

class ReverseLog;

// What the semantic log entries show for a foreign key that has no name.
inline constexpr const char* kUnnamedKey = "(unnamed)";
// The name of a key or index as the log entries show it: its own, or kUnnamedKey.
const std::string& loggedKeyName(const SchemaNode* key);

// Foreign-key links, attribute families and numbers, key and index classification.
// Semantic errors go to `log` when it is open. Nothing happens on a root without children.
// FoldCase matches names that differ only in letter case (REFERENCES X_USER for a table
// x_user, PRIMARY KEY (ID) for a column id) when no name matches exactly, as the servers
// that fold names do; the reference then takes the table's or column's spelling.
enum class NameMatching { Exact, FoldCase };
void resolveSchema(SchemaNode* root, ReverseLog& log, NameMatching matching = NameMatching::Exact);

// The semantic log entries, with "\n" line ends.
std::string fkNoSourceTableEntry(const std::string& key, const std::string& table);
std::string fkNoPrimaryKeyEntry(const std::string& key, const std::string& table);
std::string fkNoPrimaryKeyColumnEntry(const std::string& key, int position,
                                      const std::string& table);
// The same, with the referenced columns the script names ("b, c"), when it names them.
std::string fkNoPrimaryKeyColumnEntry(const std::string& key, int position,
                                      const std::string& table, const std::string& named);
// A foreign key whose named referenced columns are not the parent's primary key.
std::string fkNotTheKeyEntry(const std::string& key, const std::string& named,
                             const std::string& table, const std::string& primary);
// A foreign key naming a unique key of a parent without a primary key: it becomes the key.
std::string uniqueKeyBecomesPrimaryEntry(const std::string& key, const std::string& named,
                                         const std::string& table);
std::string fkNoTargetColumnEntry(const std::string& key, const std::string& column,
                                  const std::string& table);
std::string indexNoColumnEntry(const std::string& key, const std::string& column,
                               const std::string& table);
std::string primaryKeyNoColumnEntry(const std::string& column, const std::string& table);

} // namespace zdm
