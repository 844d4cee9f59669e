// The shared ODBC environment and the live count. A lock guards them, so objects may be made
// and destroyed on any thread.
#include "odbc_environment.h"

#include <sqlext.h>

#include <mutex>

namespace zdm {

namespace {
std::mutex g_mutex;
SQLHENV g_environment = nullptr;
int g_live = 0;
} // namespace

bool acquireEnvironment() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_live;
    if (g_environment) return true;
    SQLHENV env = nullptr;
    SQLRETURN result = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) return false;
    result =
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    g_environment = env;
    return true;
}

void releaseEnvironment() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_live > 0) --g_live;
    if (g_live == 0 && g_environment) {
        SQLFreeHandle(SQL_HANDLE_ENV, g_environment);
        g_environment = nullptr;
    }
}

SQLHENV environment() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_environment;
}

int liveObjects() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_live;
}

} // namespace zdm
