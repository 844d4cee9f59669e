// The dialect table of the SQL script generator.
#include "zdm/sql_dialect.h"

#include "reserved_words.h"
#include "zdm/datatypes.h"
#include "zdm/text.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace zdm::generators {

namespace {

using FK = ForeignKeys;

// clang-format off
constexpr SqlDialect DIALECTS[] = {
    //  server         terminator NULL     WD               ALTER   key in keys   indexes ON DEL quotes
    //  foreign keys          named  parents mixed  limit  table options      reserved words  SET NULL needs NULL, indexes first, key bytes, schema index names
    {DB_SQLBASE,    ";",      "",      " WITH DEFAULT", "",     false, true,  true,   true,  '"', '"',
     FK::AlterNamed,      false, false,  false, 0,     "",                reserved::SQLBASE, false, false, 0, false},
    {DB_MSSQL,      "\r\ngo", " NULL", "",              " ADD", false, true,  true,   false, '[', ']',
     FK::AlterNamed,      false, false,  false, 0,     "",                reserved::TRANSACT_SQL, false, false, 0, false},
    {DB_ORACLE,     ";",      " NULL", "",              " ADD", false, true,  true,   false, '"', '"',
     FK::AlterNamed,      false, false,  false, 0,     "",                reserved::ORACLE, false, false, 0, false},
    {DB_SYBASE,     "\r\ngo", " NULL", "",              " ADD", false, true,  true,   false, '[', ']',
     FK::AlterNamed,      false, false,  false, 0,     "",                reserved::TRANSACT_SQL, false, false, 0, false},
    {DB_MYSQL,      ";",      " NULL", "",              " ADD", true,  false, false,  false, '`', '`',
     FK::None,            false, false,  false, 0,     "",                reserved::MYSQL, false, false, 0, false},
    {DB_POSTGRESQL, ";",      " NULL", "",              " ADD", true,  false, true,   true,  '"', '"',
     FK::AlterConstraint, true,  false,  true,  63,    "",                reserved::POSTGRESQL, false, false, 0, true},
    {DB_SQLITE,     ";",      " NULL", "",              " ADD", true,  false, true,   true,  '"', '"',
     FK::InCreateTable,   true,  true,   false, 0,     "",                reserved::SQLITE, false, false, 0, true},
    {DB_MARIADB,    ";",      " NULL", "",              " ADD", true,  false, true,   true,  '`', '`',
     FK::AlterConstraint, true,  false,  false, 64,    " ENGINE=InnoDB",  reserved::MYSQL, true, true, 3072, false},
};
// Server 0 has no row in DIALECTS: this one stands apart and answers for a server number that the
// table does not list. Its flags put the key in an ALTER TABLE statement of its own.
constexpr SqlDialect GENERAL =
    {0,             ";",      "",      "",              " ADD", false, true,  true,   false, '"', '"',
     FK::AlterNamed,      false, false,  false, 0,     "",                reserved::GENERAL, false, false, 0, false};
// clang-format on

using WordSet = std::unordered_set<std::string_view>;

// The words are views into the list, not copies, so the list has to outlive the set. For "ADD ALL"
// the first turn stores ADD and leaves ALL; the second finds no blank, stores the rest and ends
// the loop.
WordSet wordsOf(std::string_view list) {
    WordSet words;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        words.insert(list.substr(0, blank));
        list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
    }
    return words;
}

// The sets are built once, on the first call, and found by the address of the list, not by its
// text. MySQL and MariaDB name the same list and so share one set.
const WordSet& reservedWordsOf(const SqlDialect& dialect) {
    static const auto sets = [] {
        std::unordered_map<const char*, WordSet> by_list;
        for (const SqlDialect& d : DIALECTS)
            by_list.emplace(d.reserved, wordsOf(d.reserved));
        // GENERAL is not in DIALECTS; without this entry the lookup below would throw for it, as
        // at() does for a list that has no set.
        by_list.emplace(GENERAL.reserved, wordsOf(GENERAL.reserved));
        return by_list;
    }();
    return sets.at(dialect.reserved);
}

// Looks at ASCII letters alone: Order_1 is mixed, ORDER_1 is not. PostgreSQL folds an unquoted
// name to lower case, so such a name keeps its spelling there only in quotes.
bool mixedCase(std::string_view name) {
    bool upper = false, lower = false;
    for (const char c : name) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    return upper && lower;
}

} // namespace

// The head of the name and ten decimal digits of a hash of all of it (digits, so that the
// letter case of the name stays what it was); a later attempt hashes the attempt's number
// after the name.
std::string shortenedName(const SqlDialect& dialect, std::string_view name, int attempt) {
    const std::size_t limit = static_cast<std::size_t>(dialect.name_limit);
    // A limit of 0 means none. Sizes count bytes, and a name that just fits stays whole.
    if (dialect.name_limit <= 0 || name.size() <= limit) return std::string(name);
    std::uint32_t hash = 2166136261u;
    // Xor, then multiply, in 32 bits that wrap around, as FNV-1a does. The cast gives bytes above
    // 0x7F the same hash whether char is signed or not.
    const auto add = [&hash](std::string_view text) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    };
    add(name);
    if (attempt > 0) add("#" + std::to_string(attempt));
    // Room for the underscore, ten digits and the closing null; the largest hash, 4294967295, has
    // just ten digits.
    char tail[12];
    std::snprintf(tail, sizeof tail, "_%010u", static_cast<unsigned>(hash));
    // The tail takes 11 bytes: a limit of 63 leaves 52 for the head. A limit below 11 would wrap
    // around in this subtraction.
    return std::string(name.substr(0, limit - 11)) + tail;
}

const SqlDialect& sqlDialect(std::int32_t server) {
    for (const SqlDialect& dialect : DIALECTS)
        if (dialect.server == server) return dialect;
    return GENERAL;
}

bool isReservedWord(const SqlDialect& dialect, std::string_view name) {
    // No reserved word is longer; the name in upper case needs no string of its own.
    constexpr std::size_t longest = 40;
    // This check also keeps the loop below within the array.
    if (name.size() > longest) return false;
    char upper[longest];
    for (std::size_t i = 0; i < name.size(); ++i)
        upper[i] =
            name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    // The array has no closing null, so the view needs the length.
    return reservedWordsOf(dialect).count(std::string_view(upper, name.size())) > 0;
}

std::string sqlName(const SqlDialect& dialect, std::string_view name, bool quote) {
    // Owns the shortened text that the view `name` points to from then on, so it has to live until
    // the return.
    std::string kept;
    if (dialect.name_limit > 0 && name.size() > static_cast<std::size_t>(dialect.name_limit)) {
        kept = shortenedName(dialect, name);
        name = kept;
    }
    // Judged on the shortened name, since that is the one written. One failed condition is enough
    // to put it in quotes.
    if (!quote && isValidName(name) && !isReservedWord(dialect, name) &&
        !(dialect.quote_mixed_case && mixedCase(name)))
        return std::string(name);
    std::string text(1, dialect.quote_open);
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative, pass for control characters
        // and turn into underscores.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            text += '_';
            continue;
        }
        // A closing quote inside the name is doubled so that it does not end the name: a]b becomes
        // [a]]b] for SQL Server. An opening bracket needs no doubling.
        if (c == dialect.quote_close) text += c;
        text += c;
    }
    text += dialect.quote_close;
    return text;
}

} // namespace zdm::generators
