#include "zdm/type_mapping.h"

#include "zdm/datatypes.h"
#include "zdm/reverse_log.h"

#include "text_case.h"

#include <array>
#include <limits>
#include <set>
#include <unordered_map>

namespace zdm {
namespace {

// Decimal digits from the start, stopping at the first non-digit; kept within 16 bits.
std::int16_t leadingNumber(std::string_view s) {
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
    int length = 0;
};

using Targets = std::array<std::string_view, kServers>;

// SQLBase, SQL Server, Oracle, Sybase, MySQL, PostgreSQL, SQLite, MariaDB, all types.
constexpr Targets kLongText = {"LONG VARCHAR", "TEXT", "VARCHAR2(4000)", "LONG VAR", "LONGTEXT",
                               "TEXT",         "TEXT", "LONGTEXT",       "TEXT"};
constexpr Targets kLongNationalText = {"LONG VARCHAR", "NTEXT",    "VARCHAR2(4000)",
                                       "LONG VAR",     "LONGTEXT", "TEXT",
                                       "TEXT",         "LONGTEXT", "NTEXT"};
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
constexpr Targets kZonedTimestamp = {"TIMESTAMP", "DATETIME", "DATE",      "TIMESTAMP", "TIMESTAMP",
                                     "",          "DATETIME", "TIMESTAMP", "TIMESTAMP"};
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
    {"DECIMAL", {"", "", "", "", "", "=NUMERIC", "", "", ""}},
    {"DEC", {"", "", "", "", "", "=NUMERIC", "=DECIMAL", "=DECIMAL", ""}},
    {"NUMBER", {"", "", "", "", "", "=NUMERIC", "=NUMERIC", "=DECIMAL", ""}},
};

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

// The type as the catalogue lists it: NAME, NAME(n) or NAME(n,p).
std::string displayName(std::string_view name, std::int16_t form) {
    std::string text(name);
    if (form == 1) text += "(n)";
    if (form == 2) text += "(n,p)";
    return text;
}

class TypeMapper {
public:
    TypeMapper(std::uint32_t server, ReverseLog& log)
        : server_(static_cast<std::int32_t>(server)), column_(serverColumn(server)), log_(log) {
        catalogue_.buildDataTypeCatalogue();
        for (const DataType* t : catalogue_.typesOfServer(server_))
            offered_.insert(key(t->name, t->form));
    }

    // The type text for the server: the same text when it is fine as it is.
    const std::string& map(const std::string& text) {
        // A script uses a few types over and over: a small table of the recent ones, by a
        // cheap hash, answers most lookups before the map does.
        std::uint32_t hash = 2166136261u;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        Recent& slot = recent_[hash % recent_.size()];
        if (slot.done && slot.hash == hash && slot.done->first == text) return slot.done->second;
        auto it = done_.find(text);
        if (it == done_.end()) it = done_.emplace(text, mapped(text)).first;
        slot = {hash, &*it};
        return it->second;
    }

private:
    static std::string key(std::string_view name, std::int16_t form) {
        return upperAscii(name) + char('0' + form);
    }
    bool offered(std::string_view name, std::int16_t form) const {
        return offered_.count(key(name, form)) > 0;
    }
    bool known(std::string_view name, std::int16_t form) const {
        return catalogue_.findDataTypeId(name, form, server_) != 0;
    }

    std::string mapped(const std::string& text) {
        TypeTextParts parts = splitTypeText(text);
        bool max = parts.length_text == "MAX"; // VARCHAR(MAX) is a long text, not a length
        if (!max && offered(parts.name, parts.form)) return text;
        std::string source(parts.name);
        if (source.size() > 2 && source.compare(source.size() - 2, 2, "[]") == 0) source = "ARRAY";
        if (max) source += "(MAX)";
        const Mapping* m = findMapping(source);
        // INTERVAL DAY(2) TO SECOND(6) and the like go by their first word.
        if (!m) m = findMapping(std::string_view(text).substr(0, text.find_first_of(" (")));
        std::string_view target = m ? m->targets[column_] : std::string_view();
        if (!target.empty() && target[0] == '=') {
            std::string result(target.substr(1));
            result += std::string_view(text).substr(parts.name.size());
            note(text, parts, result);
            return result;
        }
        if (!target.empty()) {
            std::string result(target);
            std::size_t percent = result.find('%');
            if (percent != std::string::npos) {
                int length = parts.length > 0 ? parts.length : m->length;
                result.replace(percent, 1, std::to_string(length));
            }
            note(text, parts, result);
            return result;
        }
        if (known(parts.name, parts.form)) return text;
        // A size the catalogue does not know for this name (INTEGER(11), TIME(6)): the name alone.
        if (parts.form > 0 && known(parts.name, 0)) {
            std::string result(parts.name);
            note(text, parts, result);
            return result;
        }
        if (logged_.insert(displayName(parts.name, parts.form)).second)
            log_.append("\n\nDATA TYPE " + displayName(parts.name, parts.form) +
                        " IS NOT KNOWN: its columns get UNKNOWN\n");
        return text;
    }

public:
    // True when columns of the type `text` lose something by its mapping.
    bool narrows(const std::string& text) const { return narrowing_.count(text) > 0; }

private:
    void note(const std::string& text, const TypeTextParts& parts, const std::string& result) {
        std::string loss = narrowingLoss(text, result);
        if (!loss.empty()) narrowing_.insert(text);
        std::string from = displayName(parts.name, parts.form);
        if (!logged_.insert(from).second) return;
        TypeTextParts to = splitTypeText(result);
        if (!loss.empty()) loss = " (loses " + loss + ")";
        log_.append("\n\nDATA TYPE " + from + " READ AS " + displayName(to.name, to.form) + loss +
                    "\n");
    }

    DataTypeCatalogue catalogue_;
    std::int32_t server_;
    std::size_t column_;
    ReverseLog& log_;
    std::set<std::string> offered_;
    std::set<std::string> logged_;
    std::set<std::string> narrowing_; // type texts whose mapping loses something
    using Done = std::pair<const std::string, std::string>;
    std::unordered_map<std::string, std::string> done_;
    struct Recent {
        std::uint32_t hash = 0;
        const Done* done = nullptr;
    };
    std::array<Recent, 256> recent_{};
};

template <class F> void forEachColumnType(SchemaNode* root, F&& f) {
    for (const auto& t : root->children) {
        if (t->kind != TABLE) continue;
        for (const auto& c : t->children) {
            if (c->kind != COLUMN) continue;
            for (const auto& d : c->children)
                if (d->kind == DATA_TYPE && d->hasName()) f(*d);
        }
    }
}

} // namespace

TypeTextParts splitTypeText(std::string_view type) {
    TypeTextParts parts;
    parts.name = type;
    std::size_t open = type.rfind('(');
    if (open == std::string_view::npos) return parts;
    std::size_t comma = type.rfind(',');
    parts.name = type.substr(0, open);
    std::string_view after = type.substr(open + 1);
    parts.length_text = after.substr(0, std::min(after.find_first_of(",)"), after.size()));
    parts.length = leadingNumber(after);
    parts.form = 1;
    if (comma != std::string_view::npos && comma > open) {
        parts.decimals = leadingNumber(type.substr(comma + 1));
        parts.form = 2;
    }
    return parts;
}

void useUserTypeBases(SchemaNode* root) {
    std::unordered_map<std::string, std::string> base;
    for (const auto& n : root->children) {
        const std::string* type = n->kind == USER_TYPE ? textOfKind(n.get(), DATA_TYPE) : nullptr;
        if (type && n->hasName()) base.emplace(n->name, *type);
    }
    if (base.empty()) return;
    forEachColumnType(root, [&](SchemaNode& type) {
        // A user type may be declared on another: follow a few steps, never a cycle.
        for (int step = 0; step < 8; ++step) {
            auto it = base.find(type.name);
            if (it == base.end() || it->second == type.name) break;
            type.name = it->second;
        }
    });
}

class ColumnTypes::Mapper : public TypeMapper {
public:
    using TypeMapper::TypeMapper;
};

void mapColumnTypes(SchemaNode* root, std::uint32_t db_server, ReverseLog& log) {
    TypeMapper mapper(db_server, log);
    forEachColumnType(root, [&](SchemaNode& type) { type.name = mapper.map(type.name); });
}

ColumnTypes::ColumnTypes(std::uint32_t db_server, ReverseLog& log)
    : mapper_(std::make_unique<Mapper>(db_server, log)) {}

ColumnTypes::~ColumnTypes() = default;

void ColumnTypes::addUserType(const std::string& name, const std::string& base) {
    user_types_.emplace(name, base);
}

const std::string& ColumnTypes::map(const std::string& text) {
    const std::string* base = &text;
    if (!user_types_.empty()) {
        for (int step = 0; step < 8; ++step) {
            auto it = user_types_.find(*base);
            if (it == user_types_.end() || it->second == *base) break;
            base = &it->second;
        }
    }
    const std::string& mapped = mapper_->map(*base);
    // Only a type that changed can have lost something.
    if (mapped != *base && mapper_->narrows(*base)) ++narrowed_;
    return mapped;
}

} // namespace zdm
