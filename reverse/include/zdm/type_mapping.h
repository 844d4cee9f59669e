// Column types of a script made fit for the model's server: user types replaced by their base
// types, and types the catalogue does not offer mapped to the nearest type the server has.
#pragma once

#include "zdm/datatypes.h"

#include "zdm/schema_tree.h"
#include "zdm/type_conversion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zdm {

class ReverseLog;

// Every column whose type names a user type of the script (sp_addtype, CREATE TYPE, CREATE
// DOMAIN) gets the user type's base type text, so that the model keeps a type every reader
// of its file knows.
void useUserTypeBases(SchemaNode* root);

// Column types made the model server's while a script is parsed: each user type as it is
// declared, then each column's type as it is read. A type the catalogue does not offer for
// `db_server` becomes the nearest type of that server where one is known (NVARCHAR2(20) on
// Oracle is VARCHAR2(20), BOOLEAN on SQL Server BIT, ...); each mapping, and each type that
// stays unknown, is logged once.
class ColumnTypes {
public:
    ColumnTypes(std::uint32_t db_server, ReverseLog& log);
    ~ColumnTypes();
    ColumnTypes(const ColumnTypes&) = delete;
    ColumnTypes& operator=(const ColumnTypes&) = delete;

    void addUserType(const std::string& name, const std::string& base);
    // The type text the model is to keep for a column declared with `text`.
    const std::string& map(const std::string& text);
    // How many of the columns mapped lose something by it (see narrowingLoss).
    int narrowedColumns() const { return narrowed_; }

private:
    class Mapper;
    std::unique_ptr<Mapper> mapper_;
    std::unordered_map<std::string, std::string> user_types_;
    int narrowed_ = 0;
};

// Every column type of the tree made the server's, as those of a script are while it is read.
void mapColumnTypes(SchemaNode* root, std::uint32_t db_server, ReverseLog& log);

// What a column of the type `from_text` loses as a column of `to_text` on the server ("the
// time zone, fractions of a second"); empty when nothing is lost. SQLite keeps a date or time
// as the text it is given, so there no fraction of a second is lost.
std::string narrowingLoss(std::string_view from_text, std::string_view to_text,
                          std::int32_t server = DB_SPECIAL);

} // namespace zdm
