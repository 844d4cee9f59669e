// What a column loses when its type becomes the nearest type of the model's server.
#include "zdm/type_mapping.h"

#include "zdm/text_case.h"

#include <string>

namespace zdm {
namespace {

bool nameIs(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (equalsNoCase(name, n)) return true;
    return false;
}

bool holdsTimeZone(std::string_view text, std::string_view name) {
    // The phrase is searched in the whole type text, in upper case because find() minds case, so
    // it is found wherever the precision stands, as in "timestamp(3) with time zone".
    std::string upper = upperAscii(text);
    return (upper.find("WITH TIME ZONE") != std::string::npos ||
            upper.find("WITH LOCAL TIME ZONE") != std::string::npos) ||
           nameIs(name, {"TIMESTAMPTZ", "TIMETZ", "DATETIMEOFFSET"});
}

// Digits of a second a type keeps: its precision where it takes one, the servers' default
// where it is left out, 0 for the types that keep whole seconds.
int fractionDigits(const TypeTextParts& t) {
    // Only the first word counts, since nameIs() compares whole names; without a blank, find()
    // gives npos and substr() keeps the full name.
    std::string_view name = t.name.substr(0, t.name.find(' '));
    if (nameIs(name, {"TIMESTAMP", "TIMESTAMPTZ", "DATETIMEOFFSET", "DATETIME2"}))
        return t.form > 0 ? t.length : nameIs(name, {"DATETIME2", "DATETIMEOFFSET"}) ? 7 : 6;
    if (nameIs(name, {"DATETIME", "TIME", "TIMETZ"})) return t.form > 0 ? t.length : 0;
    return 0;
}

bool isDateOrTime(std::string_view name) {
    return nameIs(name.substr(0, name.find(' ')),
                  {"DATE", "TIME", "TIMETZ", "DATETIME", "DATETIME2", "SMALLDATETIME", "TIMESTAMP",
                   "TIMESTAMPTZ", "DATETIMEOFFSET"});
}

bool isLongText(const TypeTextParts& t) {
    return nameIs(t.name, {"CLOB", "NCLOB", "TEXT", "NTEXT", "LONGTEXT", "MEDIUMTEXT", "LONG",
                           "LONG VARCHAR", "LONG NVARCHAR", "CITEXT"}) ||
           (t.length_text == "MAX" && nameIs(t.name, {"VARCHAR", "NVARCHAR"}));
}

bool isLongBinary(const TypeTextParts& t) {
    return nameIs(t.name, {"BLOB", "BYTEA", "LONGBLOB", "MEDIUMBLOB", "IMAGE", "LONG BINARY"}) ||
           (t.length_text == "MAX" && nameIs(t.name, {"VARBINARY"}));
}

bool isSizedText(std::string_view name) {
    return nameIs(name, {"CHAR", "VARCHAR", "VARCHAR2", "NCHAR", "NVARCHAR", "NVARCHAR2",
                         "CHARACTER", "CHARACTER VARYING", "LONG VAR"});
}

void add(std::string& losses, std::string_view loss) {
    if (!losses.empty()) losses += ", ";
    losses += loss;
}

} // namespace

// Splits both type texts and runs tests that do not depend on each other, each adding one phrase,
// so several losses read like "the time zone, fractions of a second". An empty result means that
// no loss was found, and TypeMapper::note() relies on that to decide whether the type narrows.
std::string narrowingLoss(std::string_view from_text, std::string_view to_text,
                          std::int32_t server) {
    TypeTextParts from = splitTypeText(from_text), to = splitTypeText(to_text);
    std::string losses;
    if (holdsTimeZone(from_text, from.name) && !holdsTimeZone(to_text, to.name))
        add(losses, "the time zone");
    // DATETIME2 without a precision counts as 7 digits, so turning it into DATETIME(3) is a loss
    // (3 < 7), while DATETIME(3) into DATETIME2 is none.
    if (server != DB_SQLITE && isDateOrTime(from.name) && isDateOrTime(to.name) &&
        fractionDigits(to) < fractionDigits(from))
        add(losses, "fractions of a second");
    // A target without a length, or with MAX, gives no number to report as the limit.
    bool sized_to = to.form > 0 && to.length_text != "MAX" && to.length > 0;
    // Long text loses against any sized target, sized text only against a shorter one:
    // VARCHAR(4000) to VARCHAR(2000) reports "text beyond 2000 characters", the other way round
    // nothing.
    if ((isLongText(from) ||
         (isSizedText(from.name) && from.form > 0 && from.length_text != "MAX")) &&
        isSizedText(to.name) && sized_to && (isLongText(from) || to.length < from.length))
        add(losses, "text beyond " + std::to_string(to.length) + " characters");
    if (isLongBinary(from) && nameIs(to.name, {"LONG RAW"})) add(losses, "data beyond 2 GB");
    if (isLongBinary(from) && sized_to && nameIs(to.name, {"VARBINARY", "RAW", "BINARY"}))
        add(losses, "data beyond " + std::to_string(to.length) + " bytes");
    if (from.name.ends_with("[]") && !to.name.ends_with("[]")) add(losses, "the array");
    // A change between ENUM and SET is no loss here, as both carry a list of values.
    if (nameIs(from.name, {"ENUM", "SET"}) && !nameIs(to.name, {"ENUM", "SET"}))
        add(losses, "the list of values");
    return losses;
}

} // namespace zdm
