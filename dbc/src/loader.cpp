// zorvu_dbc: hands out Zdbc objects of the driver library of a connection kind.
//
// The ODBC driver library is looked up, in this order:
// 1. the file (or the folder holding libzorvu_odbc.so) named by ZORVU_ODBC_PATH; when that is
//    set, nothing else is tried, so a test can name exactly the library it means;
// 2. beside this loader library;
// 3. the installation's library folder.
// A loaded driver library stays loaded for the life of the process: its objects may be
// created and freed many times, and unloading a library linked to the driver manager while
// the manager may still hold its own state is not worth the risk.
#include "zdm/zdbc.h"
#include "zdm/zdbc_driver.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#ifndef ZDBC_INSTALL_LIBDIR
#define ZDBC_INSTALL_LIBDIR "/usr/local/lib"
#endif

namespace {

std::mutex g_mutex;
zdm::ZdbDrvInitFunction g_odbc_init = nullptr;
std::string g_load_error;

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::vector<std::string> candidatePaths() {
    std::vector<std::string> paths;
    if (const char* named = std::getenv(zdm::ZDBC_ODBC_PATH_VARIABLE); named && *named) {
        std::string path = named;
        if (isFolder(path)) path += std::string("/") + zdm::ZDBC_ODBC_LIBRARY;
        paths.push_back(path);
        return paths;
    }
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&zdb_init), &self) && self.dli_fname)
        paths.push_back(folderOf(self.dli_fname) + "/" + zdm::ZDBC_ODBC_LIBRARY);
    paths.push_back(std::string(ZDBC_INSTALL_LIBDIR) + "/" + zdm::ZDBC_ODBC_LIBRARY);
    return paths;
}

// Loads the ODBC driver library once; the caller holds g_mutex.
zdm::ZdbDrvInitFunction odbcInit() {
    if (g_odbc_init) return g_odbc_init;
    std::string errors;
    for (const std::string& path : candidatePaths()) {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            errors += (errors.empty() ? "" : "; ") + std::string(why ? why : path.c_str());
            continue;
        }
        auto init = reinterpret_cast<zdm::ZdbDrvInitFunction>(dlsym(library, "zdb_drv_init"));
        if (!init) {
            errors += (errors.empty() ? "" : "; ") + path + ": no zdb_drv_init";
            dlclose(library);
            continue;
        }
        g_odbc_init = init;
        return init;
    }
    g_load_error = errors;
    return nullptr;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) zdm::Zdbc* zdb_init(int kind) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_load_error.clear();
    if (kind != zdm::ZDBC_KIND_ODBC) {
        g_load_error = "unknown connection kind " + std::to_string(kind);
        return nullptr;
    }
    zdm::ZdbDrvInitFunction init = odbcInit();
    if (!init) return nullptr;
    zdm::Zdbc* object = init();
    if (!object) g_load_error = "the driver could not create an object";
    return object;
}

__attribute__((visibility("default"))) int zdb_free(zdm::Zdbc* object) {
    if (!object) return 0;
    delete object;
    return 1;
}

__attribute__((visibility("default"))) const char* zdb_load_error() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_load_error.c_str();
}

} // extern "C"
