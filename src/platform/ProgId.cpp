/*
 * Turns a ProgID into a class id by reading the default value of its CLSID subkey and parsing that
 * text. Every failed lookup or parse gives the same error, and the caller's variable is written
 * only on success.
 */
#include "RegistryText.h"

#include <orbel/platform/Com.h>

STDAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid)
{
    if (!lpszProgID || !lpclsid)
        return E_INVALIDARG;
    const std::u16string progId(lpszProgID);
    std::u16string text;
    // A backslash would let the name reach into a deeper key instead of naming one directly below
    // the root.
    if (progId.empty() || progId.find(u'\\') != std::u16string::npos ||
        ReadRegistryText(progId + u"\\CLSID", nullptr, text) != ERROR_SUCCESS)
        return CO_E_CLASSSTRING;
    CLSID clsid{};
    if (text.empty() || FAILED(CLSIDFromString(text.c_str(), &clsid)))
        return CO_E_CLASSSTRING;
    *lpclsid = clsid;
    return S_OK;
}
