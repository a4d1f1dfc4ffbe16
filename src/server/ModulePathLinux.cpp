/*
 * Asks the dynamic linker which file holds this function's address, then resolves that name to an
 * absolute path without symbolic links.
 */
#include "server/ModulePath.h"

#include "platform/Utf8.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

OleString ServerModulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ServerModulePath), &info) == 0 || !info.dli_fname)
        return OleString();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return OleString();
    return Utf8::ToUtf16(resolved);
}
