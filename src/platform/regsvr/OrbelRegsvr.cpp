// orbel-regsvr [/u] [/s] LIBRARY: registers (DllRegisterServer) or unregisters
// (DllUnregisterServer) an in-process server library in the platform's registry.
//
// Exit codes, as regsvr32 has them: 0 done, 1 bad arguments, 3 the library does not
// load, 4 it lacks the entry point, 5 the entry point failed.
#include <orbel/Platform.h>

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: orbel-regsvr [/u] [/s] LIBRARY\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    bool silent = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (std::strcmp(argv[i], "/s") == 0 || std::strcmp(argv[i], "-s") == 0)
            silent = true;
        else if (!library)
            library = argv[i];
        else
            return Usage();
    }
    if (!library)
        return Usage();

    // The library is loaded from its own absolute path, never searched for by name.
    char resolved[PATH_MAX];
    if (!realpath(library, resolved)) {
        std::fprintf(stderr, "orbel-regsvr: %s: not found\n", library);
        return 3;
    }
    void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "orbel-regsvr: %s\n", dlerror());
        return 3;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    using EntryFn = HRESULT (*)();
    auto call = reinterpret_cast<EntryFn>(dlsym(handle, entry));
    if (!call) {
        std::fprintf(stderr, "orbel-regsvr: %s has no %s\n", resolved, entry);
        return 4;
    }
    CoInitialize(nullptr);
    const HRESULT hr = call();
    CoUninitialize();
    if (FAILED(hr)) {
        std::fprintf(stderr, "orbel-regsvr: %s in %s failed: 0x%08X\n", entry, resolved, static_cast<unsigned>(hr));
        return 5;
    }
    if (!silent)
        std::printf("%s in %s succeeded.\n", entry, resolved);
    return 0;
}
