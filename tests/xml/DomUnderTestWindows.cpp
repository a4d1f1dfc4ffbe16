#include "DomUnderTest.h"

#include <windows.h>

DomKind DomUnderTest()
{
    // Wine's ntdll exports wine_get_version; Windows' does not.
    const HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    return hNtdll && GetProcAddress(hNtdll, "wine_get_version") ? DomKind::WineMsxml : DomKind::Msxml;
}
