// A type library of the layer: a view of one ORBEL_TYPELIB_RESOURCE, and the type
// information of each of its types. Servers cache type information and hand it to
// objects on every thread: both classes count atomically and change nothing after
// construction, so any thread may call them at any time.
#pragma once

#include "media/ComObject.h"
#include "media/ComPtr.h"

#include <orbel/platform/TypeLib.h>

ORBEL_INTERFACE_ID(ITypeLib, IID_ITypeLib);
ORBEL_INTERFACE_ID(ITypeInfo, IID_ITypeInfo);

class CTypeLibrary final : public FreeThreadedComObject<ITypeLib> {
public:
    // The resource must stay valid for the object's life (its library stays loaded).
    explicit CTypeLibrary(const ORBEL_TYPELIB_RESOURCE& oResource) noexcept : m_oResource(oResource) {}

    // True when the resource's counts and references are consistent, so that no call
    // reads outside it.
    static bool IsWellFormed(const ORBEL_TYPELIB_RESOURCE& oResource) noexcept;

    const ORBEL_TYPELIB_RESOURCE& Resource() const noexcept { return m_oResource; }

    UINT STDMETHODCALLTYPE GetTypeInfoCount() noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** ppTInfo) noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* pTKind) noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) noexcept override;
    HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** ppTLibAttr) noexcept override;
    HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString,
                                               DWORD* pdwHelpContext, BSTR* pBstrHelpFile) noexcept override;
    void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* pTLibAttr) noexcept override;

private:
    const ORBEL_TYPELIB_RESOURCE& m_oResource;
};

class CTypeInformation final : public FreeThreadedComObject<ITypeInfo> {
public:
    CTypeInformation(ComPtr<CTypeLibrary> pLibrary, UINT nIndex) noexcept
        : m_pLibrary(std::move(pLibrary)), m_nIndex(nIndex)
    {
    }

    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** ppTypeAttr) noexcept override;
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) noexcept override;
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) noexcept override;
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) noexcept override;
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* pImplTypeFlags) noexcept override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) noexcept override;
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                               DWORD* pdwHelpContext, BSTR* pBstrHelpFile) noexcept override;
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) noexcept override;
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) noexcept override;
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* pTypeAttr) noexcept override;
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* pFuncDesc) noexcept override;

private:
    const ORBEL_TYPELIB_TYPE& Type() const noexcept { return m_pLibrary->Resource().pTypes[m_nIndex]; }
    const ORBEL_TYPELIB_FUNC* FindFunction(MEMBERID memid) const noexcept;

    ComPtr<CTypeLibrary> m_pLibrary;
    UINT m_nIndex;
};

// Copies text into a new BSTR at *out when out is given; E_OUTOFMEMORY when it cannot.
HRESULT CopyTypeText(LPCOLESTR text, BSTR* out) noexcept;
