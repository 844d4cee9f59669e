// The database servers and the data type catalogue.
#include "lookup.h"
#include "zdm/datatypes.h"
#include "zdm/text.h"

namespace zdm {

// Lists the database servers and keeps the catalogue of data types each of them offers. A type
// carries a mask with server bits, and a server's types are those whose mask shares a bit with its
// code. buildDataTypeCatalogue fills the list from the two constant tables; further types join
// through createDataType or createDataTypeWithNextId. Entries are owned in types_, or in outside_
// once the catalogue is full, while position_by_id_ speeds up look-up by identifier and has to
// follow every change of position. The first server here also serves as the fallback of
// serverName.
const ServerInfo SERVERS[9] = {
    {DB_SQLBASE, "Centura SQLBase"},
    {DB_MSSQL, "Microsoft SQL Server"},
    {DB_ORACLE, "Oracle"},
    {DB_SYBASE, "Sybase"},
    {DB_MYSQL, "MySQL  [beta]"},
    {DB_POSTGRESQL, "PostgreSQL"},
    {DB_SQLITE, "SQLite"},
    {DB_MARIADB, "MariaDB / MySQL 8"},
    {DB_SPECIAL, "SPECIAL - all data types"},
};

// An unknown code gets the first server's name, never null; isKnownServer tells the two cases
// apart.
const char* serverName(std::int32_t code) {
    for (const ServerInfo& server : SERVERS)
        if (server.code == code) return server.name;
    return SERVERS[0].name;
}

bool isKnownServer(std::int32_t code) {
    for (const ServerInfo& server : SERVERS)
        if (server.code == code) return true;
    return false;
}

namespace {

// `form` says which numbers the type takes: 0 none, 1 a length, 2 a length and decimals. Types
// that differ only in form are separate rows with their own identifiers, as BIGINT has 63 and 64.
struct BuiltInType {
    std::int16_t id;
    const char* name;
    std::int16_t form;
    std::int32_t mask;
};

// Today's servers, short, for the masks below.
constexpr std::int32_t PG = DB_POSTGRESQL;
constexpr std::int32_t LT = DB_SQLITE;
constexpr std::int32_t MA = DB_MARIADB;

// The built-in types in catalogue order; the identifiers are part of the model file format.
// Today's servers share the entries they have in common with the others: every MySQL type is
// a MariaDB / MySQL 8 type too, but for NUMERIC and REAL, which that server keeps as DECIMAL
// and DOUBLE, and DECIMAL without a scale, which it keeps with one (DECIMAL(10,0)), so that a
// model reads back from it as it was.
constexpr BuiltInType BUILT_IN_TYPES[] = {
    {63, "BIGINT", 0, 0x80100 | PG | LT | MA},
    {64, "BIGINT", 1, 0x80100 | MA},
    {1, "BINARY", 0, 0x80000},
    {2, "BINARY", 1, 0x8000A},
    {3, "BIT", 0, 0x80002},
    {4, "BLOB", 0, 0x80100 | LT | MA},
    {65, "BLOB", 1, 0x80000},
    {5, "BLOB", 2, 0x80040},
    {90, "BYTE", 0, 0x80000},
    {6, "CHAR", 0, 0x80082},
    {7, "CHAR", 1, 0x801CF | PG | LT | MA},
    {8, "CHARACTER", 0, 0x80002},
    {9, "CHARACTER", 1, 0x80022},
    {89, "COUNTER", 0, 0x80000},
    {91, "CURRENCY", 0, 0x80000},
    {10, "DATE", 0, 0x801ED | PG | LT | MA},
    {11, "DATETIME", 0, 0x8018B | LT | MA},
    {12, "DEC", 0, 0x80002},
    {66, "DEC", 1, 0x80000},
    {67, "DEC", 2, 0x80000},
    {13, "DECIMAL", 0, 0x80182},
    {14, "DECIMAL", 1, 0x80102},
    {15, "DECIMAL", 2, 0x801CF | LT | MA},
    {16, "DOUBLE", 0, 0x80048},
    {17, "DOUBLE PRECISION", 0, 0x80107 | PG | MA},
    {68, "DOUBLE PRECISION", 1, 0x80100 | MA},
    {69, "DOUBLE PRECISION", 2, 0x80100 | MA},
    {18, "FLOAT", 0, 0x8014F | MA},
    {19, "FLOAT", 1, 0x80106 | MA},
    {70, "FLOAT", 2, 0x80100 | MA},
    {20, "IMAGE", 0, 0x8000A},
    {21, "INT", 0, 0x80106 | MA},
    {71, "INT", 1, 0x80100 | MA},
    {22, "INTEGER", 0, 0x800CF | PG | LT},
    {72, "LOGICAL", 0, 0x80000},
    {23, "LONG", 0, 0x80004},
    {24, "LONG BINARY", 0, 0x80008},
    {25, "LONG RAW", 0, 0x80004},
    {26, "LONG VAR", 0, 0x80008},
    {27, "LONG VARCHAR", 0, 0x80005},
    {93, "LONGBINARY", 0, 0x80000},
    {73, "LONGBLOB", 0, 0x80100 | MA},
    {92, "LONGCHAR", 0, 0x80000},
    {74, "LONGTEXT", 0, 0x80100 | MA},
    {75, "MEDIUMBLOB", 0, 0x80100 | MA},
    {76, "MEDIUMINT", 0, 0x80100 | MA},
    {77, "MEDIUMINT", 1, 0x80100 | MA},
    {78, "MEDIUMTEXT", 0, 0x80100 | MA},
    {28, "MLSLABEL", 0, 0x80004},
    {29, "MONEY", 0, 0x8000A | PG},
    {30, "NUMBER", 0, 0x80085},
    {31, "NUMBER", 1, 0x80000},
    {32, "NUMBER", 2, 0x80004},
    {33, "NUMERIC", 0, 0x80102 | PG | LT},
    {34, "NUMERIC", 1, 0x80102},
    {35, "NUMERIC", 2, 0x8016A | PG | LT},
    {79, "RAW", 0, 0x80000},
    {37, "RAW", 1, 0x80004},
    {36, "REAL", 0, 0x8010F | PG | LT},
    {80, "REAL", 1, 0x80100},
    {81, "REAL", 2, 0x80100},
    {82, "RECID", 0, 0x80000},
    {38, "ROWID", 0, 0x80004},
    {94, "SHORT", 0, 0x80000},
    {95, "SINGLE", 0, 0x80000},
    {39, "SMALLDATETIME", 0, 0x8000A},
    {40, "SMALLINT", 0, 0x8014F | PG | LT | MA},
    {83, "SMALLINT", 1, 0x80100 | MA},
    {41, "SMALLMONEY", 0, 0x8000A},
    {42, "TEXT", 0, 0x80102 | PG | LT | MA},
    {43, "TIME", 0, 0x80109 | PG | MA},
    {44, "TIMESTAMP", 0, 0x8010B | PG | MA},
    {84, "TIMESTAMP", 1, 0x80100 | MA},
    {85, "TINYBLOB", 0, 0x80100 | MA},
    {45, "TINYINT", 0, 0x80102 | MA},
    {86, "TINYINT", 1, 0x80100 | MA},
    {87, "TINYTEXT", 0, 0x80100 | MA},
    {46, "VARBINARY", 0, 0x80000},
    {47, "VARBINARY", 1, 0x80002 | MA},
    {48, "VARCHAR", 0, 0x80002},
    {49, "VARCHAR", 1, 0x8014F | PG | LT | MA},
    {50, "VARCHAR2", 1, 0x80004},
    {88, "YEAR", 0, 0x80100 | MA},
    {51, "BINARY VARYING", 0, 0x80002},
    {52, "CHAR VARYING", 0, 0x80002},
    {53, "CHAR VARYING", 1, 0x80002},
    {54, "CHARACTER VARYING", 0, 0x80002},
    {55, "CHARACTER VARYING", 1, 0x80002},
    {56, "NCHAR", 0, 0x80002},
    {57, "NCHAR", 1, 0x80002},
    {58, "NVARCHAR", 0, 0x80002},
    {59, "NVARCHAR", 1, 0x80002},
    {60, "NTEXT", 0, 0x80002},
    {61, "UNIQUEIDENTIFIER", 0, 0x80002},
    {62, "UNKNOWN", 0, 0x800FF},
};
// Stops the build when a row is added or removed without changing the constant to match.
static_assert(sizeof(BUILT_IN_TYPES) / sizeof(BUILT_IN_TYPES[0]) == BUILT_IN_DATA_TYPES);

// The types of today's servers that no built-in entry names, after them in the catalogue.
// Their identifiers lie far above those that reverse engineering gives to the user types of
// a script (from 96 up, ending with the full catalogue), so both keep theirs in model files.
constexpr BuiltInType TODAYS_TYPES[] = {
    {1001, "BOOLEAN", 0, PG | LT}, {1002, "SERIAL", 0, PG},      {1003, "BIGSERIAL", 0, PG},
    {1004, "BYTEA", 0, PG},        {1005, "TIMESTAMPTZ", 0, PG}, {1006, "INTERVAL", 0, PG},
    {1007, "UUID", 0, PG},         {1008, "JSON", 0, PG | MA},   {1009, "JSONB", 0, PG},
    {1010, "INET", 0, PG},         {1011, "DATETIME", 1, MA},    {1012, "BIGINT UNSIGNED", 0, MA},
};
static_assert(sizeof(TODAYS_TYPES) / sizeof(TODAYS_TYPES[0]) == TODAYS_DATA_TYPES);
// One above 95, the highest identifier in BUILT_IN_TYPES.
constexpr std::int16_t FIRST_USER_TYPE_ID = 96;

// Whether only today's servers offer the entry (the other servers never see it).
bool onlyTodays(std::int32_t mask) {
    // Needs at least one of today's servers and no other bit, so an entry shared with the other
    // servers, or one with an empty mask, does not count.
    return (mask & TODAYS_SERVERS) != 0 && (mask & ~TODAYS_SERVERS) == 0;
}

// Shows placeholders rather than numbers: DECIMAL becomes "DECIMAL(n,p)" for form 2 and
// "DECIMAL(n)" for form 1.
std::string displayNameOf(std::string_view name, std::int16_t form) {
    std::string text(name);
    if (form == 1) text += "(n)";
    if (form == 2) text += "(n,p)";
    return text;
}

} // namespace

DataTypeCatalogue::DataTypeCatalogue() = default;
DataTypeCatalogue::~DataTypeCatalogue() = default;

// Starts over from the constant tables. Every entry is destroyed, user types and those in outside_
// included, so DataType pointers obtained before are invalid afterwards.
void DataTypeCatalogue::buildDataTypeCatalogue() {
    while (!types_.empty())
        types_.pop_back();
    // Has to be emptied with the list, because notePosition does not overwrite a slot that is
    // already taken.
    position_by_id_.clear();
    outside_.clear();
    next_data_type_id = 1;
    full = false;
    for (const BuiltInType& type : BUILT_IN_TYPES)
        createDataType(type.id, type.name, type.form, type.mask);
    for (const BuiltInType& type : TODAYS_TYPES)
        createDataType(type.id, type.name, type.form, type.mask);
    // Set after the loops, since each createDataType call passes its identifier to advanceCounter
    // and the last ones lie above 1000.
    next_data_type_id = FIRST_USER_TYPE_ID;
}

// Returns an entry even when the catalogue has no room; `full` then tells the caller so. Such an
// entry lives in outside_, where its pointer stays valid but neither the look-ups nor
// typesOfServer see it. An identifier already in use is not rejected.
DataType* DataTypeCatalogue::createDataType(std::int16_t id, std::string_view name,
                                            std::int16_t form, std::int32_t server_mask) {
    auto entry = std::make_unique<DataType>();
    entry->id = id;
    entry->name = std::string(name);
    entry->form = form;
    entry->display_name = displayNameOf(name, form);
    entry->server_mask = server_mask;
    DataType* result = entry.get();
    // Describes the latest call only, so it must be read before the next type is created.
    full = false;
    if (count() >= MAX_DATA_TYPES) {
        full = true;
        outside_.push_back(std::move(entry));
    } else {
        types_.push_back(std::move(entry));
        // Called after the push, hence the new entry's position is the count less one.
        notePosition(id, count() - 1);
    }
    advanceCounter(next_data_type_id, id);
    return result;
}

DataType* DataTypeCatalogue::createDataTypeWithNextId(std::string_view name, std::int16_t form,
                                                      std::int32_t server_mask) {
    return createDataType(next_data_type_id, name, form, server_mask);
}

// Frees an entry from wherever it is owned, the list or outside_. A pointer found in neither, null
// included, changes nothing.
void DataTypeCatalogue::destroyDataType(DataType* entry) {
    const int position = dataTypePosition(entry);
    if (position < 0) {
        for (auto it = outside_.begin(); it != outside_.end(); ++it)
            if (it->get() == entry) {
                outside_.erase(it);
                return;
            }
        return;
    }
    // The last entry fills the gap instead of all later ones moving up, so the catalogue's order
    // changes: removing position 1 of 5 puts the entry from position 4 there.
    if (position != count() - 1) types_[position] = std::move(types_.back());
    types_.pop_back();
    // Zeroed and noted again in full: one entry may have moved, and where an identifier was given
    // twice the remaining entry must now be found.
    position_by_id_.assign(position_by_id_.size(), 0);
    for (int i = 0; i < count(); ++i)
        notePosition(types_[i]->id, i);
}

// Stores the position plus one, so that 0 can mean no entry: BIGINT with identifier 63 comes first
// in the catalogue and puts 1 in slot 63.
void DataTypeCatalogue::notePosition(std::int16_t id, int position) {
    // Identifiers outside this range get no slot; findDataType reaches them by its scan.
    if (id <= 0 || id >= MAX_LISTED_ID) return;
    const auto slot = static_cast<std::size_t>(id);
    // Grows to full size at once, so the table is either empty or covers every identifier that can
    // have a slot.
    if (position_by_id_.size() <= slot) position_by_id_.resize(MAX_LISTED_ID, 0);
    // With an identifier given twice the first entry in the catalogue's order is found.
    if (position_by_id_[slot] == 0) position_by_id_[slot] = static_cast<std::int16_t>(position + 1);
}

const DataType* DataTypeCatalogue::findDataType(std::int16_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < position_by_id_.size()) {
        const int position = position_by_id_[static_cast<std::size_t>(id)];
        // An empty slot settles the matter without a scan, because each entry in types_ with an
        // identifier in range has been noted.
        return position > 0 ? types_[static_cast<std::size_t>(position - 1)].get() : nullptr;
    }
    for (const auto& entry : types_)
        if (entry->id == id) return entry.get();
    return nullptr;
}

// Compares addresses, not identifiers, so it tells apart two entries with the same identifier.
// Entries in outside_ give -1.
int DataTypeCatalogue::dataTypePosition(const DataType* entry) const {
    for (int i = 0; i < count(); ++i)
        if (types_[i].get() == entry) return i;
    return -1;
}

// The first entry with the same form and, ignoring case, the same name wins; 0 means none.
std::int16_t DataTypeCatalogue::findDataTypeId(std::string_view name, std::int16_t form,
                                               std::int32_t server) const {
    for (const auto& entry : types_) {
        // Only entries exclusive to today's servers are held against `server`. BOOLEAN is found
        // for PostgreSQL but its row is skipped for Oracle, whereas VARCHAR2 of form 1 is found
        // whichever server is asked for.
        if (onlyTodays(entry->server_mask) && !(entry->server_mask & server)) continue;
        if (entry->form == form && equalsIgnoreCase(entry->name, name)) return entry->id;
    }
    return 0;
}

// One shared bit is enough, and the catalogue's order is kept. The pointers remain owned by the
// catalogue and end with their entries.
std::vector<const DataType*> DataTypeCatalogue::typesOfServer(std::int32_t code) const {
    std::vector<const DataType*> result;
    for (const auto& entry : types_)
        if (entry->server_mask & code) result.push_back(entry.get());
    return result;
}

} // namespace zdm
