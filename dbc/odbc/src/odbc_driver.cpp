// OdbcDriver: construction, the shared environment, connections, errors and statements.
#include "odbc_driver.h"
#include "odbc_environment.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace zdm {

namespace {

// Gives the C type ODBC converts a buffer to or from. The 0 for ZDBC_OTHER and unknown numbers
// matches none of the SQL_C codes used here, so bind(), getData() and the item loops test it to
// refuse a type.
SQLSMALLINT cType(int type) {
    switch (type) {
    case ZDBC_TEXT:
        return SQL_C_CHAR;
    case ZDBC_SHORT:
        return SQL_C_SSHORT;
    case ZDBC_LONG:
        return SQL_C_SLONG;
    case ZDBC_FLOAT:
        return SQL_C_FLOAT;
    case ZDBC_DOUBLE:
        return SQL_C_DOUBLE;
    default:
        return 0;
    }
}

// The column type declared for an input parameter. Anything unlisted counts as a double, so bind()
// checks cType() first.
SQLSMALLINT sqlType(int type) {
    switch (type) {
    case ZDBC_TEXT:
        return SQL_CHAR;
    case ZDBC_SHORT:
        return SQL_SMALLINT;
    case ZDBC_LONG:
        return SQL_INTEGER;
    case ZDBC_FLOAT:
        return SQL_FLOAT;
    default:
        return SQL_DOUBLE;
    }
}

// Size in bytes of a number of the value type.
SQLLEN numberSize(int type) {
    switch (type) {
    case ZDBC_SHORT:
        return sizeof(std::int16_t);
    case ZDBC_LONG:
        return sizeof(std::int32_t);
    case ZDBC_FLOAT:
        return sizeof(float);
    default:
        return sizeof(double);
    }
}

// The states of a wait that ran out, the driver's (HYT00, HYT01) and the server's when it
// cancels a statement for its time (57014), told in the program's words.
bool timedOut(const char* state) {
    return std::strcmp(state, "HYT00") == 0 || std::strcmp(state, "HYT01") == 0 ||
           std::strcmp(state, "57014") == 0;
}

// The states of a connection that is gone: the server closed it, or it broke (class 08), and
// MariaDB's and MySQL's client errors "server has gone away" (2006) and "lost connection
// during query" (2013), which their driver gives under the general state HY000.
bool connectionLost(const char* state, SQLINTEGER native) {
    // Only the class is compared for "08", so 08S01 and 08003 both match; HY000 is too general to
    // count without one of the two native numbers.
    return std::strncmp(state, "08", 2) == 0 ||
           (std::strcmp(state, "HY000") == 0 && (native == 2006 || native == 2013));
}

} // namespace

// Cuts to size - 1 characters and terminates: "orders" into 5 bytes gives "orde". A null buffer or
// a size below 1 writes nothing; text itself must not be null.
void copyText(char* buffer, int size, const char* text) {
    if (!buffer || size < 1) return;
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(size - 1)) length = size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// Construction cannot report failure by a result, so a missing environment is left in error_code
// for the caller to read.
OdbcDriver::OdbcDriver() {
    if (!acquireEnvironment()) {
        // No handle exists to ask for a message, so the object tells what is missing.
        error_code = ZDBC_ERR_ODBC;
        copyText(odbc_message_, sizeof odbc_message_, zdbcErrorText(ZDBC_ERR_NO_ENVIRONMENT));
    }
    (void)spare_;
}

// The connection is allocated from the shared environment, so it has to go before this object
// gives up its hold on that environment.
OdbcDriver::~OdbcDriver() {
    disconnect();
    releaseEnvironment();
}

// Returns 0 so that an operation can end with `return fail(code)`. The text is not stored;
// errorText() looks it up from the code.
int OdbcDriver::fail(std::int32_t code) {
    error_code = code;
    return 0;
}

// Records a driver failure and returns 0. It must run before the failing handle is freed, since
// the diagnostic is read from that handle. It may also mark the connection as lost, which resets
// the statement state.
int OdbcDriver::failOdbc(SQLSMALLINT handle_type, SQLHANDLE handle) {
    error_code = ZDBC_ERR_ODBC;
    odbc_message_[0] = '\0';
    // The most specific handle that holds a diagnostic gives the message.
    const SQLSMALLINT types[] = {handle_type, SQL_HANDLE_DBC, SQL_HANDLE_ENV};
    const SQLHANDLE handles[] = {handle, connection_, environment()};
    for (int i = 0; i < 3 && !odbc_message_[0]; ++i) {
        if (!handles[i]) continue;
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN result =
            SQLGetDiagRec(types[i], handles[i], 1, state, &native,
                          reinterpret_cast<SQLCHAR*>(odbc_message_), sizeof odbc_message_, &length);
        // SQL_SUCCESS_WITH_INFO still carries a usable, shortened message. Any other result, such
        // as SQL_NO_DATA, empties the text so that the loop tries the next handle.
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) odbc_message_[0] = '\0';
        odbc_message_[sizeof odbc_message_ - 1] = '\0';
        // The limit follows the handle that failed, not the one that supplied the message: a
        // statement error found on the connection still names the query limit. With query_timeout_
        // 30, HYT00 becomes "the server did not answer within 30 s".
        const int seconds = handle_type == SQL_HANDLE_STMT ? query_timeout_ : login_timeout_;
        if (odbc_message_[0] && seconds > 0 && timedOut(reinterpret_cast<const char*>(state)))
            copyText(odbc_message_, sizeof odbc_message_, zdbcTimeoutText(seconds).c_str());
        if (odbc_message_[0] && connection_ &&
            connectionLost(reinterpret_cast<const char*>(state), native))
            loseConnection();
    }
    if (!odbc_message_[0])
        copyText(odbc_message_, sizeof odbc_message_,
                 "The ODBC driver reported an error without a message.");
    return 0;
}

// A connection that is gone takes no more calls: some drivers free what its statement uses
// when the connection breaks, so the statement is never touched again, only released.
void OdbcDriver::loseConnection() {
    // The idle state makes execute(), bind(), getData() and describeColumn() fail on their own
    // state checks before they reach the statement. The handles stay allocated until disconnect(),
    // which also clears lost_.
    lost_ = true;
    state_ = ZDBC_STATE_IDLE;
    meta_kind_ = ZDBC_METAKIND_NONE;
}

// Opens the connection in the order ODBC requires: connection handle, login limit, login,
// statement handle. Each failure path frees what was allocated and leaves the handle members null,
// so connect() can simply be called again.
int OdbcDriver::connect(const char* data_source, const char* user, const char* password) {
    // Besides dropping an old connection, this clears error_code and a lost_ mark left by an
    // earlier failure.
    disconnect();
    SQLHENV env = environment();
    if (!env) return fail(ZDBC_ERR_NO_ENVIRONMENT);
    if (failed(SQLAllocHandle(SQL_HANDLE_DBC, env, &connection_))) {
        connection_ = nullptr;
        return failOdbc(SQL_HANDLE_ENV, env);
    }
    // SQLConnect takes non-const text, hence the cast; a null argument is passed as an empty
    // string.
    auto text = [](const char* s) {
        return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s ? s : ""));
    };
    // The login limit only counts if it is set before SQLConnect.
    applyTimeouts(SQL_HANDLE_DBC, connection_);
    const auto started = std::chrono::steady_clock::now();
    if (failed(SQLConnect(connection_, text(data_source), SQL_NTS, text(user), SQL_NTS,
                          text(password), SQL_NTS))) {
        // The message is fetched while the handle still exists; the elapsed time may then replace
        // it. There is no SQLDisconnect on this path because the login never succeeded.
        failOdbc(SQL_HANDLE_DBC, connection_);
        // Drivers tell a login that ran out in words of their own ("timeout expired").
        if (login_timeout_ > 0 &&
            std::chrono::steady_clock::now() - started >= std::chrono::seconds(login_timeout_))
            copyText(odbc_message_, sizeof odbc_message_, zdbcTimeoutText(login_timeout_).c_str());
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        connection_ = nullptr;
        return 0;
    }
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement_))) {
        statement_ = nullptr;
        failOdbc(SQL_HANDLE_DBC, connection_);
        disconnect();
        // disconnect() has just reset the code to 0, so it is set again. The message in
        // odbc_message_ is not touched by disconnect() and still belongs to the failed allocation.
        error_code = ZDBC_ERR_ODBC;
        return 0;
    }
    applyTimeouts(SQL_HANDLE_STMT, statement_);
    // Asks for the character that escapes "_" and "%" in catalogue patterns. Only a single
    // character is accepted; otherwise '\0' stands for no escape, and the connection succeeds all
    // the same.
    char escape[8] = {};
    SQLSMALLINT escape_length = 0;
    if (failed(SQLGetInfo(connection_, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof escape,
                          &escape_length)) ||
        escape_length != 1)
        escape[0] = '\0';
    pattern_escape_[0] = escape[0];
    return 1;
}

// Negative limits count as 0. The login limit waits for the next connect(), while a positive query
// limit is also applied to a statement that is already open.
int OdbcDriver::setTimeouts(int login_seconds, int query_seconds) {
    error_code = ZDBC_OK;
    login_timeout_ = std::max(login_seconds, 0);
    query_timeout_ = std::max(query_seconds, 0);
    if (statement_) applyTimeouts(SQL_HANDLE_STMT, statement_);
    return 1;
}

// Drivers that cannot bound a wait refuse the attribute; they wait as they always do.
void OdbcDriver::applyTimeouts(SQLSMALLINT handle_type, SQLHANDLE handle) {
    // ODBC takes integer attributes in the pointer argument itself, so the number is cast to a
    // pointer rather than passed by address.
    const auto seconds = [](int value) {
        return reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(value));
    };
    if (handle_type == SQL_HANDLE_DBC) {
        if (login_timeout_ > 0)
            SQLSetConnectAttr(handle, SQL_ATTR_LOGIN_TIMEOUT, seconds(login_timeout_), 0);
        if (query_timeout_ > 0)
            SQLSetConnectAttr(handle, SQL_ATTR_CONNECTION_TIMEOUT, seconds(query_timeout_), 0);
    } else if (query_timeout_ > 0) {
        SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT, seconds(query_timeout_), 0);
    }
}

// The buffer is emptied first, so every failure leaves an empty text. A driver that answers with
// an empty name gives 0 while error_code stays 0.
int OdbcDriver::dbmsName(char* buffer, int size) {
    error_code = ZDBC_OK;
    if (buffer && size > 0) buffer[0] = '\0';
    if (!connected()) return fail(ZDBC_ERR_NOT_CONNECTED);
    char name[128] = {};
    SQLSMALLINT length = 0;
    if (failed(SQLGetInfo(connection_, SQL_DBMS_NAME, name, sizeof name, &length)))
        return failOdbc(SQL_HANDLE_DBC, connection_);
    name[sizeof name - 1] = '\0';
    copyText(buffer, size, name);
    return name[0] ? 1 : 0;
}

// Frees the statement before its connection, and clears the indicators only after the handles that
// were given their addresses. It may be called when nothing is open. The time limits and the focus
// key are kept for the next connection.
int OdbcDriver::disconnect() {
    error_code = ZDBC_OK;
    if (statement_) {
        SQLFreeHandle(SQL_HANDLE_STMT, statement_);
        statement_ = nullptr;
    }
    if (connection_) {
        SQLDisconnect(connection_);
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        connection_ = nullptr;
    }
    column_indicators_.clear();
    parameter_indicators_.clear();
    bound_columns_ = bound_parameters_ = 0;
    state_ = ZDBC_STATE_IDLE;
    meta_kind_ = ZDBC_METAKIND_NONE;
    pattern_escape_[0] = '\0';
    lost_ = false;
    return 1;
}

// Makes the statement ready for another prepare(). An idle statement with nothing bound needs no
// driver call and succeeds at once.
int OdbcDriver::close() {
    error_code = ZDBC_OK;
    if (!environment()) return fail(ZDBC_ERR_NO_ENVIRONMENT);
    if (!connected()) return fail(ZDBC_ERR_NOT_CONNECTED);
    bool ok = true;
    if (bound_columns_ || bound_parameters_ || state_ != ZDBC_STATE_IDLE) {
        if (bound_columns_) {
            // The driver call stands before `&& ok` so that it runs even after an earlier step
            // failed. Unbinding comes before the clear because the driver holds the addresses of
            // these indicators.
            ok = !failed(SQLFreeStmt(statement_, SQL_UNBIND)) && ok;
            column_indicators_.clear();
        }
        if (bound_parameters_) {
            ok = !failed(SQLFreeStmt(statement_, SQL_RESET_PARAMS)) && ok;
            parameter_indicators_.clear();
        }
        ok = !failed(SQLFreeStmt(statement_, SQL_CLOSE)) && ok;
    }
    // The object's own state is reset even when a driver call failed, so no old binding count
    // carries over.
    state_ = ZDBC_STATE_IDLE;
    meta_kind_ = ZDBC_METAKIND_NONE;
    bound_columns_ = bound_parameters_ = 0;
    if (!ok) return failOdbc(SQL_HANDLE_STMT, statement_);
    return 1;
}

// A null text is prepared as an empty one. If SQLPrepare fails, the state stays idle as close()
// left it.
int OdbcDriver::prepare(const char* sql) {
    if (!close()) return 0;
    if (!sql) sql = "";
    if (failed(SQLPrepare(statement_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS)))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    state_ = ZDBC_STATE_PREPARED;
    return 1;
}

// Runs once per prepare(): the state moves on to executed, so a second call fails with
// ZDBC_ERR_NOT_PREPARED.
int OdbcDriver::execute() {
    error_code = ZDBC_OK;
    if (state_ != ZDBC_STATE_PREPARED) return fail(ZDBC_ERR_NOT_PREPARED);
    if (failed(SQLExecute(statement_))) return failOdbc(SQL_HANDLE_STMT, statement_);
    state_ = ZDBC_STATE_EXECUTED;
    return 1;
}

// The state decides what is bound: an input parameter while prepared, a result column once
// executed. Numbers are given by counting, so items must come in order. The driver keeps the
// address of value, which must stay valid until the execute or the fetches that use it.
int OdbcDriver::bind(void* value, int type, int size) {
    error_code = ZDBC_OK;
    if (state_ != ZDBC_STATE_PREPARED && state_ != ZDBC_STATE_EXECUTED)
        return fail(ZDBC_ERR_BIND_NOT_PREPARED);
    if (!cType(type)) return fail(ZDBC_ERR_DATA_TYPE);
    if (type == ZDBC_TEXT && size < 0) size = 0;
    SQLLEN length = type == ZDBC_TEXT ? size : numberSize(type);
    if (state_ == ZDBC_STATE_PREPARED) {
        // The driver also keeps the indicator's address, so the container must not move its
        // elements as it grows. SQL_NTS makes the driver take a text up to its NUL when the
        // statement executes.
        SQLLEN& indicator = parameter_indicators_.emplace_back(type == ZDBC_TEXT ? SQL_NTS : 0);
        SQLUSMALLINT number = static_cast<SQLUSMALLINT>(bound_parameters_ + 1);
        if (failed(SQLBindParameter(statement_, number, SQL_PARAM_INPUT, cType(type), sqlType(type),
                                    type == ZDBC_TEXT ? size : 0, 0, value, length, &indicator))) {
            // Keeps indicators and count in step, so the next bind() uses the same number again.
            parameter_indicators_.pop_back();
            return failOdbc(SQL_HANDLE_STMT, statement_);
        }
        ++bound_parameters_;
        return 1;
    }
    SQLLEN& indicator = column_indicators_.emplace_back(0);
    SQLUSMALLINT number = static_cast<SQLUSMALLINT>(bound_columns_ + 1);
    if (failed(SQLBindCol(statement_, number, cType(type), value, length, &indicator))) {
        column_indicators_.pop_back();
        return failOdbc(SQL_HANDLE_STMT, statement_);
    }
    ++bound_columns_;
    return 1;
}

// Binds each item of an item list with bind(); stops at the first failure. first is the value
// pointer of the first item, the rest of the list follows in items.
int OdbcDriver::bindItems(void* first, va_list items) {
    // Each turn reads the type, then a size for a text only, then the next pointer. Reading a size
    // for a number would shift the rest of the list. Items before a failure stay bound.
    for (void* value = first; value; value = va_arg(items, void*)) {
        int type = va_arg(items, int);
        if (!cType(type)) return fail(ZDBC_ERR_DATA_TYPE); // the rest cannot be read safely
        int size = type == ZDBC_TEXT ? va_arg(items, int) : 0;
        if (!bind(value, type, size)) return 0;
    }
    return 1;
}

// getData() for each item into result columns 1, 2, ...; stops at the first failure.
int OdbcDriver::getItems(void* first, va_list items) {
    int column = 1;
    for (void* value = first; value; value = va_arg(items, void*), ++column) {
        int type = va_arg(items, int);
        if (!cType(type)) return fail(ZDBC_ERR_DATA_TYPE);
        int size = type == ZDBC_TEXT ? va_arg(items, int) : 0;
        if (!getData(column, value, type, size)) return 0;
    }
    return 1;
}

int OdbcDriver::prepareBind(const char* sql, ...) {
    if (!prepare(sql)) return 0;
    va_list items;
    va_start(items, sql);
    int result = bindItems(va_arg(items, void*), items);
    va_end(items);
    return result;
}

// Chooses the order of binding and executing by the first word. " SELECT name ..." is executed and
// its items become result columns; "delete ..." gets its items as parameters first. A query that
// starts with "with" takes the second way.
int OdbcDriver::run(const char* sql, ...) {
    if (!prepare(sql)) return 0;
    const char* text = sql ? sql : "";
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!*text) {
        // Drops the blank statement just prepared. The error is set afterwards because close()
        // clears it.
        close();
        return fail(ZDBC_ERR_NOT_PREPARED);
    }
    bool select = true;
    // A text shorter than the word ends the comparison safely, since its NUL differs from every
    // letter.
    for (const char* word = "select"; *word; ++word, ++text)
        if (std::tolower(static_cast<unsigned char>(*text)) != *word) {
            select = false;
            break;
        }
    va_list items;
    va_start(items, sql);
    void* first = va_arg(items, void*);
    // The order matters because bind() goes by the state, and && stops at the first failure.
    int result =
        select ? execute() && bindItems(first, items) : bindItems(first, items) && execute();
    va_end(items);
    return result;
}

int OdbcDriver::executeBind(void* first, ...) {
    if (!execute()) return 0;
    va_list items;
    va_start(items, first);
    int result = bindItems(first, items);
    va_end(items);
    return result;
}

int OdbcDriver::bindAll(void* first, ...) {
    // Cleared here because an empty list never reaches bind(), which would otherwise do it.
    error_code = ZDBC_OK;
    va_list items;
    va_start(items, first);
    int result = bindItems(first, items);
    va_end(items);
    return result;
}

int OdbcDriver::fetchInto(void* first, ...) {
    // A 0 here may mean the end of the result as well as a failure; errorCode() tells them apart.
    // When an item fails later, the row has already been advanced.
    if (!fetch()) return 0;
    va_list items;
    va_start(items, first);
    int result = getItems(first, items);
    va_end(items);
    return result;
}

// Reads one value straight from the driver and tells a null from a value, which getData() does not
// pass on. The caller checks state, type and buffer first.
OdbcDriver::Read OdbcDriver::readColumn(int column, void* buffer, int type, int size) {
    SQLLEN length = type == ZDBC_TEXT ? (size > 0 ? size : 0) : numberSize(type);
    SQLLEN indicator = 0;
    SQLRETURN result = SQLGetData(statement_, static_cast<SQLUSMALLINT>(column), cType(type),
                                  buffer, length, &indicator);
    if (failed(result)) {
        failOdbc(SQL_HANDLE_STMT, statement_);
        return Read::Failed;
    }
    if (result == SQL_NO_DATA) return Read::Value; // nothing more to read: buffer unchanged
    if (indicator == SQL_NULL_DATA) {
        if (type == ZDBC_TEXT) {
            if (size > 0) static_cast<char*>(buffer)[0] = '\0';
        } else {
            std::memset(buffer, 0, numberSize(type));
        }
        return Read::Null;
    }
    if (type == ZDBC_TEXT && size > 0) {
        // Terminate even when a driver does not, and never past the buffer.
        char* text = static_cast<char*>(buffer);
        // The indicator is the value's full length, which can exceed the buffer, or is negative
        // when the length is unknown. For "orders" in 5 bytes it is 6, so only the last byte is
        // set and "orde" remains.
        if (indicator >= 0 && indicator < size) text[indicator] = '\0';
        text[size - 1] = '\0';
    }
    return Read::Value;
}

int OdbcDriver::getData(int column, void* buffer, int type, int size) {
    error_code = ZDBC_OK;
    if (state_ != ZDBC_STATE_FETCHING && state_ != ZDBC_STATE_LIST_FETCHING)
        return fail(ZDBC_ERR_NO_DATA);
    if (!cType(type)) return fail(ZDBC_ERR_DATA_TYPE);
    if (!buffer) return fail(ZDBC_ERR_INTERNAL);
    return readColumn(column, buffer, type, size) == Read::Failed ? 0 : 1;
}

// Leaves error_code as it is, so the message can be read more than once.
int OdbcDriver::errorText(char* buffer, int size) {
    if (error_code == ZDBC_OK) return 0;
    copyText(buffer, size, error_code == ZDBC_ERR_ODBC ? odbc_message_ : zdbcErrorText(error_code));
    return 1;
}

int OdbcDriver::setFocus(int level, const char* text) {
    error_code = ZDBC_OK;
    if (level < ZDBC_FOCUS_CATALOG || level > ZDBC_FOCUS_SUBOBJECT) return 0;
    // Checked before anything is written, so a text that is too long leaves the whole focus key
    // unchanged.
    if (text && std::strlen(text) > static_cast<std::size_t>(ZDBC_FOCUS_MAX))
        return fail(ZDBC_ERR_FOCUS_TOO_LONG);
    if (text) copyText(focus_[level - 1], sizeof focus_[0], text);
    // Levels count from 1 and the array from 0, so index `level` is already the next deeper level:
    // setting the owner (2) writes focus_[1] and empties focus_[2] and focus_[3].
    for (int deeper = level; deeper < 4; ++deeper)
        focus_[deeper][0] = '\0';
    return 1;
}

// Turns an empty level into null, meaning no restriction. The pointer leads into focus_ and its
// text changes with the next setFocus().
const char* OdbcDriver::focusPart(int level) const {
    const char* part = focus_[level - 1];
    return part[0] ? part : nullptr;
}

int OdbcDriver::describeColumnType(int column, int* type, int* size) {
    return describeColumn(column, nullptr, 0, type, size);
}

// Works only between execution or list selection and the first fetch, as the state check shows.
int OdbcDriver::describeColumn(int column, char* name, int name_size, int* type, int* size) {
    error_code = ZDBC_OK;
    if (state_ != ZDBC_STATE_EXECUTED && state_ != ZDBC_STATE_LIST_SELECTED)
        return fail(ZDBC_ERR_NOT_EXECUTED);
    if (!name || name_size < 1) {
        name = nullptr;
        name_size = 0;
    }
    SQLSMALLINT name_length = 0, sql_type = 0, digits = 0, nullable = 0;
    SQLULEN column_size = 0;
    if (failed(SQLDescribeCol(statement_, static_cast<SQLUSMALLINT>(column),
                              reinterpret_cast<SQLCHAR*>(name), static_cast<SQLSMALLINT>(name_size),
                              &name_length, &sql_type, &column_size, &digits, &nullable)))
        return failOdbc(SQL_HANDLE_STMT, statement_);
    if (name) {
        if (name_length >= 0 && name_length < name_size) name[name_length] = '\0';
        name[name_size - 1] = '\0';
    }
    int value_type = ZDBC_OTHER;
    switch (sql_type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        value_type = ZDBC_TEXT;
        break;
    case SQL_SMALLINT:
        value_type = ZDBC_SHORT;
        break;
    case SQL_INTEGER:
        value_type = ZDBC_LONG;
        break;
    // Exact numerics are reported as ZDBC_FLOAT too; types not listed, such as dates, stay
    // ZDBC_OTHER.
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        value_type = ZDBC_FLOAT;
        break;
    default:
        break;
    }
    if (type) *type = value_type;
    // The driver's size is unsigned and may be wider than int, so a size of 4294967295 is reported
    // as 2147483647 instead of turning negative.
    if (size) *size = column_size > 0x7fffffff ? 0x7fffffff : static_cast<int>(column_size);
    return 1;
}

} // namespace zdm
