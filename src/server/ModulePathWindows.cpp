/*
 * Finds the module by an address inside it, then reads its path into a buffer that doubles until
 * the path fits.
 */
#include "server/ModulePath.h"

#include <vector>

OleString ServerModulePath()
{
    HMODULE module = nullptr;
    // The reference count is left unchanged, so the handle needs no FreeLibrary.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ServerModulePath), &module))
        return OleString();
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> path(size);
        const DWORD length = GetModuleFileNameW(module, path.data(), size);
        if (length == 0)
            return OleString();
        // A truncated path returns length equal to size, so only a smaller length proves it
        // complete.
        if (length < size)
            return OleString(path.data(), length);
    }
    return OleString();
}
