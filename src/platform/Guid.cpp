// Text form of identifiers: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hexadecimal digits
// in either case on input, upper case on output.
#include <orbel/platform/Com.h>

namespace {

constexpr int kGuidChars = 38; // without the terminator

int HexValue(OLECHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at text[pos]; false when one is missing.
bool ReadHex(LPCOLESTR text, int pos, int digits, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexValue(text[pos + i]);
        if (digit < 0)
            return false;
        // Each digit moves the earlier ones up by four bits: "1A" gives 1, then 1 * 16 + 10 = 26.
        // Eight digits fill the 32 bits exactly, so `digits` must not exceed 8.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

bool ParseGuid(LPCOLESTR text, GUID& guid)
{
    // Proves that 38 characters are there before the fixed positions below are read, so a short
    // text is not read past its terminator.
    for (int i = 0; i < kGuidChars; ++i)
        if (text[i] == 0)
            return false;
    if (text[kGuidChars] != 0 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-')
        return false;
    std::uint32_t value;
    if (!ReadHex(text, 1, 8, value))
        return false;
    guid.Data1 = value;
    if (!ReadHex(text, 10, 4, value))
        return false;
    guid.Data2 = static_cast<WORD>(value);
    if (!ReadHex(text, 15, 4, value))
        return false;
    guid.Data3 = static_cast<WORD>(value);
    // Where each byte's two digits start; the step from 22 to 25 passes the hyphen at 24.
    static constexpr int kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePos[i], 2, value))
            return false;
        guid.Data4[i] = static_cast<BYTE>(value);
    }
    return true;
}

// Fills from the last digit back, taking the low four bits each time, so short values get leading
// zeros: 0x1A in 4 digits is "001A". Writes no terminator.
void WriteHex(LPOLESTR out, std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[i] = static_cast<OLECHAR>(kDigits[value & 0xF]);
}

} // namespace

// Returns the characters written with the terminator counted, 39, or 0 with the buffer untouched
// when it is null or too small.
STDAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    if (!lpsz || cchMax < kGuidChars + 1)
        return 0;
    lpsz[0] = u'{';
    WriteHex(lpsz + 1, rguid.Data1, 8);
    lpsz[9] = u'-';
    WriteHex(lpsz + 10, rguid.Data2, 4);
    lpsz[14] = u'-';
    WriteHex(lpsz + 15, rguid.Data3, 4);
    lpsz[19] = u'-';
    WriteHex(lpsz + 20, rguid.Data4[0], 2);
    WriteHex(lpsz + 22, rguid.Data4[1], 2);
    lpsz[24] = u'-';
    // Byte 2 goes to position 25 and byte 7 to 35, just before the closing brace.
    for (int i = 2; i < 8; ++i)
        WriteHex(lpsz + 25 + 2 * (i - 2), rguid.Data4[i], 2);
    lpsz[37] = u'}';
    lpsz[38] = 0;
    return kGuidChars + 1;
}

STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (!pclsid)
        return E_INVALIDARG;
    // Null or empty text succeeds as GUID_NULL, whereas IIDFromString refuses both.
    if (!lpsz || lpsz[0] == 0) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    // Parsed into a local, since ParseGuid may fail with some fields already filled; the caller's
    // identifier changes only on success.
    GUID guid{};
    if (!ParseGuid(lpsz, guid))
        return CO_E_CLASSSTRING;
    *pclsid = guid;
    return S_OK;
}

STDAPI IIDFromString(LPCOLESTR lpsz, IID* lpiid)
{
    if (!lpiid)
        return E_INVALIDARG;
    GUID guid{};
    if (!lpsz || !ParseGuid(lpsz, guid))
        return E_INVALIDARG;
    *lpiid = guid;
    return S_OK;
}
