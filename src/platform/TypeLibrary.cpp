/*
 * Answers type library queries straight from a resource's tables, without copying them.
 * IsWellFormed checks a resource once, before LoadTypeLib makes a CTypeLibrary from it, and the
 * query methods rely on that check when they follow its pointers. GetTypeInfo hands out
 * CTypeInformation objects that hold a reference to their library, which keeps the library object
 * alive as long as they are. Text goes out as new BSTRs through CopyTypeText, while attributes and
 * function descriptors are heap blocks that the caller gives back through the matching release
 * method.
 */
#include "TypeLibrary.h"

#include "media/Strict.h"

#include <memory>
#include <new>
#include <string_view>

namespace {

// Bounds the types of a library and the functions of a type; 4096 also fits the 16-bit cFuncs that
// GetTypeAttr fills in.
constexpr UINT kMaxCount = 4096;

// Folds the letters A to Z alone; any other character must match exactly.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

} // namespace

// A null out means the caller does not want the text, which counts as success. Null text gives a
// null BSTR, also with S_OK, so a failure here means memory ran out.
HRESULT CopyTypeText(LPCOLESTR text, BSTR* out) noexcept
{
    if (!out)
        return S_OK;
    *out = nullptr;
    if (!text)
        return S_OK;
    *out = SysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool CTypeLibrary::IsWellFormed(const ORBEL_TYPELIB_RESOURCE& oResource) noexcept
{
    // A count of zero may come with a null table, but a positive count needs a pointer.
    if (!oResource.pszName || oResource.cTypes > kMaxCount || (oResource.cTypes > 0 && !oResource.pTypes))
        return false;
    for (UINT i = 0; i < oResource.cTypes; ++i) {
        const ORBEL_TYPELIB_TYPE& type = oResource.pTypes[i];
        if (!type.pszName || type.cFuncs > kMaxCount || (type.cFuncs > 0 && !type.pFuncs))
            return false;
        // A coclass names its default interface by position in this same type table.
        // GetRefTypeOfImplType passes that number out unchecked, so it must be in range here.
        if (type.typekind == TKIND_COCLASS && (type.nDefaultInterface < 0 ||
                                               static_cast<UINT>(type.nDefaultInterface) >= oResource.cTypes))
            return false;
        for (UINT f = 0; f < type.cFuncs; ++f) {
            const ORBEL_TYPELIB_FUNC& func = type.pFuncs[f];
            // The limit of 64 keeps the parameter count within the SHORT that GetFuncDesc stores
            // it in.
            if (!func.pszName || func.cParams > 64 || (func.cParams > 0 && !func.pParams))
                return false;
            for (UINT p = 0; p < func.cParams; ++p)
                if (!func.pParams[p].pszName)
                    return false;
        }
    }
    return true;
}

UINT STDMETHODCALLTYPE CTypeLibrary::GetTypeInfoCount() noexcept
{
    return m_oResource.cTypes;
}

HRESULT STDMETHODCALLTYPE CTypeLibrary::GetTypeInfo(UINT index, ITypeInfo** ppTInfo) noexcept
{
    if (!ppTInfo)
        return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (index >= m_oResource.cTypes)
        return TYPE_E_ELEMENTNOTFOUND;
    return ComBoundary([&] {
        // The new object gets its own reference to this library, so a caller may release the
        // library and keep the type information. Detach then hands the object's reference to the
        // caller.
        ComPtr<CTypeInformation> info =
            ComPtr<CTypeInformation>::Attach(new CTypeInformation(ComPtr<CTypeLibrary>::Retain(this), index));
        *ppTInfo = info.Detach();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CTypeLibrary::GetTypeInfoType(UINT index, TYPEKIND* pTKind) noexcept
{
    if (!pTKind)
        return E_INVALIDARG;
    if (index >= m_oResource.cTypes)
        return TYPE_E_ELEMENTNOTFOUND;
    *pTKind = m_oResource.pTypes[index].typekind;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CTypeLibrary::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) noexcept
{
    if (!ppTinfo)
        return E_INVALIDARG;
    *ppTinfo = nullptr;
    // With duplicate GUIDs the first type in the table wins. GetTypeInfo makes a new object, so
    // two calls with the same GUID return different pointers.
    for (UINT i = 0; i < m_oResource.cTypes; ++i)
        if (IsEqualGUID(m_oResource.pTypes[i].guid, guid))
            return GetTypeInfo(i, ppTinfo);
    return TYPE_E_ELEMENTNOTFOUND;
}

// The block is allocated for the caller, who must return it through ReleaseTLibAttr. The system
// kind comes from the pointer size of this process, not from the resource.
HRESULT STDMETHODCALLTYPE CTypeLibrary::GetLibAttr(TLIBATTR** ppTLibAttr) noexcept
{
    if (!ppTLibAttr)
        return E_INVALIDARG;
    *ppTLibAttr = new (std::nothrow) TLIBATTR{m_oResource.guid, m_oResource.lcid,
                                              sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, m_oResource.wMajorVerNum,
                                              m_oResource.wMinorVerNum, 0};
    return *ppTLibAttr ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CTypeLibrary::GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString,
                                                         DWORD* pdwHelpContext, BSTR* pBstrHelpFile) noexcept
{
    // The value -1 stands for the library itself. Other negative values are rejected before the
    // cast, which would turn them into large unsigned numbers.
    if (index != -1 && (index < 0 || static_cast<UINT>(index) >= m_oResource.cTypes))
        return TYPE_E_ELEMENTNOTFOUND;
    const bool library = index == -1;
    if (pdwHelpContext)
        *pdwHelpContext = 0;
    HRESULT hr = CopyTypeText(library ? m_oResource.pszName : m_oResource.pTypes[index].pszName, pBstrName);
    // Only the library has a description in the resource; for a type the caller gets a null BSTR.
    // The help file is null in both cases.
    if (SUCCEEDED(hr))
        hr = CopyTypeText(library ? m_oResource.pszDocString : nullptr, pBstrDocString);
    if (SUCCEEDED(hr))
        hr = CopyTypeText(nullptr, pBstrHelpFile);
    return hr;
}

void STDMETHODCALLTYPE CTypeLibrary::ReleaseTLibAttr(TLIBATTR* pTLibAttr) noexcept
{
    delete pTLibAttr;
}

// Returns a pointer into the resource, not a copy, and null when no function has this ID. The
// first of several equal IDs wins.
const ORBEL_TYPELIB_FUNC* CTypeInformation::FindFunction(MEMBERID memid) const noexcept
{
    for (UINT i = 0; i < Type().cFuncs; ++i)
        if (Type().pFuncs[i].memid == memid)
            return &Type().pFuncs[i];
    return nullptr;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetTypeAttr(TYPEATTR** ppTypeAttr) noexcept
{
    if (!ppTypeAttr)
        return E_INVALIDARG;
    // The braces zero the whole block, so fields that are not set below read as 0 or null.
    auto* attr = new (std::nothrow) TYPEATTR{};
    *ppTypeAttr = attr;
    if (!attr)
        return E_OUTOFMEMORY;
    const ORBEL_TYPELIB_TYPE& type = Type();
    attr->guid = type.guid;
    attr->lcid = m_pLibrary->Resource().lcid;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    attr->typekind = type.typekind;
    attr->cFuncs = static_cast<WORD>(type.cFuncs);
    // A coclass reports one implemented type, its default interface, which is why the two methods
    // for implemented types accept index 0 alone.
    attr->cImplTypes = type.typekind == TKIND_COCLASS ? 1 : 0;
    // An IDispatch table has seven entries, three from IUnknown and four of its own: 56 bytes with
    // 8-byte pointers.
    attr->cbSizeVft = type.typekind == TKIND_DISPATCH ? static_cast<WORD>(7 * sizeof(void*)) : 0;
    attr->cbAlignment = static_cast<WORD>(sizeof(void*));
    attr->wTypeFlags = type.wTypeFlags;
    attr->tdescAlias.vt = VT_EMPTY;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) noexcept
{
    if (!ppFuncDesc)
        return E_INVALIDARG;
    *ppFuncDesc = nullptr;
    if (index >= Type().cFuncs)
        return TYPE_E_ELEMENTNOTFOUND;
    const ORBEL_TYPELIB_FUNC& func = Type().pFuncs[index];
    // Both blocks have owners until the end, so if one allocation fails the other is freed on
    // return.
    std::unique_ptr<FUNCDESC> desc(new (std::nothrow) FUNCDESC{});
    // A function without parameters gets no array; the condition below must then not take the null
    // pointer for a failed allocation.
    std::unique_ptr<ELEMDESC[]> params(func.cParams ? new (std::nothrow) ELEMDESC[func.cParams]{} : nullptr);
    if (!desc || (func.cParams && !params))
        return E_OUTOFMEMORY;
    for (UINT p = 0; p < func.cParams; ++p) {
        params[p].tdesc.vt = func.pParams[p].vt;
        // The resource's direction is not consulted: each parameter is described as an input.
        params[p].paramdesc.wParamFlags = PARAMFLAG_FIN;
    }
    desc->memid = func.memid;
    desc->funckind = FUNC_DISPATCH;
    desc->invkind = INVOKE_FUNC;
    desc->callconv = CC_STDCALL;
    desc->cParams = static_cast<SHORT>(func.cParams);
    // The functions are placed after the seven IDispatch entries: index 2 with 8-byte pointers
    // gives (7 + 2) * 8 = 72.
    desc->oVft = static_cast<SHORT>((7 + index) * sizeof(void*));
    desc->elemdescFunc.tdesc.vt = VT_VOID;
    // Ownership passes to the caller here, after the last step that can fail. ReleaseFuncDesc
    // frees both blocks.
    desc->lprgelemdescParam = params.release();
    *ppFuncDesc = desc.release();
    return S_OK;
}

void STDMETHODCALLTYPE CTypeInformation::ReleaseFuncDesc(FUNCDESC* pFuncDesc) noexcept
{
    if (!pFuncDesc)
        return;
    // The array goes first, because the descriptor holds the pointer to it.
    delete[] pFuncDesc->lprgelemdescParam;
    delete pFuncDesc;
}

void STDMETHODCALLTYPE CTypeInformation::ReleaseTypeAttr(TYPEATTR* pTypeAttr) noexcept
{
    delete pTypeAttr;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames,
                                                     UINT* pcNames) noexcept
{
    if (!pcNames || (cMaxNames > 0 && !rgBstrNames))
        return E_INVALIDARG;
    *pcNames = 0;
    const ORBEL_TYPELIB_FUNC* func = FindFunction(memid);
    if (!func)
        return TYPE_E_ELEMENTNOTFOUND;
    UINT count = 0;
    // Slot 0 takes the function's name and the later slots its parameters in order, hence the <=
    // and the count - 1. A function with two parameters fills three slots of five; with cMaxNames
    // 1 just the function's name is returned.
    for (; count < cMaxNames && count <= func->cParams; ++count) {
        const HRESULT hr = CopyTypeText(count == 0 ? func->pszName : func->pParams[count - 1].pszName,
                                        &rgBstrNames[count]);
        if (FAILED(hr)) {
            // Names copied before the failure are freed here, and *pcNames stays 0, so the caller
            // has nothing to release.
            for (UINT i = 0; i < count; ++i)
                SysFreeString(rgBstrNames[i]);
            return hr;
        }
    }
    *pcNames = count;
    return S_OK;
}

// The reference is simply the interface's index in the library's type table; GetRefTypeInfo passes
// it back to GetTypeInfo.
HRESULT STDMETHODCALLTYPE CTypeInformation::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) noexcept
{
    if (!pRefType)
        return E_INVALIDARG;
    if (Type().typekind != TKIND_COCLASS || index != 0)
        return TYPE_E_ELEMENTNOTFOUND;
    *pRefType = static_cast<HREFTYPE>(Type().nDefaultInterface);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) noexcept
{
    if (!pImplTypeFlags)
        return E_INVALIDARG;
    if (Type().typekind != TKIND_COCLASS || index != 0)
        return TYPE_E_ELEMENTNOTFOUND;
    *pImplTypeFlags = IMPLTYPEFLAG_FDEFAULT;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) noexcept
{
    if (!rgszNames || !pMemId || cNames == 0)
        return E_INVALIDARG;
    const ORBEL_TYPELIB_FUNC* func = nullptr;
    // A null first name skips the search and ends as an unknown name. The loop does not stop at a
    // match, so the last of several equal names counts.
    for (UINT i = 0; i < Type().cFuncs && rgszNames[0]; ++i)
        if (EqualsIgnoringCase(rgszNames[0], Type().pFuncs[i].pszName))
            func = &Type().pFuncs[i];
    if (!func)
        return DISP_E_UNKNOWNNAME;
    pMemId[0] = func->memid;
    HRESULT hr = S_OK;
    for (UINT n = 1; n < cNames; ++n) {
        // A parameter's ID is its position, so the second parameter gets 1. A name that is not
        // found keeps DISPID_UNKNOWN and turns the result into an error, but the remaining names
        // are still looked up.
        pMemId[n] = DISPID_UNKNOWN;
        for (UINT p = 0; p < func->cParams && rgszNames[n]; ++p)
            if (EqualsIgnoringCase(rgszNames[n], func->pParams[p].pszName))
                pMemId[n] = static_cast<MEMBERID>(p);
        if (pMemId[n] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                                             DWORD* pdwHelpContext, BSTR* pBstrHelpFile) noexcept
{
    LPCOLESTR name = Type().pszName;
    // MEMBERID_NIL asks about the type itself; any other ID must belong to one of its functions.
    if (memid != MEMBERID_NIL) {
        const ORBEL_TYPELIB_FUNC* func = FindFunction(memid);
        if (!func)
            return TYPE_E_ELEMENTNOTFOUND;
        name = func->pszName;
    }
    if (pdwHelpContext)
        *pdwHelpContext = 0;
    HRESULT hr = CopyTypeText(name, pBstrName);
    if (SUCCEEDED(hr))
        hr = CopyTypeText(nullptr, pBstrDocString);
    if (SUCCEEDED(hr))
        hr = CopyTypeText(nullptr, pBstrHelpFile);
    return hr;
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) noexcept
{
    return m_pLibrary->GetTypeInfo(hRefType, ppTInfo);
}

HRESULT STDMETHODCALLTYPE CTypeInformation::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) noexcept
{
    if (!ppTLib)
        return E_INVALIDARG;
    *ppTLib = ComPtr<ITypeLib>(m_pLibrary).Detach();
    if (pIndex)
        *pIndex = m_nIndex;
    return S_OK;
}
