// The exports of a Zdbc driver library (zorvu_odbc for the ODBC kind). Only the loader
// zorvu_dbc calls them; programs get their objects through zdb_init().
#pragma once

#include "zdm/zdbc.h"

extern "C" {
// A new driver object, or null when memory runs out.
zdm::Zdbc* zdb_drv_init();
// How many objects of the driver library are alive.
int zdb_drv_ref_count();
}

namespace zdm {
using ZdbDrvInitFunction = Zdbc* (*)();
using ZdbDrvRefCountFunction = int (*)();
// File name of the ODBC driver library and the environment variable that names it for tests.
inline constexpr const char* ZDBC_ODBC_LIBRARY = "libzorvu_odbc.so";
inline constexpr const char* ZDBC_ODBC_PATH_VARIABLE = "ZORVU_ODBC_PATH";
} // namespace zdm
