// OdbcDriver: the Zdbc object of the ODBC driver library, on the driver manager's
// call-level interface.
#pragma once

#include "zdm/zdbc.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <string>

namespace zdm {

// Copies at most size - 1 characters of text and terminates; nothing for a size below 1.
void copyText(char* buffer, int size, const char* text);
// An ODBC result that counts as a failure (success with information and no data do not).
inline bool failed(SQLRETURN result) {
    return result == SQL_ERROR || result == SQL_INVALID_HANDLE;
}

class OdbcDriver final : public Zdbc {
public:
    OdbcDriver();
    ~OdbcDriver() override;
    OdbcDriver(const OdbcDriver&) = delete;
    OdbcDriver& operator=(const OdbcDriver&) = delete;

    int connect(const char* data_source, const char* user, const char* password) override;
    int disconnect() override;
    int prepare(const char* sql) override;
    int prepareBind(const char* sql, ...) override;
    int run(const char* sql, ...) override;
    int executeBind(void* first, ...) override;
    int execute() override;
    int bind(void* value, int type, int size) override;
    int getData(int column, void* buffer, int type, int size) override;
    int bindAll(void* first, ...) override;
    int fetchInto(void* first, ...) override;
    int fetch() override;
    int close() override;
    int errorText(char* buffer, int size) override;
    int setFocus(int level, const char* text) override;
    int getMeta(int meta_column, void* buffer, int type, int size) override;
    int listDataSources() override;
    int listCatalogs() override;
    int listOwners() override;
    int listTables() override;
    int listColumns(const char* column_pattern) override;
    int listIndexes() override;
    int listIndexColumns(const char* index_name) override;
    int listPrimaryKeys() override;
    int listForeignKeys() override;
    int listForeignKeyColumns(const char* key_name) override;
    int foreignKeysInto(void* first, ...) override;
    int describeColumnType(int column, int* type, int* size) override;
    int describeColumn(int column, char* name, int name_size, int* type, int* size) override;
    int dbmsName(char* buffer, int size) override;
    int setTimeouts(int login_seconds, int query_seconds) override;

private:
    // How getData hands a value over: read into the caller's buffer.
    enum class Read { Failed, Value, Null };

    int fail(std::int32_t code);
    int failOdbc(SQLSMALLINT handle_type, SQLHANDLE handle);
    void applyTimeouts(SQLSMALLINT handle_type, SQLHANDLE handle);
    bool connected() const { return statement_ != nullptr && !lost_; }
    void loseConnection();
    int bindItems(void* first, va_list items);
    int getItems(void* first, va_list items);
    Read readColumn(int column, void* buffer, int type, int size);
    int readShort(int column, SQLSMALLINT& value, bool& is_null);
    int startList(std::int16_t meta_kind);
    int runForeignKeys();
    int runStatistics();
    int setFilter(const char* name);
    int fetchRow();
    int fetchDataSource();
    int skipToGroup(int name_column, int sequence_column);
    int skipToFilter(int name_column);
    int deliverDerived(int source, void* buffer, int type);
    const char* focusPart(int level) const;
    const char* focusPattern(int level, std::string& storage) const;

    std::int32_t spare_ = 1;
    char focus_[4][ZDBC_FOCUS_MAX + 1] = {};
    SQLHDBC connection_ = nullptr;
    SQLHSTMT statement_ = nullptr;
    std::int32_t bound_columns_ = 0;
    std::int32_t bound_parameters_ = 0;
    // Length indicators handed to the driver manager; a deque keeps their addresses stable.
    std::deque<SQLLEN> column_indicators_;
    std::deque<SQLLEN> parameter_indicators_;
    std::int16_t state_ = ZDBC_STATE_IDLE;
    std::int16_t meta_kind_ = ZDBC_METAKIND_NONE;
    char group_name_[ZDBC_GROUP_NAME_MAX + 1] = {};
    char data_source_name_[ZDBC_DSN_MAX + 1] = {};
    // The driver manager's message of the last ODBC failure, taken when it happened so that
    // the handles can be released at once.
    char odbc_message_[512] = {};
    // The driver's escape character of search patterns (empty when it has none).
    char pattern_escape_[2] = {};
    // setTimeouts(): seconds to wait for the login and for each answer (0: no bound).
    int login_timeout_ = 0;
    int query_timeout_ = 0;
    // The connection broke (loseConnection): every call is refused until disconnect().
    bool lost_ = false;
};

} // namespace zdm
