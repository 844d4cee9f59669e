// The nearest type of a server for a type text.
#include "zdm/type_conversion.h"

#include "zdm/text_case.h"

#include <array>
#include <limits>
#include <unordered_map>

namespace zdm {
namespace {

// Decimal digits from the start, stopping at the first non-digit; kept within 16 bits.
std::int16_t leadingNumber(std::string_view s) {
    // The value is at most 32767 when another digit is appended, so it reaches 327679 at the most
    // and the int cannot overflow before the check below. "65535" yields 32767, while an empty
    // text or one such as "MAX" yields 0.
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int16_t>::max())
            return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(value);
}

// The servers in the order of the targets below: SQLBase, SQL Server, Oracle, Sybase, MySQL,
// PostgreSQL, SQLite, MariaDB / MySQL 8 and every other code ("SPECIAL - all data types").
constexpr std::size_t kServers = 9;
// The position found here indexes Mapping::targets, so the codes below and the columns of the
// tables must change together. A code has to match exactly; one that equals none of the eight gets
// 8, the last column. renamed() and byKind() also rely on PostgreSQL, SQLite and MariaDB standing
// at 5, 6 and 7.
std::size_t serverColumn(std::uint32_t server) {
    constexpr std::uint32_t columns[kServers - 1] = {
        DB_SQLBASE, DB_MSSQL, DB_ORACLE, DB_SYBASE, DB_MYSQL, DB_POSTGRESQL, DB_SQLITE, DB_MARIADB};
    for (std::size_t i = 0; i < kServers - 1; ++i)
        if (columns[i] == server) return i;
    return kServers - 1;
}

// A source type and its nearest type on each server. "%" stands for the source's length (or
// `length` when it has none); a target "=NAME" is the name with the source's sizes; an empty
// target keeps the type as it is on that server.
struct Mapping {
    std::string_view source;
    std::array<std::string_view, kServers> targets;
    // Used when the target holds "%" and the source text gives no length above 0. Rows whose
    // targets have no "%" can leave it at 0.
    int length = 0;
};

using Targets = std::array<std::string_view, kServers>;

// SQLBase, SQL Server, Oracle, Sybase, MySQL, PostgreSQL, SQLite, MariaDB, all types.
constexpr Targets kLongText = {"LONG VARCHAR", "TEXT", "VARCHAR2(4000)", "LONG VAR", "LONGTEXT",
                               "TEXT",         "TEXT", "LONGTEXT",       "TEXT"};
constexpr Targets kLongNationalText = {"LONG VARCHAR", "NTEXT",    "VARCHAR2(4000)",
                                       "LONG VAR",     "LONGTEXT", "TEXT",
                                       "TEXT",         "LONGTEXT", "NTEXT"};
// The two empty entries, PostgreSQL and MariaDB, leave JSON to the later steps of convert() under
// its own name. JSONB has a row of its own because on MariaDB its name has to change to JSON.
constexpr Targets kJson = {
    "LONG VARCHAR", "TEXT", "VARCHAR2(4000)", "LONG VAR", "LONGTEXT", "", "TEXT", "", "TEXT"};
constexpr Targets kLongBinary = {"LONG VARCHAR", "IMAGE", "LONG RAW", "LONG BINARY", "LONGBLOB",
                                 "BYTEA",        "BLOB",  "LONGBLOB", "LONGBLOB"};
constexpr Targets kShortText = {"VARCHAR(%)", "VARCHAR(%)", "VARCHAR2(%)",
                                "VARCHAR(%)", "VARCHAR(%)", "VARCHAR(%)",
                                "VARCHAR(%)", "VARCHAR(%)", "VARCHAR(%)"};
constexpr Targets kNationalText = {"VARCHAR(%)", "NVARCHAR(%)", "VARCHAR2(%)",
                                   "VARCHAR(%)", "VARCHAR(%)",  "VARCHAR(%)",
                                   "VARCHAR(%)", "VARCHAR(%)",  "NVARCHAR(%)"};
constexpr Targets kDateTime = {"DATETIME",  "DATETIME", "DATE",     "DATETIME", "DATETIME",
                               "TIMESTAMP", "DATETIME", "DATETIME", "DATETIME"};
constexpr Targets kZonedTimestamp = {"TIMESTAMP", "DATETIME",  "DATE",
                                     "TIMESTAMP", "TIMESTAMP", "TIMESTAMPTZ",
                                     "DATETIME",  "TIMESTAMP", "TIMESTAMP"};
constexpr Targets kTime = {"TIME", "DATETIME", "DATE", "TIME", "TIME",
                           "TIME", "DATETIME", "TIME", "TIME"};
constexpr Targets kInteger = {"INTEGER", "INTEGER", "INTEGER", "INTEGER", "INT",
                              "INTEGER", "INTEGER", "INT",     "INTEGER"};
constexpr Targets kBigInteger = {"BIGINT", "BIGINT", "BIGINT", "BIGINT", "BIGINT",
                                 "BIGINT", "BIGINT", "BIGINT", "BIGINT"};
constexpr Targets kSmallInteger = {"SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT",
                                   "SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT"};
constexpr Targets kDouble = {"DOUBLE PRECISION",
                             "DOUBLE PRECISION",
                             "DOUBLE PRECISION",
                             "DOUBLE",
                             "DOUBLE PRECISION",
                             "DOUBLE PRECISION",
                             "REAL",
                             "DOUBLE PRECISION",
                             "DOUBLE PRECISION"};
constexpr Targets kReal = {"REAL", "REAL", "REAL", "REAL", "REAL", "REAL", "REAL", "REAL", "REAL"};
constexpr Targets kBoolean = {"SMALLINT", "BIT",     "NUMBER(1,0)", "SMALLINT", "TINYINT(1)",
                              "BOOLEAN",  "BOOLEAN", "TINYINT(1)",  "BIT"};
constexpr Targets kUuid = {"CHAR(36)", "UNIQUEIDENTIFIER", "RAW(16)",
                           "CHAR(36)", "CHAR(36)",         "",
                           "CHAR(36)", "CHAR(36)",         "UNIQUEIDENTIFIER"};

// findMapping() looks a row up by its whole source, so the order of the rows has no effect. A
// second row with the same source would be ignored, since the first one stays in the index.
const Mapping kMappings[] = {
    {"NVARCHAR2", kNationalText, 255},
    {"NCHAR VARYING", kNationalText, 255},
    {"CHARACTER VARYING", kShortText, 255},
    {"CHAR VARYING", kShortText, 255},
    {"VARCHAR2",
     {"VARCHAR(%)", "VARCHAR(%)", "", "VARCHAR(%)", "VARCHAR(%)", "VARCHAR(%)", "VARCHAR(%)",
      "VARCHAR(%)", ""},
     255},
    {"CLOB", kLongText},
    {"TEXT", kLongText},
    {"TINYTEXT", kLongText},
    {"MEDIUMTEXT", kLongText},
    {"LONGTEXT", kLongText},
    {"CITEXT", kLongText},
    {"TSVECTOR", kLongText},
    {"JSON", kJson},
    {"JSONB",
     {"LONG VARCHAR", "TEXT", "VARCHAR2(4000)", "LONG VAR", "LONGTEXT", "", "TEXT", "JSON",
      "TEXT"}},
    {"ARRAY", kLongText}, // every type written with []
    {"VARCHAR(MAX)", kLongText},
    {"NCLOB", kLongNationalText},
    {"NTEXT", kLongNationalText},
    {"XML", kLongNationalText},
    {"XMLTYPE", kLongNationalText},
    {"NVARCHAR(MAX)", kLongNationalText},
    {"BYTEA", kLongBinary},
    {"BLOB", kLongBinary},
    {"TINYBLOB", kLongBinary},
    {"MEDIUMBLOB", kLongBinary},
    {"LONGBLOB", kLongBinary},
    {"IMAGE", kLongBinary},
    {"VARBINARY(MAX)", kLongBinary},
    {"GEOGRAPHY", kLongBinary},
    {"GEOMETRY", kLongBinary},
    {"HIERARCHYID", kLongBinary},
    {"SQL_VARIANT", kLongBinary},
    {"ENUM", kShortText, 255},
    {"SET", kShortText, 255},
    {"INET", kShortText, 45},
    {"CIDR",
     {"VARCHAR(%)", "VARCHAR(%)", "VARCHAR2(%)", "VARCHAR(%)", "VARCHAR(%)", "INET", "VARCHAR(%)",
      "VARCHAR(%)", "VARCHAR(%)"},
     45},
    {"MACADDR", kShortText, 17},
    {"INTERVAL", kShortText, 30},
    {"SYSNAME",
     {"VARCHAR(128)", "NVARCHAR(128)", "VARCHAR2(128)", "VARCHAR(128)", "VARCHAR(128)",
      "VARCHAR(128)", "VARCHAR(128)", "VARCHAR(128)", "NVARCHAR(128)"}},
    {"UUID", kUuid},
    {"UNIQUEIDENTIFIER",
     {"CHAR(36)", "", "RAW(16)", "CHAR(36)", "CHAR(36)", "UUID", "CHAR(36)", "CHAR(36)", ""}},
    {"BOOLEAN", kBoolean},
    {"BOOL", kBoolean},
    {"BIT",
     {"SMALLINT", "", "NUMBER(1,0)", "SMALLINT", "TINYINT(1)", "BOOLEAN", "BOOLEAN", "TINYINT(1)",
      ""}},
    {"SERIAL", kInteger},
    {"SERIAL4", kInteger},
    {"INT4", kInteger},
    {"INTEGER", {"", "", "", "", "INT", "", "", "INT", ""}},
    {"INT", {"INTEGER", "", "", "INTEGER", "", "INTEGER", "INTEGER", "", ""}},
    {"MEDIUMINT", kInteger},
    {"BIGSERIAL", kBigInteger},
    {"SERIAL8", kBigInteger},
    {"INT8", kBigInteger},
    {"BIGINT UNSIGNED", kBigInteger},
    {"SMALLSERIAL", kSmallInteger},
    {"INT2", kSmallInteger},
    {"TINYINT", {"SMALLINT", "", "SMALLINT", "SMALLINT", "", "SMALLINT", "SMALLINT", "", ""}},
    {"YEAR",
     {"SMALLINT", "SMALLINT", "NUMBER(4,0)", "SMALLINT", "", "SMALLINT", "SMALLINT", "", ""}},
    {"FLOAT8", kDouble},
    {"DOUBLE", kDouble},
    {"BINARY_DOUBLE", kDouble},
    {"FLOAT4", kReal},
    {"BINARY_FLOAT", kReal},
    {"DATETIME2", kDateTime},
    {"DATETIMEOFFSET", kDateTime},
    {"SMALLDATETIME", kDateTime},
    {"DATETIME", {"", "", "DATE", "", "", "TIMESTAMP", "", "", ""}},
    {"DATE", {"", "DATETIME", "", "", "", "", "", "", ""}},
    {"TIMESTAMPTZ", kZonedTimestamp},
    {"TIMESTAMP WITH TIME ZONE", kZonedTimestamp},
    {"TIMESTAMP WITH LOCAL TIME ZONE", kZonedTimestamp},
    {"TIMESTAMP", {"", "", "DATE", "", "", "", "DATETIME", "", ""}},
    {"TIME", kTime},
    {"TIMETZ", kTime},
    {"TIME WITH TIME ZONE", kTime},
    {"MONEY",
     {"DECIMAL(19,4)", "", "NUMBER(19,4)", "", "DECIMAL(19,4)", "", "DECIMAL(19,4)",
      "DECIMAL(19,4)", ""}},
    {"SMALLMONEY",
     {"DECIMAL(10,4)", "", "NUMBER(10,4)", "", "DECIMAL(10,4)", "NUMERIC(10,4)", "DECIMAL(10,4)",
      "DECIMAL(10,4)", ""}},
    {"CHARACTER", {"", "", "", "", "", "=CHAR", "=CHAR", "=CHAR", ""}},
    {"NCHAR", {"", "", "", "", "", "=CHAR", "=CHAR", "=CHAR", ""}},
    {"NVARCHAR", {"", "", "", "", "", "=VARCHAR", "=VARCHAR", "=VARCHAR", ""}},
    {"DECIMAL", {"", "", "", "", "", "=NUMERIC", "", "", ""}},
    {"DEC", {"", "", "", "", "", "=NUMERIC", "=DECIMAL", "=DECIMAL", ""}},
    {"NUMBER", {"", "", "", "", "", "=NUMERIC", "=NUMERIC", "=DECIMAL", ""}},
};

// The index is built from kMappings on the first call and then reused. Its keys and pointers refer
// to the static table, so a returned row stays valid and is not the caller's to free. Letter case
// counts here, unlike in offered(), which folds it through key(). Null means that there is no row.
const Mapping* findMapping(std::string_view name) {
    static const auto by_name = [] {
        std::unordered_map<std::string_view, const Mapping*> m;
        for (const Mapping& mapping : kMappings)
            m.emplace(mapping.source, &mapping);
        return m;
    }();
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
}

// The form is the number of sizes, so VARCHAR and VARCHAR(n) get different keys: "varchar" with
// form 1 becomes "VARCHAR1". The form has to stay a single digit, which the 1 and 2 set by
// splitTypeText() are.
std::string key(std::string_view name, std::int16_t form) {
    return upperAscii(name) + char('0' + form);
}

// A part matches anywhere in the text and with its letter case, so byKind() passes the name in
// upper case.
bool has(std::string_view text, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts)
        if (text.find(part) != std::string_view::npos) return true;
    return false;
}

// Today's servers by kind of type: PostgreSQL, SQLite, MariaDB / MySQL 8.
struct KindTargets {
    std::initializer_list<std::string_view> words;
    std::array<std::string_view, 3> targets;
};
// The first row with a matching word wins, so the order of the rows decides for names that fit
// several. BINARY_FLOAT would count as binary here because BIN stands before FLOAT, but its own
// row in kMappings catches it earlier.
const KindTargets KINDS[] = {
    {{"BOOL", "LOGICAL"}, {"BOOLEAN", "BOOLEAN", "TINYINT(1)"}},
    {{"CHAR", "TEXT", "CLOB", "STRING"}, {"TEXT", "TEXT", "LONGTEXT"}},
    {{"BIN", "BLOB", "RAW", "IMAGE", "BYTE"}, {"BYTEA", "BLOB", "LONGBLOB"}},
    {{"DATE", "TIME"}, {"TIMESTAMP", "DATETIME", "DATETIME"}},
    {{"FLOAT", "DOUBLE", "REAL", "SINGLE"}, {"DOUBLE PRECISION", "REAL", "DOUBLE PRECISION"}},
    {{"INT", "SHORT", "COUNTER", "BIT"}, {"INTEGER", "INTEGER", "INT"}},
    {{"NUM", "DEC", "MONEY", "CURRENCY"}, {"=NUMERIC", "=NUMERIC", "=DECIMAL"}},
};
// A number without sizes as each server keeps it.
constexpr std::array<std::string_view, 3> BARE_NUMBER = {"NUMERIC", "NUMERIC", "DECIMAL(10,0)"};
// Any other type (UNKNOWN among them) becomes a text.
constexpr std::array<std::string_view, 3> ANY = {"TEXT", "TEXT", "VARCHAR(255)"};

// The display width MariaDB writes for an integer type declared without one.
struct IntegerWidth {
    std::string_view name;
    // The signed width leaves room for the minus sign: -2147483648 takes 11 characters, while
    // 4294967295 takes 10. BIGINT has 20 for both, since its largest unsigned value has one digit
    // more than its signed ones.
    std::string_view width, unsigned_width;
};
constexpr IntegerWidth INTEGER_WIDTHS[] = {
    {"TINYINT", "4", "3"}, {"SMALLINT", "6", "5"}, {"MEDIUMINT", "9", "8"},
    {"INT", "11", "10"},   {"BIGINT", "20", "20"},
};

// A type of MariaDB's beyond what the server keeps as declared: what it keeps, or can keep.
// Characters beyond 16383 (four-byte characters in 65535 bytes) are a long text, CHAR beyond
// 255 a VARCHAR; FLOAT of up to 24 bits is FLOAT, of more DOUBLE; fractions of a second stop
// at six digits.
std::string mariaDbWithinLimits(const TypeTextParts& parts) {
    // An empty result tells convert() that no limit applies and that it should go on with its
    // other steps.
    if (parts.form != 1) return {};
    const std::string name = upperAscii(parts.name);
    // This check comes before the one for CHAR alone, so CHAR(20000) becomes MEDIUMTEXT and not a
    // VARCHAR of that length, while CHAR(300) becomes VARCHAR(300). Lengths that leadingNumber()
    // cut to 32767 still land here.
    if ((name == "VARCHAR" || name == "CHAR") && parts.length > 16383) return "MEDIUMTEXT";
    if (name == "CHAR" && parts.length > 255)
        return "VARCHAR(" + std::to_string(parts.length) + ")";
    // A FLOAT with one size always gets an answer here and loses the size: FLOAT(24) becomes FLOAT
    // and FLOAT(53) becomes DOUBLE PRECISION.
    if (name == "FLOAT") return parts.length > 24 ? "DOUBLE PRECISION" : "FLOAT";
    if ((name == "DATETIME" || name == "TIMESTAMP") && parts.length > 6) return name + "(6)";
    return {};
}

} // namespace

// The width is compared as text, so "011" is not "11". The name must be the bare type name in any
// letter case; a name outside the table, INTEGER among them, gives false.
bool isDefaultIntegerWidth(std::string_view name, std::string_view width, bool is_unsigned) {
    for (const IntegerWidth& integer : INTEGER_WIDTHS)
        if (equalsNoCase(name, integer.name))
            return width == (is_unsigned ? integer.unsigned_width : integer.width);
    return false;
}

// "NUMBER(10,2)" gives the name NUMBER, length text "10", length 10, decimals 2 and form 2.
// Without "(" the whole text is the name and the other parts keep their initial values. The last
// "(" is the one that counts, and what follows the sizes is not part of the name.
TypeTextParts splitTypeText(std::string_view type) {
    TypeTextParts parts;
    parts.name = type;
    std::size_t open = type.rfind('(');
    if (open == std::string_view::npos) return parts;
    std::size_t comma = type.rfind(',');
    parts.name = type.substr(0, open);
    std::string_view after = type.substr(open + 1);
    // The text is kept beside the number because "MAX" would read as length 0, and convert() has
    // to tell the two apart. If neither a comma nor ")" follows, the rest of the text is taken.
    parts.length_text = after.substr(0, std::min(after.find_first_of(",)"), after.size()));
    parts.length = leadingNumber(after);
    parts.form = 1;
    if (comma != std::string_view::npos && comma > open) {
        // The last comma is used, and what follows it may be no number. ENUM('a','b') thus has
        // form 2 with both sizes 0, and its row in kMappings then supplies the length 255.
        parts.decimals = leadingNumber(type.substr(comma + 1));
        parts.form = 2;
    }
    return parts;
}

// The type under another name with the source's sizes; a number of one size on today's
// servers (NUMBER(4), whose scale is 0) gets both, as their catalogues keep them.
ConvertedType TypeConverter::renamed(std::string_view name, const std::string& text,
                                     const TypeTextParts& parts) const {
    std::string result(name);
    const bool number = name == "NUMERIC" || name == "DECIMAL";
    if ((server_ & TODAYS_SERVERS) && number && parts.form == 1)
        return {result + "(" + std::to_string(parts.length) + ",0)", TypeMatch::Mapped};
    // The table starts at PostgreSQL, which is column 5, so SQLite at 6 reads entry 1. column_
    // must be 5, 6 or 7 here.
    if ((server_ & TODAYS_SERVERS) && number && parts.form == 0)
        return {std::string(BARE_NUMBER[column_ - 5]), TypeMatch::Mapped};
    // The name is the start of the text, so cutting off its length leaves the sizes as written:
    // NUMBER(10,2) renamed to NUMERIC becomes NUMERIC(10,2).
    return {result + std::string(std::string_view(text).substr(parts.name.size())),
            TypeMatch::Mapped};
}

TypeConverter::TypeConverter(std::int32_t server)
    : server_(server), column_(serverColumn(static_cast<std::uint32_t>(server))) {
    // The catalogue has to be built before it is asked for the server's types. Their keys are
    // collected once, so offered() needs no search through the catalogue.
    catalogue_.buildDataTypeCatalogue();
    for (const DataType* t : catalogue_.typesOfServer(server_))
        offered_.insert(key(t->name, t->form));
}

bool TypeConverter::offered(std::string_view name, std::int16_t form) const {
    return offered_.count(key(name, form)) > 0;
}

// An id of 0 counts as not found. convert() asks this separately from offered(), which goes by the
// list that typesOfServer() gave.
bool TypeConverter::known(std::string_view name, std::int16_t form) const {
    return catalogue_.findDataTypeId(name, form, server_) != 0;
}

// The steps run from the most specific to the most general, and the first that gives an answer
// ends the search: MariaDB's own rules, a type the server offers, the table, the bare name, and
// then the kind of type or the unchanged text.
ConvertedType TypeConverter::convert(const std::string& text) const {
    const TypeTextParts parts = splitTypeText(text);
    const bool max = parts.length_text == "MAX"; // VARCHAR(MAX) is a long text, not a length
    // INT(11) becomes INT, but TINYINT(1) stays for the later steps because its width is not the
    // default 4.
    if (server_ == DB_MARIADB && parts.form == 1 &&
        isDefaultIntegerWidth(parts.name, parts.length_text, false))
        return {std::string(parts.name), TypeMatch::Mapped};
    // This has to precede offered(), which looks at the name and the number of sizes but not at
    // their values, and so cannot notice a length beyond the limit.
    if (server_ == DB_MARIADB && !max)
        if (std::string kept = mariaDbWithinLimits(parts); !kept.empty())
            return {kept, TypeMatch::Mapped};
    // VARCHAR(MAX) has form 1 like VARCHAR(20), so without the check of max it could pass as an
    // ordinary length.
    if (!max && offered(parts.name, parts.form)) return {text, TypeMatch::Offered};
    std::string source(parts.name);
    // INTEGER[] is looked up in the row ARRAY, whatever its element type. This follows offered(),
    // so an array type that the server lists itself is kept.
    if (source.size() > 2 && source.compare(source.size() - 2, 2, "[]") == 0) source = "ARRAY";
    if (max) source += "(MAX)";
    const Mapping* m = findMapping(source);
    // INTERVAL DAY(2) TO SECOND(6) and the like go by their first word.
    if (!m) m = findMapping(std::string_view(text).substr(0, text.find_first_of(" (")));
    // A missing row and an empty target look the same from here on: both leave the decision to the
    // catalogue checks below.
    const std::string_view target = m ? m->targets[column_] : std::string_view();
    if (!target.empty() && target[0] == '=') return renamed(target.substr(1), text, parts);
    if (!target.empty()) {
        std::string result(target);
        const std::size_t percent = result.find('%');
        if (percent != std::string::npos) {
            // VARCHAR2(40) becomes VARCHAR(40) on PostgreSQL, and VARCHAR2 without a length takes
            // the 255 of its row. The row cannot be null here, since a target was found.
            const int length = parts.length > 0 ? parts.length : m->length;
            result.replace(percent, 1, std::to_string(length));
        }
        return {result, TypeMatch::Mapped};
    }
    const bool todays = (server_ & TODAYS_SERVERS) != 0;
    // A size the catalogue does not know for this name (INTEGER(11), TIME(6)): the name alone.
    if (parts.form > 0 && !known(parts.name, parts.form) && known(parts.name, 0) &&
        (!todays || offered(parts.name, 0)))
        return {std::string(parts.name), TypeMatch::Mapped};
    // byKind() always finds some type, so Known and Unknown are results for the other servers
    // alone.
    if (todays) return byKind(parts);
    if (known(parts.name, parts.form)) return {text, TypeMatch::Known};
    return {text, TypeMatch::Unknown};
}

// Called for today's servers only, since a column below 5 would wrap around in the subtraction.
// The sizes are dropped except for characters with a length and for numbers.
ConvertedType TypeConverter::byKind(const TypeTextParts& parts) const {
    const std::size_t column = column_ - 5; // PostgreSQL, SQLite, MariaDB
    const std::string name = upperAscii(parts.name);
    std::string_view target = ANY[column];
    for (const KindTargets& kind : KINDS)
        if (has(name, kind.words)) {
            target = kind.targets[column];
            break;
        }
    // Characters with a length keep it.
    if (has(name, {"CHAR"}) && parts.form == 1 && !has(name, {"LONG"}))
        return {"VARCHAR(" + std::to_string(parts.length) + ")", TypeMatch::Mapped};
    if (target[0] == '=') {
        if (parts.form == 0) return {std::string(BARE_NUMBER[column]), TypeMatch::Mapped};
        // A single size is taken as the precision with scale 0: CURRENCY(8) arriving here becomes
        // NUMERIC(8,0) on PostgreSQL.
        const std::string sizes = "(" + std::to_string(parts.length) + "," +
                                  std::to_string(parts.form == 2 ? parts.decimals : 0) + ")";
        return {std::string(target.substr(1)) + sizes, TypeMatch::Mapped};
    }
    return {std::string(target), TypeMatch::Mapped};
}

} // namespace zdm
