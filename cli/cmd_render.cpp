// zdm render MODEL.zer -o OUT.png|OUT.svg|OUT.pdf [--view physical|logical]
//            [--level entity|attribute|definition] [--notation classic|crowsfoot]
//
// The drawing itself is done by the module libzdm_render.so, loaded here alone.
#include "cli_support.h"
#include "render_module.h"

#include "zdm/profile.h"

#include <dlfcn.h>

#ifndef ZDM_INSTALL_LIBDIR
// Last of the folders renderModuleEntry tries; a build that defines the macro beforehand keeps its
// own value.
#define ZDM_INSTALL_LIBDIR "/usr/local/lib"
#endif

namespace zdm::cli {

namespace {

// "/usr/bin/zdm" gives "/usr/bin"; a bare "zdm" gives ".", so that the caller can append "/" and a
// file name either way.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

// The module: beside the program (the build tree), else the installation's library folder,
// relative to the program and then as configured.
void* renderModuleEntry(const char* name, std::string& error) {
    const std::string bin = folderOf(executablePath());
    for (const std::string& folder :
         {bin, bin + "/" ZDM_BIN_TO_LIB, std::string(ZDM_INSTALL_LIBDIR)}) {
        const std::string path = folder + "/" + RENDER_MODULE;
        // RTLD_NOW resolves the module's symbols here, so an unresolved one fails the load and not
        // a call in mid-drawing.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            // The first load failure is the one reported; failures in later folders do not replace
            // it.
            if (error.empty()) error = why ? why : path;
            continue;
        }
        // On success the module stays open, because the returned entry points into it.
        if (void* entry = dlsym(module, name)) return entry;
        error = path + ": no " + name;
        dlclose(module);
    }
    return nullptr;
}

int runRender(const Invocation& call) {
    int status = STATUS_OK;
    const auto output = outputPath(call, &status);
    if (!output) return status;
    std::string error;
    const auto render =
        reinterpret_cast<RenderModelFunction>(renderModuleEntry(RENDER_ENTRY, error));
    if (!render) return call.fail("the drawing module cannot be loaded: " + oneLine(error));
    // Zeroed so that oneLine reads an empty text when the module writes no reason.
    char reason[1024] = {};
    const std::string& model = call.positional.at(0);
    // word hands out pointers into these strings, so they have to live until render returns.
    const std::string view = call.value("--view"), level = call.value("--level"),
                      notation = call.value("--notation");
    // Null tells the module that the option was not given; "--view=" passes an empty string
    // instead.
    auto word = [&call](const char* option, const std::string& value) {
        return call.has(option) ? value.c_str() : nullptr;
    };
    switch (render(model.c_str(), output->c_str(), word("--view", view), word("--level", level),
                   word("--notation", notation), reason, sizeof reason)) {
    case RENDER_OK:
        return STATUS_OK;
    case RENDER_NO_MODEL:
        return call.fail(model + ": " + oneLine(reason));
    case RENDER_BAD_VIEW:
        return call.usage("--view is physical or logical");
    case RENDER_BAD_LEVEL:
        return call.usage("--level is entity, attribute or definition");
    case RENDER_BAD_NOTATION:
        return call.usage("--notation is classic or crowsfoot");
    default:
        return call.fail(oneLine(reason));
    }
}

} // namespace zdm::cli
