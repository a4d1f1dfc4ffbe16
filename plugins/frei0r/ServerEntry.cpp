/*
 * Finds the overlay server library from the plugin binary's own path and loads it, keeping the
 * entry point for later calls.
 */
#include "ServerEntry.h"

#include <dlfcn.h>

#include <string>

namespace {

std::string PluginFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OverlayServerEntry), &info) == 0 || !info.dli_fname)
        return ".";
    const std::string self = info.dli_fname;
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

} // namespace

GetClassObjectFn OverlayServerEntry() noexcept
{
    // Runs once, even when threads race; a null result is kept too, so a failed load is not
    // retried.
    static const GetClassObjectFn entry = []() -> GetClassObjectFn {
        // Building the path can throw, and an exception leaving a noexcept function would end the
        // process.
        try {
            const std::string beside = PluginFolder() + "/../" ORBEL_OVERLAY_LIBRARY_NAME;
            void* library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!library)
                library = dlopen(ORBEL_OVERLAY_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
            return library ? reinterpret_cast<GetClassObjectFn>(dlsym(library, "DllGetClassObject")) : nullptr;
        } catch (...) {
            return nullptr;
        }
    }();
    return entry;
}
