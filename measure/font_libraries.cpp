/*
 * Loads fontconfig, FreeType and HarfBuzz at run time and looks up each function named in
 * ZDM_FONT_FUNCTIONS. The first call of fontLibraries does the work through open, and later calls
 * get the same table or the same error.
 */
#include "font_libraries.h"

#include <dlfcn.h>

namespace zdm::measure {

namespace {

struct Opened {
    FontLibraries functions;
    std::string error; // empty when every function was found
};

Opened open() {
    Opened opened;
    // The libraries by the names their ABI versions carry.
    void* const fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    void* const ft = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    void* const hb = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
    for (const auto& [handle, name] :
         {std::pair{fc, "libfontconfig.so.1"}, std::pair{ft, "libfreetype.so.6"},
          std::pair{hb, "libharfbuzz.so.0"}})
        if (!handle && opened.error.empty()) opened.error = std::string(name) + " cannot be loaded";
    // Must come before the lookups: dlsym treats a null handle as a search of the default scope in
    // glibc.
    if (!opened.error.empty()) return opened;
    FontLibraries& f = opened.functions;
#define ZDM_FONT_FUNCTION(library, name)                                                           \
    f.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                           \
    if (!f.name && opened.error.empty()) opened.error = "no " #name " in the font libraries";
    // The list's first argument, `fc`, `ft` or `hb`, names the local handle to search, so these
    // variable names must match it.
    ZDM_FONT_FUNCTIONS(ZDM_FONT_FUNCTION)
#undef ZDM_FONT_FUNCTION
    return opened;
}

} // namespace

const FontLibraries* fontLibraries(std::string* error) {
    // Initialised once, even with several threads calling. A failure is kept too, so loading isn't
    // tried again.
    static const Opened opened = open();
    if (!opened.error.empty()) {
        if (error) *error = opened.error;
        return nullptr;
    }
    return &opened.functions;
}

} // namespace zdm::measure
