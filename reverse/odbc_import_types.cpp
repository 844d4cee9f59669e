// Type texts of imported columns and the progress line of an import.
#include "zdm/odbc_import.h"

#include <algorithm>
#include <cstdio>

namespace zdm {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A size worth writing: digits only and not zero (drivers give 0 for a type declared
// without a size).
bool isSize(std::string_view text) {
    return allDigits(text) && text.find_first_not_of('0') != std::string_view::npos;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

void trimRight(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

// Server-internal names some drivers report (PostgreSQL) and the standard names the data type
// catalogue knows them by.
struct TypeAlias {
    const char* driver_name;
    const char* name;
};
constexpr TypeAlias TYPE_ALIASES[] = {
    {"INT2", "SMALLINT"},           {"INT4", "INTEGER"}, {"INT8", "BIGINT"}, {"FLOAT4", "REAL"},
    {"FLOAT8", "DOUBLE PRECISION"}, {"BPCHAR", "CHAR"},
};

// A type name that carries its own sizes ("VARCHAR(40)", "NUMERIC (10, 2)"): the name with
// the blanks before and inside the parentheses taken out. Empty when the name has no sizes.
std::string withOwnSizes(const std::string& text) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos) return {};
    std::size_t digit = open + 1;
    while (digit < text.size() && text[digit] == ' ')
        ++digit;
    if (digit >= text.size() || text[digit] < '0' || text[digit] > '9') return {};
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos) return {};
    std::string result = text.substr(0, open);
    trimRight(result);
    for (std::size_t i = open; i <= close; ++i)
        if (text[i] != ' ') result += text[i];
    return result + text.substr(close + 1);
}

} // namespace

std::string odbcTypeText(std::string_view type_name, std::string_view length,
                         std::string_view scale) {
    std::string text = upper(type_name);
    // An identity column's type is the type without the word.
    if (const std::size_t identity = text.find(" IDENTITY"); identity != std::string::npos)
        text.erase(identity, 9);
    if (const std::size_t empty = text.find("()"); empty != std::string::npos) text.erase(empty, 2);
    trimRight(text);
    for (const TypeAlias& alias : TYPE_ALIASES)
        if (text == alias.driver_name) text = alias.name;

    // Drivers that give the declared text keep its sizes, and their length and scale columns
    // then do not hold them.
    if (std::string own = withOwnSizes(text); !own.empty()) return own;

    const bool character = (contains(text, "CHAR") || contains(text, "BINARY") ||
                            contains(text, "BLOB") || contains(text, "RAW")) &&
                           !contains(text, "LONG");
    const bool decimal = contains(text, "DEC") || text == "NUMBER" || text == "NUMERIC";
    // A size the driver does not give (or gives as zero, negative or odd text) is left out.
    if (character && isSize(length))
        text += "(" + std::string(length) + ")";
    else if (!character && decimal && isSize(length))
        text +=
            "(" + std::string(length) + "," + (allDigits(scale) ? std::string(scale) : "0") + ")";
    return text;
}

std::string odbcProgressText(int completed, const char* table) {
    char text[120];
    std::snprintf(text, sizeof text, "%d entities completed. Processing: %.60s", completed,
                  table ? table : "");
    return text;
}

} // namespace zdm
