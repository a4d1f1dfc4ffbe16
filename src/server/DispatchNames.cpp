/*
 * Resolves names to dispatch identifiers by a linear search of the table, comparing with only the
 * letters A to Z folded.
 */
#include "server/DispatchNames.h"

namespace {

OLECHAR FoldAscii(OLECHAR c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<OLECHAR>(c - 'A' + 'a') : c;
}

bool SameName(const OLECHAR* a, const OLECHAR* b)
{
    for (; *a && *b; ++a, ++b)
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    // At least one text has ended here, so equality means both have; a mere prefix does not match.
    return *a == *b;
}

bool FindDispatchId(DispatchTable methods, const OLECHAR* name, DISPID& id)
{
    for (const CDispatchMethod& method : methods) {
        // Parameters are tried first, so a name shared with the method yields the parameter's
        // position.
        for (UINT i = 0; i < method.nParameters; ++i) {
            if (SameName(name, method.pParameters[i].pszName)) {
                id = static_cast<DISPID>(i);
                return true;
            }
        }
        if (SameName(name, method.pszName)) {
            id = method.nDispId;
            return true;
        }
    }
    return false;
}

} // namespace

HRESULT FindDispatchIds(DispatchTable methods, LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId)
{
    if (cNames > 0 && (!rgszNames || !rgDispId))
        return E_INVALIDARG;
    // A null name counts as unknown and ends the loop; identifiers found before it stay written.
    for (UINT i = 0; i < cNames; ++i)
        if (!rgszNames[i] || !FindDispatchId(methods, rgszNames[i], rgDispId[i]))
            return DISP_E_UNKNOWNNAME;
    return S_OK;
}
