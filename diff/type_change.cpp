// Comparing the types of a column before and after.
#include "type_change.h"

#include "zdm/text.h"

#include <string>
#include <string_view>

namespace zdm::diff {

namespace {

// Names of SQL that name the same type.
struct Synonym {
    const char* name;
    const char* standing_for;
};
constexpr Synonym SYNONYMS[] = {
    {"INT", "INTEGER"},
    {"DEC", "DECIMAL"},
    {"NUMERIC", "DECIMAL"},
    {"CHARACTER", "CHAR"},
    {"CHARACTERVARYING", "VARCHAR"},
    {"CHARVARYING", "VARCHAR"},
};

// The type text as the server reads it: upper case, without blanks, a synonym as the name it
// stands for ("VARCHAR (20)", "varchar(20)" and "CHARACTER VARYING (20)" are one type).
std::string normalised(const char* text) {
    std::string result;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == ' ') continue;
        result += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    const std::size_t end = result.find('(');
    const std::string name = result.substr(0, end);
    for (const Synonym& synonym : SYNONYMS)
        if (name == synonym.name)
            return synonym.standing_for + (end == std::string::npos ? "" : result.substr(end));
    return result;
}

// Changes of the type name that keep every value (sizes are compared apart).
struct Widening {
    const char* from;
    const char* to;
};
constexpr Widening WIDENINGS[] = {
    {"TINYINT", "SMALLINT"}, {"TINYINT", "INTEGER"},  {"TINYINT", "INT"},
    {"TINYINT", "BIGINT"},   {"SMALLINT", "INTEGER"}, {"SMALLINT", "INT"},
    {"SMALLINT", "BIGINT"},  {"INTEGER", "BIGINT"},   {"INT", "BIGINT"},
    {"INT", "INTEGER"},      {"INTEGER", "INT"},      {"REAL", "DOUBLE PRECISION"},
    {"VARCHAR", "TEXT"},     {"CHAR", "TEXT"},
};

bool widens(std::string_view from, std::string_view to) {
    for (const Widening& w : WIDENINGS)
        if (equalsIgnoreCase(from, w.from) && equalsIgnoreCase(to, w.to)) return true;
    return false;
}

bool sizesFit(const DataType& type, const Attribute& before, const Attribute& after) {
    if (type.form == 0) return true;
    if (after.length < before.length) return false;
    if (type.form == 1) return true;
    return after.decimals >= before.decimals &&
           after.length - after.decimals >= before.length - before.decimals;
}

} // namespace

TypeChange typeChange(const Model& old_model, const EntityAttribute& before, const Model& new_model,
                      const EntityAttribute& after) {
    if (normalised(before.dataTypeText()) == normalised(after.dataTypeText()))
        return TypeChange::None;
    if (!before.attribute || !after.attribute) return TypeChange::Narrower;
    const DataType* was = old_model.catalogue.findDataType(before.attribute->data_type_id);
    const DataType* is = new_model.catalogue.findDataType(after.attribute->data_type_id);
    if (!was || !is) return TypeChange::Narrower;
    if (equalsIgnoreCase(was->name, is->name) && was->form == is->form)
        return sizesFit(*is, *before.attribute, *after.attribute) ? TypeChange::Wider
                                                                  : TypeChange::Narrower;
    // Another type: only where it takes every value and its size is not set (TEXT) or
    // follows the old one's form.
    if (widens(was->name, is->name) && (is->form == 0 || is->form == was->form) &&
        (is->form == 0 || sizesFit(*is, *before.attribute, *after.attribute)))
        return TypeChange::Wider;
    return TypeChange::Narrower;
}

} // namespace zdm::diff
