// The exports of the ODBC driver library.
#include "odbc_driver.h"
#include "odbc_environment.h"
#include "zdm/zdbc_driver.h"

#include <new>

extern "C" {

__attribute__((visibility("default"))) zdm::Zdbc* zdb_drv_init() {
    return new (std::nothrow) zdm::OdbcDriver();
}

__attribute__((visibility("default"))) int zdb_drv_ref_count() {
    return zdm::liveObjects();
}

} // extern "C"
