/*
 * Task memory comes from the C heap; a zero-byte request asks for one byte.
 */
#include <orbel/platform/Com.h>

#include <cstdlib>

STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb)
{
    return std::malloc(cb ? cb : 1);
}

STDAPI_(void) CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
