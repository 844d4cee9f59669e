// The dialect table of the SQL script generator.
#include "zdm/sql_dialect.h"

#include "zdm/datatypes.h"
#include "zdm/text.h"

namespace zdm::generators {

namespace {

// clang-format off
constexpr SqlDialect DIALECTS[] = {
    //  server      terminator  NULL      WD               ALTER   key in  keys   indexes ON DEL  quotes
    {DB_SQLBASE, ";",       "",       " WITH DEFAULT", "",     false,  true,  true,   true,  '"', '"'},
    {DB_MSSQL,   "\r\ngo",  " NULL",  "",              " ADD", false,  true,  true,   false, '[', ']'},
    {DB_ORACLE,  ";",       " NULL",  "",              " ADD", false,  true,  true,   false, '"', '"'},
    {DB_SYBASE,  "\r\ngo",  " NULL",  "",              " ADD", false,  true,  true,   false, '[', ']'},
    {DB_MYSQL,   ";",       " NULL",  "",              " ADD", true,   false, false,  false, '`', '`'},
};
constexpr SqlDialect GENERAL =
    {0,          ";",       "",       "",              " ADD", false,  true,  true,   false, '"', '"'};
// clang-format on

} // namespace

const SqlDialect& sqlDialect(std::int32_t server) {
    for (const SqlDialect& dialect : DIALECTS)
        if (dialect.server == server) return dialect;
    return GENERAL;
}

std::string sqlName(const SqlDialect& dialect, std::string_view name) {
    if (isValidName(name)) return std::string(name);
    std::string text(1, dialect.quote_open);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            text += '_';
            continue;
        }
        if (c == dialect.quote_close) text += c;
        text += c;
    }
    text += dialect.quote_close;
    return text;
}

} // namespace zdm::generators
