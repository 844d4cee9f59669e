// The nearest type a server has for a type text: one table, shared by reverse engineering
// (the types of a script or a catalogue made the model server's), retargeting a model to
// another server and the script of a server for types it does not offer.
#pragma once

#include "zdm/datatypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace zdm {

// A type text such as NUMBER(10,2) taken apart: the name before the last "(", the numbers
// after it and after the last ",", and how many there are (the catalogue's form).
struct TypeTextParts {
    std::string_view name;
    std::string_view length_text; // the text of the first number, "MAX" for instance
    std::int16_t length = 0;
    std::int16_t decimals = 0;
    std::int16_t form = 0;
};
TypeTextParts splitTypeText(std::string_view type);

// MariaDB gives every integer column a display width, the one of its kind when the column
// was declared without (INT(11), TINYINT(4), INT(10) UNSIGNED): the type without it then, as
// the width is no size of the column. `name` and `width` as in INT(11), `is_unsigned` for a
// type declared UNSIGNED; any other type or width stays.
bool isDefaultIntegerWidth(std::string_view name, std::string_view width, bool is_unsigned);

// How a type text came to its result.
enum class TypeMatch {
    Offered, // the server offers it: the text as it is
    Mapped,  // the nearest type of the server
    Known,   // the catalogue knows it, though not for the server: the text as it is
    Unknown, // the catalogue does not know it: the text as it is
};

struct ConvertedType {
    std::string text;
    TypeMatch match = TypeMatch::Offered;
};

class TypeConverter {
public:
    explicit TypeConverter(std::int32_t server);
    // NVARCHAR2(20) on Oracle is VARCHAR2(20), BOOLEAN on SQL Server BIT, ... PostgreSQL,
    // SQLite and MariaDB / MySQL 8 take for any type they do not offer the nearest of theirs
    // by its kind (text, number, date, binary), so that their scripts run.
    ConvertedType convert(const std::string& text) const;
    std::int32_t server() const { return server_; }

private:
    bool offered(std::string_view name, std::int16_t form) const;
    bool known(std::string_view name, std::int16_t form) const;
    ConvertedType byKind(const TypeTextParts& parts) const;
    ConvertedType renamed(std::string_view name, const std::string& text,
                          const TypeTextParts& parts) const;

    DataTypeCatalogue catalogue_;
    std::int32_t server_;
    std::size_t column_;
    std::set<std::string> offered_;
};

} // namespace zdm
