// OdbcDriver: the catalogue lists, fetching with grouping and filtering, data sources and
// reading meta columns.
#include "odbc_driver.h"
#include "odbc_environment.h"

#include <cstring>
#include <string>

namespace zdm {

namespace {

// The ODBC functions take their text arguments as non-const SQLCHAR pointers, so the const is cast
// away here. A null pointer stays null, which ODBC reads as an argument not given.
SQLCHAR* odbcText(const char* text) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}
// SQL_NTS tells the driver to find the end of the text itself. A null text gets length 0, so that
// pointer and length agree for a focus part that is not set.
SQLSMALLINT odbcLength(const char* text) {
    return text ? SQL_NTS : 0;
}

// The column of the meta column table a list reads from.
int metaList(std::int16_t meta_kind) {
    switch (meta_kind) {
    case ZDBC_METAKIND_CATALOGS:
    case ZDBC_METAKIND_OWNERS:
    case ZDBC_METAKIND_TABLES:
        return ZDBC_LIST_TABLES;
    case ZDBC_METAKIND_COLUMNS:
        return ZDBC_LIST_COLUMNS;
    case ZDBC_METAKIND_PRIMARY_KEYS:
        return ZDBC_LIST_PRIMARY_KEYS;
    case ZDBC_METAKIND_FOREIGN_KEYS:
        return ZDBC_LIST_FOREIGN_KEYS;
    case ZDBC_METAKIND_FOREIGN_KEY_COLUMNS:
        return ZDBC_LIST_FOREIGN_KEY_COLUMNS;
    case ZDBC_METAKIND_INDEXES:
        return ZDBC_LIST_INDEXES;
    case ZDBC_METAKIND_INDEX_COLUMNS:
        return ZDBC_LIST_INDEX_COLUMNS;
    case ZDBC_METAKIND_DATA_SOURCES_FIRST:
    case ZDBC_METAKIND_DATA_SOURCES:
        return ZDBC_LIST_DATA_SOURCES;
    // Kinds without catalogue rows, such as ZDBC_METAKIND_NONE, have no column in the table;
    // getMeta() turns the -1 into ZDBC_ERR_INTERNAL instead of indexing with it.
    default:
        return -1;
    }
}

// ODBC result columns of the key and index names.
constexpr int FK_NAME_COLUMN = 12;
constexpr int INDEX_NAME_COLUMN = 6;
// ODBC result columns of a key column's sequence and an index column's position.
constexpr int KEY_SEQ_COLUMN = 9;
constexpr int ORDINAL_COLUMN = 8;

} // namespace

// The last step of a list operation, called once the query has succeeded. The state lets the first
// fetch() through, and the kind decides how fetch() walks the rows and which column of
// ZDBC_META_SOURCES getMeta() uses. The constant 1 lets callers return it as their own success.
int OdbcDriver::startList(std::int16_t meta_kind) {
    state_ = ZDBC_STATE_LIST_SELECTED;
    meta_kind_ = meta_kind;
    return 1;
}

// Only the environment is needed, and nothing is queried yet: the first fetch() asks the driver
// manager for the first name.
int OdbcDriver::listDataSources() {
    error_code = ZDBC_OK;
    if (!environment()) return fail(ZDBC_ERR_NO_ENVIRONMENT);
    if (connected()) {
        if (!close()) return 0;
    } else {
        // Without a connection there is no statement to close, so the state and the bind counters
        // are reset by hand.
        state_ = ZDBC_STATE_IDLE;
        bound_columns_ = bound_parameters_ = 0;
    }
    return startList(ZDBC_METAKIND_DATA_SOURCES_FIRST);
}

int OdbcDriver::listCatalogs() {
    if (!close()) return 0;
    // ODBC treats "%" as catalogue with empty owner and table texts as a special request for the
    // catalogue names alone. The empty texts matter: null pointers would not ask for that
    // enumeration.
    if (failed(SQLTables(statement_, odbcText("%"), SQL_NTS, odbcText(""), 0, odbcText(""), 0,
                         nullptr, 0)))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return startList(ZDBC_METAKIND_CATALOGS);
}

int OdbcDriver::listOwners() {
    if (!close()) return 0;
    // The counterpart for owners: "%" moves to the owner argument and the other two are empty
    // texts. The focus key plays no part in this list or in that of the catalogues.
    if (failed(SQLTables(statement_, odbcText(""), 0, odbcText("%"), SQL_NTS, odbcText(""), 0,
                         nullptr, 0)))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return startList(ZDBC_METAKIND_OWNERS);
}

// A focus part as a search pattern argument: its "_" and "%" (and the escape itself) are
// escaped, so that the focus names exactly one owner or table ("order_item" must not also
// match "orderXitem"). Without an escape character from the driver the text goes as it is.
const char* OdbcDriver::focusPattern(int level, std::string& storage) const {
    const char* part = focusPart(level);
    if (!part || !pattern_escape_[0]) return part;
    storage.clear();
    for (const char* c = part; *c; ++c) {
        if (*c == '_' || *c == '%' || *c == pattern_escape_[0]) storage += pattern_escape_[0];
        storage += *c;
    }
    return storage.c_str();
}

int OdbcDriver::listTables() {
    if (!close()) return 0;
    // Two separate storages, because both patterns are in use during the same SQLTables call.
    std::string owner_storage, table_storage;
    const char* catalog = focusPart(ZDBC_FOCUS_CATALOG);
    const char* owner = focusPattern(ZDBC_FOCUS_OWNER, owner_storage);
    const char* table = focusPattern(ZDBC_FOCUS_TABLE, table_storage);
    if (failed(SQLTables(statement_, odbcText(catalog), odbcLength(catalog), odbcText(owner),
                         odbcLength(owner), odbcText(table), odbcLength(table), odbcText("TABLE"),
                         SQL_NTS)))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return startList(ZDBC_METAKIND_TABLES);
}

// Owner and table are escaped to match exactly, but column_pattern goes to the driver as it is, so
// "%" and "_" in it work as wildcards.
int OdbcDriver::listColumns(const char* column_pattern) {
    if (!close()) return 0;
    std::string owner_storage, table_storage;
    const char* catalog = focusPart(ZDBC_FOCUS_CATALOG);
    const char* owner = focusPattern(ZDBC_FOCUS_OWNER, owner_storage);
    const char* table = focusPattern(ZDBC_FOCUS_TABLE, table_storage);
    if (failed(SQLColumns(statement_, odbcText(catalog), odbcLength(catalog), odbcText(owner),
                          odbcLength(owner), odbcText(table), odbcLength(table),
                          odbcText(column_pattern), odbcLength(column_pattern))))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return startList(ZDBC_METAKIND_COLUMNS);
}

// Shared by listIndexes() and listIndexColumns(), which differ only in how fetch() passes over
// rows. SQLStatistics takes owner and table as plain names and not as patterns, so they come from
// focusPart(); an escaped "order\_item" would match no table. SQL_INDEX_ALL asks for unique and
// other indexes alike. The caller closes the previous statement first.
int OdbcDriver::runStatistics() {
    const char* catalog = focusPart(ZDBC_FOCUS_CATALOG);
    const char* owner = focusPart(ZDBC_FOCUS_OWNER);
    const char* table = focusPart(ZDBC_FOCUS_TABLE);
    if (failed(SQLStatistics(statement_, odbcText(catalog), odbcLength(catalog), odbcText(owner),
                             odbcLength(owner), odbcText(table), odbcLength(table), SQL_INDEX_ALL,
                             SQL_QUICK)))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return 1;
}

// The focus table is passed as the table holding the foreign keys, while the referenced table's
// name stays null. The rows are therefore the keys of the focus table that point elsewhere, not
// the keys of other tables that point to it. The names are plain arguments here too and are not
// escaped.
int OdbcDriver::runForeignKeys() {
    const char* catalog = focusPart(ZDBC_FOCUS_CATALOG);
    const char* owner = focusPart(ZDBC_FOCUS_OWNER);
    const char* table = focusPart(ZDBC_FOCUS_TABLE);
    if (failed(SQLForeignKeys(statement_, odbcText(catalog), odbcLength(catalog), odbcText(owner),
                              odbcLength(owner), nullptr, 0, odbcText(catalog), odbcLength(catalog),
                              odbcText(owner), odbcLength(owner), odbcText(table),
                              odbcLength(table))))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return 1;
}

// The filter of a list of one key's or index's columns: the name given, else the focus
// sub-object. A name that does not fit the group name is refused.
int OdbcDriver::setFilter(const char* name) {
    if (!name) name = focus_[ZDBC_FOCUS_SUBOBJECT - 1];
    if (std::strlen(name) > static_cast<std::size_t>(ZDBC_GROUP_NAME_MAX))
        return fail(ZDBC_ERR_FOCUS_TOO_LONG);
    copyText(group_name_, sizeof group_name_, name);
    return 1;
}

int OdbcDriver::listIndexes() {
    if (!close() || !runStatistics()) return 0;
    // An empty group name before the first fetch() makes the first named index count as a new one.
    // The table statistics row that SQLStatistics may give has neither index name nor position, so
    // it equals the empty group and is passed over.
    group_name_[0] = '\0';
    return startList(ZDBC_METAKIND_INDEXES);
}

int OdbcDriver::listIndexColumns(const char* index_name) {
    // setFilter() runs before close(), so the error code is cleared here. A name that is refused
    // leaves the statement or list that is still open as it was.
    error_code = ZDBC_OK;
    char filter[ZDBC_GROUP_NAME_MAX + 1];
    if (!setFilter(index_name)) return 0;
    // The checked name waits in a local buffer and is put back after close() and the query, so the
    // filter does not depend on what those leave in group_name_.
    copyText(filter, sizeof filter, group_name_);
    if (!close() || !runStatistics()) return 0;
    copyText(group_name_, sizeof group_name_, filter);
    return startList(ZDBC_METAKIND_INDEX_COLUMNS);
}

// Gives one row per key column: a primary key over two columns comes as two rows with sequence 1
// and 2, and fetch() neither groups nor filters them.
int OdbcDriver::listPrimaryKeys() {
    if (!close()) return 0;
    const char* catalog = focusPart(ZDBC_FOCUS_CATALOG);
    const char* owner = focusPart(ZDBC_FOCUS_OWNER);
    const char* table = focusPart(ZDBC_FOCUS_TABLE);
    if (failed(SQLPrimaryKeys(statement_, odbcText(catalog), odbcLength(catalog), odbcText(owner),
                              odbcLength(owner), odbcText(table), odbcLength(table))))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    return startList(ZDBC_METAKIND_PRIMARY_KEYS);
}

int OdbcDriver::listForeignKeys() {
    if (!close() || !runForeignKeys()) return 0;
    // Starts the grouping afresh, so that a name left from an earlier list cannot hide the first
    // key of this one.
    group_name_[0] = '\0';
    return startList(ZDBC_METAKIND_FOREIGN_KEYS);
}

int OdbcDriver::listForeignKeyColumns(const char* key_name) {
    // Follows the same order as listIndexColumns(): check the name, save it, close and query, then
    // restore it as the filter.
    error_code = ZDBC_OK;
    char filter[ZDBC_GROUP_NAME_MAX + 1];
    if (!setFilter(key_name)) return 0;
    copyText(filter, sizeof filter, group_name_);
    if (!close() || !runForeignKeys()) return 0;
    copyText(group_name_, sizeof group_name_, filter);
    return startList(ZDBC_METAKIND_FOREIGN_KEY_COLUMNS);
}

int OdbcDriver::foreignKeysInto(void* first, ...) {
    if (!close() || !runForeignKeys()) return 0;
    // The result is treated as that of an executed statement and not as a list: bind() then takes
    // the items as result columns, and getMeta() refuses to read from it.
    state_ = ZDBC_STATE_EXECUTED;
    va_list items;
    va_start(items, first);
    int result = bindItems(first, items);
    va_end(items);
    if (!result) {
        // close() clears the error code like other operations, so the code of the failed bind is
        // saved across it for the caller.
        std::int32_t code = error_code;
        close();
        error_code = code;
    }
    return result;
}

// The next row of the ODBC result; at its end the statement is closed.
int OdbcDriver::fetchRow() {
    SQLRETURN result = SQLFetch(statement_);
    if (result == SQL_NO_DATA) {
        close();
        return 0;
    }
    if (failed(result)) return failOdbc(SQL_HANDLE_STMT, statement_);
    return 1;
}

// The first call moves the state from executed or selected to fetching, which is what makes
// getMeta() acceptable for a list. For lists of keys and indexes one call may consume several ODBC
// rows, and the && keeps the skipping from reading columns when there is no current row.
int OdbcDriver::fetch() {
    error_code = ZDBC_OK;
    if (state_ == ZDBC_STATE_EXECUTED)
        state_ = ZDBC_STATE_FETCHING;
    else if (state_ == ZDBC_STATE_LIST_SELECTED)
        state_ = ZDBC_STATE_LIST_FETCHING;
    else if (state_ != ZDBC_STATE_FETCHING && state_ != ZDBC_STATE_LIST_FETCHING)
        return fail(ZDBC_ERR_NO_RESULT);
    switch (meta_kind_) {
    case ZDBC_METAKIND_DATA_SOURCES_FIRST:
    case ZDBC_METAKIND_DATA_SOURCES:
        return fetchDataSource();
    case ZDBC_METAKIND_FOREIGN_KEYS:
        return fetchRow() && skipToGroup(FK_NAME_COLUMN, KEY_SEQ_COLUMN);
    case ZDBC_METAKIND_INDEXES:
        return fetchRow() && skipToGroup(INDEX_NAME_COLUMN, ORDINAL_COLUMN);
    case ZDBC_METAKIND_FOREIGN_KEY_COLUMNS:
        return fetchRow() && skipToFilter(FK_NAME_COLUMN);
    case ZDBC_METAKIND_INDEX_COLUMNS:
        return fetchRow() && skipToFilter(INDEX_NAME_COLUMN);
    default:
        return fetchRow();
    }
}

// One row per key or index: a row starts the next key or index when its name differs from the
// current one or its sequence number is 1, and is delivered; the other rows of a key or index
// are passed over. The sequence number tells apart consecutive keys without names, which some
// drivers give (they would otherwise vanish into the empty group name); for drivers that name
// every key the sequence only restarts where the name changes anyway. The columns are read in
// increasing order, as drivers that read columns only forwards need.
int OdbcDriver::skipToGroup(int name_column, int sequence_column) {
    if (state_ != ZDBC_STATE_LIST_FETCHING) return fail(ZDBC_ERR_NO_META_SELECT);
    for (;;) {
        // Both values are set anew for each row, so a null column reads as an empty name or
        // sequence 0 and nothing of the previous row remains.
        char name[ZDBC_GROUP_NAME_MAX + 1] = {};
        std::int16_t sequence = 0;
        int first = name_column < sequence_column ? name_column : sequence_column;
        int second = name_column < sequence_column ? sequence_column : name_column;
        for (int column : {first, second}) {
            Read read = column == name_column
                            ? readColumn(column, name, ZDBC_TEXT, sizeof name)
                            : readColumn(column, &sequence, ZDBC_SHORT, sizeof sequence);
            if (read == Read::Failed) return 0;
        }
        if (std::strcmp(name, group_name_) != 0 || sequence == 1) {
            // The name is remembered for comparing the next rows and for getMeta(), which delivers
            // this copy because the driver may not give the column a second time.
            copyText(group_name_, sizeof group_name_, name);
            return 1;
        }
        if (!fetchRow()) return 0;
    }
}

// The rows of one key or index: with a filter name, rows of other names are passed over.
int OdbcDriver::skipToFilter(int name_column) {
    if (state_ != ZDBC_STATE_LIST_FETCHING) return fail(ZDBC_ERR_NO_META_SELECT);
    // Without a filter each row is delivered and the name column stays unread, so getMeta() can
    // still read it from the driver.
    if (!group_name_[0]) return 1;
    for (;;) {
        char name[ZDBC_GROUP_NAME_MAX + 1] = {};
        if (readColumn(name_column, name, ZDBC_TEXT, sizeof name) == Read::Failed) return 0;
        if (std::strcmp(name, group_name_) == 0) return 1;
        if (!fetchRow()) return 0;
    }
}

// Walks the driver manager's own list through the environment handle, with no statement involved.
// The kind serves as the position: DATA_SOURCES_FIRST asks for the first entry, and success
// changes it to DATA_SOURCES, so later calls ask for the next.
int OdbcDriver::fetchDataSource() {
    SQLUSMALLINT direction;
    if (meta_kind_ == ZDBC_METAKIND_DATA_SOURCES_FIRST)
        direction = SQL_FETCH_FIRST;
    else if (meta_kind_ == ZDBC_METAKIND_DATA_SOURCES)
        direction = SQL_FETCH_NEXT;
    else
        return fail(ZDBC_ERR_INTERNAL);
    SQLHENV env = environment();
    if (!env) return fail(ZDBC_ERR_NO_ENVIRONMENT);
    SQLCHAR name[ZDBC_DSN_MAX + 1] = {};
    SQLCHAR description[256] = {};
    SQLSMALLINT name_length = 0, description_length = 0;
    SQLRETURN result = SQLDataSources(env, direction, name, sizeof name, &name_length, description,
                                      sizeof description, &description_length);
    if (result == SQL_NO_DATA) {
        // No statement is open for this list, so its end only resets state and kind; another
        // fetch() then fails with ZDBC_ERR_NO_RESULT.
        state_ = ZDBC_STATE_IDLE;
        meta_kind_ = ZDBC_METAKIND_NONE;
        return 0;
    }
    if (failed(result)) return failOdbc(SQL_HANDLE_ENV, env);
    name[ZDBC_DSN_MAX] = '\0';
    copyText(data_source_name_, sizeof data_source_name_, reinterpret_cast<char*>(name));
    meta_kind_ = ZDBC_METAKIND_DATA_SOURCES;
    return 1;
}

// Looks up where the current list keeps the value and reads it from there. ZDBC_META_COLUMN, for
// example, is result column 4 in a list of columns but 8 in a list of foreign key columns. A list
// that was selected but not yet fetched has no current row and is refused.
int OdbcDriver::getMeta(int meta_column, void* buffer, int type, int size) {
    error_code = ZDBC_OK;
    if (state_ != ZDBC_STATE_LIST_FETCHING) return fail(ZDBC_ERR_NO_META_DATA);
    int list = metaList(meta_kind_);
    if (list < 0) return fail(ZDBC_ERR_INTERNAL);
    // The range is checked before the table is indexed, because meta columns count from 1 and the
    // table from 0.
    if (meta_column < 1 || meta_column > ZDBC_META_COLUMNS) return fail(ZDBC_ERR_NOT_IN_QUERY);
    int source = ZDBC_META_SOURCES[meta_column - 1][list];
    if (source > 0) return getData(source, buffer, type, size);
    switch (source) {
    case ZDBC_SRC_NONE:
        return fail(ZDBC_ERR_NOT_IN_QUERY);
    case ZDBC_SRC_GROUP:
        copyText(static_cast<char*>(buffer), size, group_name_);
        return 1;
    case ZDBC_SRC_FILTER:
        // With a filter, skipToFilter() has already read the name column of this row, so the equal
        // filter text is delivered instead of a second read. Without one the column is still
        // unread and comes from the driver.
        if (!group_name_[0])
            return getData(meta_kind_ == ZDBC_METAKIND_FOREIGN_KEY_COLUMNS ? FK_NAME_COLUMN
                                                                           : INDEX_NAME_COLUMN,
                           buffer, type, size);
        copyText(static_cast<char*>(buffer), size, group_name_);
        return 1;
    case ZDBC_SRC_DATA_SOURCE:
        copyText(static_cast<char*>(buffer), size, data_source_name_);
        return 1;
    default:
        return deliverDerived(source, buffer, type);
    }
}

// A derived value: read from its ODBC column, turned into this interface's numbering and
// delivered as a number of the requested type. A text request receives nothing.
int OdbcDriver::deliverDerived(int source, void* buffer, int type) {
    if (type < ZDBC_TEXT || type > ZDBC_DOUBLE) return fail(ZDBC_ERR_DATA_TYPE);
    if (!buffer) return fail(ZDBC_ERR_INTERNAL);
    int value = 0;
    if (source == ZDBC_SRC_SORT_ORDER) {
        char order[2] = {};
        // ODBC gives "A" or "D" here, so one character and the terminator suffice. A null, from a
        // driver that does not tell the order, leaves the text empty and counts as ascending.
        if (readColumn(10, order, ZDBC_TEXT, sizeof order) == Read::Failed) return 0;
        value = order[0] == 'D' ? 2 : 1;
    } else {
        // Indexed by the negated source code: ZDBC_SRC_INDEX_TYPE is -6 and takes entry 6, result
        // column 7. A new derived source needs its entry here as well as a case below.
        static const int columns[] = {0, 0, 0, 0, 11, 11, 7, 4, 10}; // by -source
        std::int16_t raw = 0;
        Read read = readColumn(columns[-source], &raw, ZDBC_SHORT, sizeof raw);
        if (read == Read::Failed) return 0;
        bool null = read == Read::Null;
        switch (source) {
        case ZDBC_SRC_NULLABLE:
            // Only a definite SQL_NO_NULLS gives 0; an unknown or null answer counts as nullable.
            value = null || raw != SQL_NO_NULLS ? 1 : 0;
            break;
        case ZDBC_SRC_DELETE_RULE:
            // A missing rule leaves the value at 0, the same number as restrict.
            if (null) break;
            switch (raw) {
            case SQL_CASCADE:
                value = 3;
                break;
            case SQL_SET_NULL:
                value = 2;
                break;
            case SQL_NO_ACTION:
                value = 1;
                break;
            // This interface has no number for set default, so it shares 2 with set null.
            case SQL_SET_DEFAULT:
                value = 2;
                break;
            default:
                value = 0;
                break;
            }
            break;
        case ZDBC_SRC_INDEX_TYPE:
            // Only clustered and hashed indexes have numbers of their own; a null or another ODBC
            // type gives 1.
            value = null ? 1 : raw == SQL_INDEX_CLUSTERED ? 2 : raw == SQL_INDEX_HASHED ? 3 : 1;
            break;
        case ZDBC_SRC_UNIQUENESS:
            // The ODBC column says NON_UNIQUE, so false means unique. A null is reported as not
            // unique, since uniqueness is claimed only when the driver states it.
            value = !null && raw == SQL_FALSE ? 1 : 2;
            break;
        default:
            return fail(ZDBC_ERR_INTERNAL);
        }
    }
    // The requested type fixes how many bytes are written, so the caller's variable has to match
    // it: ZDBC_SHORT writes 16 bits, ZDBC_LONG 32. The `size` given to getMeta() is not consulted
    // for derived values.
    switch (type) {
    case ZDBC_SHORT:
        *static_cast<std::int16_t*>(buffer) = static_cast<std::int16_t>(value);
        break;
    case ZDBC_LONG:
        *static_cast<std::int32_t*>(buffer) = value;
        break;
    case ZDBC_FLOAT:
        *static_cast<float*>(buffer) = static_cast<float>(value);
        break;
    case ZDBC_DOUBLE:
        *static_cast<double*>(buffer) = value;
        break;
    default:
        break; // text: nothing delivered
    }
    return 1;
}

} // namespace zdm
