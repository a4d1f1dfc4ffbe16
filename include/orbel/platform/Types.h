// Basic Windows data types as the COM and OLE Automation layer uses them.
// Sizes follow the Windows ABI: LONG and ULONG are 32 bits on every target.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
// Keeps the symbol exported from a shared library even when the build hides symbols by default
// with -fvisibility=hidden.
#  define ORBEL_PLATFORM_API __attribute__((visibility("default")))
#else
#  define ORBEL_PLATFORM_API
#endif

#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define WINAPI
// C linkage leaves the name unmangled, so it can be looked up by its plain name, but two functions
// declared this way cannot overload each other.
#define STDAPI extern "C" ORBEL_PLATFORM_API HRESULT STDAPICALLTYPE
// For results other than HRESULT: STDAPI_(UINT) SysStringLen(BSTR pbstr) declares an exported C
// function returning UINT.
#define STDAPI_(type) extern "C" ORBEL_PLATFORM_API type STDAPICALLTYPE

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using UINT32 = std::uint32_t;
using INT32 = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = std::int32_t;
using FLOAT = float;
using DOUBLE = double;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using SIZE_T = std::size_t;
using LPVOID = void*;
using LPCVOID = const void*;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LCID = DWORD;
using CHAR = char;
using WCHAR = char16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using HMODULE = void*;
using HINSTANCE = void*;

// Pastes the u prefix on, so OLESTR("ab") is u"ab", three char16_t with the terminator. The
// argument must be a literal: ## stops a macro name from being expanded first.
#define OLESTR(text) u##text
// Differs from VARIANT_TRUE, which is -1, so a VARIANT_BOOL compared with TRUE does not match.
#define TRUE 1
#define FALSE 0
