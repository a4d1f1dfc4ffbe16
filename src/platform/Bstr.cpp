// BSTR storage: [UINT32 byte length][text][two zero bytes]. The pointer handed out is
// the start of the text.
#include <orbel/platform/OleAuto.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kPrefix = sizeof(UINT32);

// A BSTR of byteCount bytes, zero-terminated, with the text left for the caller; null
// when byteCount cannot be recorded or memory runs out.
BSTR AllocateBytes(std::size_t byteCount)
{
    if (byteCount > std::numeric_limits<UINT32>::max() - kPrefix - sizeof(OLECHAR) - 1)
        return nullptr;
    auto* block = static_cast<BYTE*>(std::malloc(kPrefix + byteCount + sizeof(OLECHAR) + 1));
    if (!block)
        return nullptr;
    const auto length = static_cast<UINT32>(byteCount);
    std::memcpy(block, &length, kPrefix);
    std::memset(block + kPrefix + byteCount, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

BYTE* BlockOf(BSTR s)
{
    return reinterpret_cast<BYTE*>(s) - kPrefix;
}

} // namespace

STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    if (ui > std::numeric_limits<UINT32>::max() / sizeof(OLECHAR))
        return nullptr;
    BSTR s = AllocateBytes(std::size_t{ui} * sizeof(OLECHAR));
    if (!s)
        return nullptr;
    if (strIn)
        std::memcpy(s, strIn, std::size_t{ui} * sizeof(OLECHAR));
    else
        std::memset(s, 0, std::size_t{ui} * sizeof(OLECHAR));
    return s;
}

STDAPI_(BSTR) SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    std::size_t length = 0;
    while (psz[length] != 0)
        ++length;
    if (length > std::numeric_limits<UINT>::max())
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(length));
}

STDAPI_(BSTR) SysAllocStringByteLen(LPCSTR psz, UINT len)
{
    BSTR s = AllocateBytes(len);
    if (s && psz)
        std::memcpy(s, psz, len);
    else if (s)
        std::memset(s, 0, len);
    return s;
}

STDAPI_(void) SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(BlockOf(bstrString));
}

STDAPI_(UINT) SysStringByteLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    UINT32 length;
    std::memcpy(&length, BlockOf(bstr), kPrefix);
    return length;
}

STDAPI_(UINT) SysStringLen(BSTR pbstr)
{
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}
