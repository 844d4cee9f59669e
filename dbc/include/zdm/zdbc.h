// Zdbc: the database access object through which the modeller reaches databases.
//
// A Zdbc object owns one connection and one statement. It connects to a data source, prepares,
// binds, executes and fetches statements, and reads the system catalogue (data sources,
// catalogues, owners, tables, columns, primary keys, foreign keys, indexes) as lists whose
// values are read with getMeta() by one fixed numbering of meta columns (MetaColumn).
//
// Objects come from zdb_init(kind) of the loader library zorvu_dbc and go back with zdb_free().
// The caller owns an object from zdb_init() until it hands it to zdb_free(), and disconnects it
// first. An object is used by one thread at a time.
//
// Results and errors:
// - Operations return 1 on success and 0 on failure (fetch: 1 while there is a row, 0 at the
//   end of the result or on failure). Nothing throws across this interface.
// - A call first clears the error code; afterwards errorCode() is 0 on success and one of the
//   ZdbcError codes on failure. errorText() gives the message: for ZDBC_ERR_ODBC the driver
//   manager's text, otherwise the fixed text of zdbcErrorText().
//
// Reading a catalogue list:
//     db->setFocus(ZDBC_FOCUS_OWNER, "shop");
//     db->setFocus(ZDBC_FOCUS_TABLE, "orders");
//     if (db->listColumns(nullptr))
//         while (db->fetch()) {
//             char name[50];
//             short nullable = 0;
//             db->getMeta(ZDBC_META_COLUMN, name, ZDBC_TEXT, sizeof name);
//             db->getMeta(ZDBC_META_NULLABLE, &nullable, ZDBC_SHORT, 0);
//         }
//
// Item lists (prepareBind, run, executeBind, bindAll, fetchInto, foreignKeysInto) are variable
// argument lists of items, each a value pointer, a ZdbcValueType as int and, for ZDBC_TEXT
// only, the buffer size as int; the list ends with a null pointer (an empty list is the null
// pointer alone). Where the list is the only argument its first value pointer is named first:
//     db->fetchInto(name, ZDBC_TEXT, 50, &count, ZDBC_LONG, (void*)nullptr);
//
// Text is passed through as the driver gives it (single-byte, NUL-terminated); every text a
// Zdbc operation writes is cut to the buffer and terminated. A null value reads as an empty
// text or zero.
//
// What callers must know about real drivers (the values are reported as the driver gives them,
// not corrected):
// - Read each meta column at most once per row, and where possible in increasing order of the
//   driver's result columns: drivers deliver a column's value only once (a second read gives
//   nothing), and some read columns only forwards (a read behind the last one fails).
// - Lists of foreign keys and indexes give one row per key or index. A row starts the next key
//   or index where the name changes or the key sequence restarts at 1, so drivers that give
//   foreign keys no name (the SQLite driver) still give one row per key, with an empty key
//   name; the columns of such keys are read with listForeignKeyColumns("") (every key column
//   of the table, ZDBC_META_SEQUENCE restarting at 1 for each key, in the order of the keys).
// - Type names are the driver's: "int4", "varchar", "numeric" (PostgreSQL) or the declared
//   text with its sizes, "VARCHAR(40)", "DECIMAL(10,2)" (SQLite, whose length and scale
//   columns then do not hold the declared sizes).
// - The focus owner and table name exactly one owner and table: "_" and "%" in them are not
//   wildcards.
#pragma once

#include <cstdint>
#include <string>

namespace zdm {

// Connection kinds of zdb_init().
enum ZdbcKind : int { ZDBC_KIND_ODBC = 1 };

// Value types of bind, getData and getMeta, and of describeColumn's type out.
enum ZdbcValueType : int {
    ZDBC_TEXT = 1,   // char buffer, NUL-terminated
    ZDBC_SHORT = 2,  // 16-bit integer
    ZDBC_LONG = 3,   // 32-bit integer
    ZDBC_FLOAT = 4,  // single float
    ZDBC_DOUBLE = 5, // double float
    ZDBC_OTHER = 6,  // describeColumn only: a type with no value type of its own
};

// Error codes. ZDBC_ERR_ODBC takes its text from the driver manager.
enum ZdbcError : std::int32_t {
    ZDBC_OK = 0,
    ZDBC_ERR_ODBC = 1,
    ZDBC_ERR_NOT_CONNECTED = 2,
    ZDBC_ERR_NOT_PREPARED = 3,
    ZDBC_ERR_BIND_NOT_PREPARED = 4,
    ZDBC_ERR_NOT_EXECUTED = 5,
    ZDBC_ERR_NO_RESULT = 6,
    ZDBC_ERR_NO_DATA = 7,
    ZDBC_ERR_NO_META_DATA = 8,
    ZDBC_ERR_DATA_TYPE = 9,
    ZDBC_ERR_NOT_IN_QUERY = 10,
    ZDBC_ERR_FOCUS_TOO_LONG = 11,
    ZDBC_ERR_NO_ENVIRONMENT = 12,
    ZDBC_ERR_NO_META_SELECT = 13,
    ZDBC_ERR_INTERNAL = 14,
};

// Fixed texts of the codes 2 to 14; code 1 has the driver manager's text instead.
inline constexpr const char* ZDBC_ERROR_TEXTS[] = {
    "",
    "",
    "Not connected - this operation requires data source connection.",
    "Cannot execute command which is not prepared - prepare has to precede execute.",
    "Cannot bind variables when there is no prepared command - prepare has to precede bind.",
    "Command was not executed - execute is required to perform this operation.",
    "Cannot fetch, there is no result set - execute has to precede fetch.",
    "There is no data to get - fetch has to precede get.",
    "There is no meta data to get - fetch has to precede meta get.",
    "Cannot handle this data type - it is unknown to zorvu_dbc.",
    ("Attribute not in query - this attribute is not part of the select statement and cannot be "
     "retrieved."),
    "Focus key too long - given key exceeds maximum length of the focus key.",
    "Environment handle is null - this indicates some problem with ODBC driver manager.",
    "Cannot get meta data when no data was selected - meta select has to precede fetch.",
    "Internal error (zorvu_odbc) - this is a strange thing that should not happen.",
};

// The fixed text of an error code: "" for 0 and 1, the text of 14 for codes above 14.
inline const char* zdbcErrorText(std::int32_t code) {
    if (code <= ZDBC_ERR_ODBC) return "";
    if (code > ZDBC_ERR_INTERNAL) code = ZDBC_ERR_INTERNAL;
    return ZDBC_ERROR_TEXTS[code];
}

// What the loader's caller reports when zdb_init() gives no object.
inline constexpr const char* ZDBC_LOADER_MESSAGE =
    "Cannot load required ZORVU_DBC driver - the ZORVU_DBC driver library cannot be found or "
    "loaded.";

// Levels of the focus key that restricts the catalogue lists. Setting a level empties the
// deeper levels; an empty level means no restriction.
enum ZdbcFocusLevel : int {
    ZDBC_FOCUS_CATALOG = 1,
    ZDBC_FOCUS_OWNER = 2,
    ZDBC_FOCUS_TABLE = 3,
    ZDBC_FOCUS_SUBOBJECT = 4, // index or foreign key name, default filter of the column lists
};

constexpr int ZDBC_FOCUS_MAX = 50;      // longest text of one focus level
constexpr int ZDBC_GROUP_NAME_MAX = 49; // longest key or index name used for grouping
constexpr int ZDBC_DSN_MAX = 32;        // longest data source name delivered

// What the current list of an object holds.
enum ZdbcMetaKind : std::int16_t {
    ZDBC_METAKIND_NONE = 0,
    ZDBC_METAKIND_CATALOGS = 1,
    ZDBC_METAKIND_OWNERS = 2,
    ZDBC_METAKIND_TABLES = 3,
    ZDBC_METAKIND_COLUMNS = 4,
    ZDBC_METAKIND_PRIMARY_KEYS = 5,
    ZDBC_METAKIND_FOREIGN_KEYS = 6,        // one row per foreign key
    ZDBC_METAKIND_FOREIGN_KEY_COLUMNS = 7, // the rows of one foreign key (or all when unfiltered)
    ZDBC_METAKIND_DATA_SOURCES_FIRST = 8,  // data sources, first row not yet read
    ZDBC_METAKIND_DATA_SOURCES = 9,
    ZDBC_METAKIND_INDEXES = 10,       // one row per index
    ZDBC_METAKIND_INDEX_COLUMNS = 11, // the rows of one index (or all when unfiltered)
};

// States of an object's statement.
enum ZdbcState : std::int16_t {
    ZDBC_STATE_IDLE = 0,
    ZDBC_STATE_PREPARED = 1,
    ZDBC_STATE_EXECUTED = 2,
    ZDBC_STATE_FETCHING = 3,      // rows of a statement
    ZDBC_STATE_LIST_SELECTED = 4, // a catalogue list, before its first fetch
    ZDBC_STATE_LIST_FETCHING = 5, // rows of a catalogue list
};

// Meta columns read by getMeta(). Which list offers which column is in ZDBC_META_SOURCES.
enum ZdbcMetaColumn : int {
    ZDBC_META_DATA_SOURCE = 1,
    ZDBC_META_CATALOG = 2,
    ZDBC_META_OWNER = 3,
    ZDBC_META_TABLE = 4,
    ZDBC_META_TABLE_TYPE = 5,
    ZDBC_META_REMARKS = 6,
    ZDBC_META_COLUMN = 7,
    ZDBC_META_TYPE_NAME = 8,
    ZDBC_META_LENGTH = 9,
    ZDBC_META_SCALE = 10,
    ZDBC_META_NULLABLE = 11, // number: 1 nullable, 0 not
    ZDBC_META_KEY_NAME = 12,
    ZDBC_META_SEQUENCE = 13, // key sequence or ordinal position in the index
    ZDBC_META_REFERENCED_TABLE = 14,
    ZDBC_META_DELETE_RULE = 15, // number: 3 cascade, 2 set null, 1 no action, 0 restrict
    ZDBC_META_REFERENCED_KEY = 16,
    ZDBC_META_REFERENCED_COLUMN = 17,
    ZDBC_META_INDEX_NAME = 18,
    ZDBC_META_INDEX_TYPE = 19, // number: 2 clustered, 3 hashed, 1 other
    ZDBC_META_UNIQUENESS = 20, // number: 1 unique, 2 not unique
    ZDBC_META_SORT_ORDER = 21, // number: 2 descending, 1 ascending
};
constexpr int ZDBC_META_COLUMNS = 21;

// Where a meta column's value comes from, per list. A positive entry is the column of the ODBC
// catalogue result; the others are:
enum ZdbcMetaSource : std::int8_t {
    ZDBC_SRC_NONE = 0,         // not offered by this list: ZDBC_ERR_NOT_IN_QUERY
    ZDBC_SRC_GROUP = -1,       // the current key or index name (one row per key or index)
    ZDBC_SRC_FILTER = -2,      // the filter name, or the result column 12/6 when unfiltered
    ZDBC_SRC_DATA_SOURCE = -3, // the current data source name
    ZDBC_SRC_NULLABLE = -4,    // derived from the ODBC NULLABLE column (11)
    ZDBC_SRC_DELETE_RULE = -5, // derived from the ODBC DELETE_RULE column (11)
    ZDBC_SRC_INDEX_TYPE = -6,  // derived from the ODBC TYPE column (7)
    ZDBC_SRC_UNIQUENESS = -7,  // derived from the ODBC NON_UNIQUE column (4)
    ZDBC_SRC_SORT_ORDER = -8,  // derived from the ODBC ASC_OR_DESC column (10)
};

// Columns of ZDBC_META_SOURCES: the lists.
enum ZdbcMetaList : int {
    ZDBC_LIST_TABLES = 0, // catalogues, owners, tables
    ZDBC_LIST_COLUMNS,
    ZDBC_LIST_PRIMARY_KEYS,
    ZDBC_LIST_FOREIGN_KEYS,
    ZDBC_LIST_FOREIGN_KEY_COLUMNS,
    ZDBC_LIST_INDEXES,
    ZDBC_LIST_INDEX_COLUMNS,
    ZDBC_LIST_DATA_SOURCES,
    ZDBC_LISTS
};

// The meta column table: ZDBC_META_SOURCES[meta column - 1][list].
inline constexpr std::int8_t ZDBC_META_SOURCES[ZDBC_META_COLUMNS][ZDBC_LISTS] = {
    // tables  columns  primary  fkeys  fk cols  indexes  idx cols  sources
    {0, 0, 0, 0, 0, 0, 0, ZDBC_SRC_DATA_SOURCE},                    // 1 data source
    {1, 1, 1, 5, 5, 1, 1, 0},                                       // 2 catalogue
    {2, 2, 2, 6, 6, 2, 2, 0},                                       // 3 owner
    {3, 3, 3, 0, 0, 0, 0, 0},                                       // 4 table
    {4, 0, 0, 0, 0, 0, 0, 0},                                       // 5 table type
    {5, 12, 0, 0, 0, 0, 0, 0},                                      // 6 remarks
    {0, 4, 4, 0, 8, 0, 9, 0},                                       // 7 column
    {0, 6, 0, 0, 0, 0, 0, 0},                                       // 8 type name
    {0, 7, 0, 0, 0, 0, 0, 0},                                       // 9 length
    {0, 9, 0, 0, 0, 0, 0, 0},                                       // 10 scale
    {0, ZDBC_SRC_NULLABLE, 0, 0, 0, 0, 0, 0},                       // 11 nullable
    {0, 0, 6, ZDBC_SRC_GROUP, ZDBC_SRC_FILTER, 0, 0, 0},            // 12 key name
    {0, 0, 5, 0, 9, 0, 8, 0},                                       // 13 sequence
    {0, 0, 0, 3, 3, 0, 0, 0},                                       // 14 referenced table
    {0, 0, 0, ZDBC_SRC_DELETE_RULE, ZDBC_SRC_DELETE_RULE, 0, 0, 0}, // 15 delete rule
    {0, 0, 0, 13, 13, 0, 0, 0},                                     // 16 referenced key
    {0, 0, 0, 0, 4, 0, 0, 0},                                       // 17 referenced column
    {0, 0, 0, 0, 0, ZDBC_SRC_GROUP, ZDBC_SRC_FILTER, 0},            // 18 index name
    {0, 0, 0, 0, 0, ZDBC_SRC_INDEX_TYPE, 0, 0},                     // 19 index type
    {0, 0, 0, 0, 0, ZDBC_SRC_UNIQUENESS, 0, 0},                     // 20 uniqueness
    {0, 0, 0, 0, 0, 0, ZDBC_SRC_SORT_ORDER, 0},                     // 21 sort order
};

// Holds the error code of a Zdbc object. The code is the first data member (right after the
// virtual table pointer), so callers read it without a virtual call.
class ZdbcBase {
public:
    std::int32_t errorCode() const { return error_code; }

protected:
    std::int32_t error_code = 0;
};

// The interface. The order of the virtual operations below is the slot order the loader and
// the driver libraries are built against: never reorder, insert or remove one; new ones go
// at the end.
class Zdbc : public ZdbcBase {
public:
    // Slot 0. Disconnects; the driver releases its shared environment with its last object.
    virtual ~Zdbc() = default;

    // Slot 1. Disconnects first, then connects to the data source and allocates the statement.
    virtual int connect(const char* data_source, const char* user, const char* password) = 0;
    // Slot 2. Drops the statement, disconnects and frees the connection; always 1.
    virtual int disconnect() = 0;

    // Slot 3. Closes the current statement or list, then prepares the SQL text (state prepared).
    virtual int prepare(const char* sql) = 0;
    // Slot 4. prepare(), then bind() for each item (input parameters).
    virtual int prepareBind(const char* sql, ...) = 0;
    // Slot 5. prepare(); a statement starting with "select" is executed and its items bound as
    // result columns; any other has its items bound as parameters and is then executed.
    virtual int run(const char* sql, ...) = 0;
    // Slot 6. execute(), then bind() for each item (result columns).
    virtual int executeBind(void* first, ...) = 0;
    // Slot 7. Executes the prepared statement (state executed).
    virtual int execute() = 0;
    // Slot 8. Prepared: binds the next input parameter; executed: binds the next result column.
    // size is the buffer size of a text and ignored for numbers.
    virtual int bind(void* value, int type, int size) = 0;
    // Slot 9. Reads a result column (from 1) of the current row, converted to the type. A null
    // value gives an empty text or zero.
    virtual int getData(int column, void* buffer, int type, int size) = 0;
    // Slot 10. bind() for each item.
    virtual int bindAll(void* first, ...) = 0;
    // Slot 11. fetch(), then getData() for each item from result column 1 on.
    virtual int fetchInto(void* first, ...) = 0;
    // Slot 12. Moves to the next row: 1 while there is one, 0 at the end (the statement is then
    // closed) or on failure. Lists of keys and indexes are grouped or filtered here.
    virtual int fetch() = 0;
    // Slot 13. Unbinds everything and closes the cursor (state idle).
    virtual int close() = 0;

    // Slot 14. With an error set, writes its message (cut to size - 1 characters, terminated)
    // and returns 1; without one, writes nothing and returns 0.
    virtual int errorText(char* buffer, int size) = 0;
    // Slot 15. Sets one level of the focus key (ZdbcFocusLevel) and empties the deeper levels;
    // a null text empties only the deeper levels. Texts longer than ZDBC_FOCUS_MAX fail.
    virtual int setFocus(int level, const char* text) = 0;
    // Slot 16. Reads a meta column (ZdbcMetaColumn) of the current catalogue row.
    virtual int getMeta(int meta_column, void* buffer, int type, int size) = 0;

    // Slots 17 to 26: catalogue lists, restricted by the focus key, read with fetch/getMeta.
    virtual int listDataSources() = 0; // needs no connection
    virtual int listCatalogs() = 0;
    virtual int listOwners() = 0;
    virtual int listTables() = 0;                             // tables of type TABLE
    virtual int listColumns(const char* column_pattern) = 0;  // null: all columns
    virtual int listIndexes() = 0;                            // one row per index
    virtual int listIndexColumns(const char* index_name) = 0; // null: the focus sub-object
    virtual int listPrimaryKeys() = 0;
    virtual int listForeignKeys() = 0;                           // one row per foreign key
    virtual int listForeignKeyColumns(const char* key_name) = 0; // null: the focus sub-object

    // Slot 27. Runs the foreign keys query of listForeignKeys() with the items bound as its
    // result columns 1, 2, ...; fetch() then fills them row by row.
    virtual int foreignKeysInto(void* first, ...) = 0;
    // Slot 28. describeColumn() without the name.
    virtual int describeColumnType(int column, int* type, int* size) = 0;
    // Slot 29. Describes a result column (from 1) of an executed statement or a selected list:
    // its name (cut and terminated), its value type (ZdbcValueType, ZDBC_OTHER for the rest)
    // and its column size. Any of the outputs may be null.
    virtual int describeColumn(int column, char* name, int name_size, int* type, int* size) = 0;

    // Slot 30. The name of the database system behind the connection as the driver reports it
    // ("PostgreSQL", "SQLite"), cut and terminated; 0 when it is not known. Objects that do
    // not tell it keep this one.
    virtual int dbmsName(char* buffer, int size) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    // Slot 31. How long the next connect() waits for the server to log in, and each statement
    // and catalogue list for its answer, in seconds (0: as long as the driver waits). A wait
    // that runs out fails with ZDBC_ERR_ODBC and the text "the server did not answer within
    // N s". Objects that cannot bound their waits keep this one and return 0.
    virtual int setTimeouts(int login_seconds, int query_seconds) {
        (void)login_seconds;
        (void)query_seconds;
        return 0;
    }
};

// The text of a wait for the server that ran out after `seconds`.
inline std::string zdbcTimeoutText(int seconds) {
    return "the server did not answer within " + std::to_string(seconds) + " s";
}

} // namespace zdm

// The loader library zorvu_dbc.
extern "C" {
// A new object for the connection kind (ZDBC_KIND_ODBC), or null when the driver library of
// the kind cannot be found or loaded (report ZDBC_LOADER_MESSAGE then).
zdm::Zdbc* zdb_init(int kind);
// Destroys an object that zdb_init() gave; 1, or 0 for null.
int zdb_free(zdm::Zdbc* object);
// Why the last zdb_init() gave no object ("" after a success): for the log, not for users.
const char* zdb_load_error();
}
