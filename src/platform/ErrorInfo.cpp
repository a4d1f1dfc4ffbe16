// Error information: one object per thread, handed over by GetErrorInfo.
#include "media/Bstr.h"
#include "media/ComObject.h"
#include "media/ComPtr.h"
#include "media/Strict.h"

#include <string>

ORBEL_INTERFACE_ID(IErrorInfo, IID_IErrorInfo);
ORBEL_INTERFACE_ID(ICreateErrorInfo, IID_ICreateErrorInfo);

namespace {

// Owns one reference while set. SetErrorInfo replaces it and GetErrorInfo empties it.
thread_local ComPtr<IErrorInfo> t_pErrorInfo;

// A null text reads as empty, because a string must not be constructed from a null pointer.
std::u16string TextOf(LPOLESTR text)
{
    return text ? std::u16string(text) : std::u16string();
}

// The caller owns the new BSTR and frees it. Empty text still gives an allocated BSTR of length 0,
// so a null result means that the allocation failed.
HRESULT CopyText(const std::u16string& text, BSTR* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Counted atomically: a client may hand the object to another thread. Its fields are
// written by its creator before it is set as a thread's error information.
class CErrorInfo final : public FreeThreadedComObject<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) noexcept override
    {
        if (!pGUID)
            return E_INVALIDARG;
        *pGUID = m_oGuid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* p) noexcept override { return CopyText(m_sSource, p); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* p) noexcept override { return CopyText(m_sDescription, p); }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* p) noexcept override { return CopyText(m_sHelpFile, p); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* p) noexcept override
    {
        if (!p)
            return E_INVALIDARG;
        *p = m_nHelpContext;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) noexcept override
    {
        m_oGuid = rguid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR s) noexcept override { return Assign(m_sSource, s); }
    HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR s) noexcept override { return Assign(m_sDescription, s); }
    HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR s) noexcept override { return Assign(m_sHelpFile, s); }
    HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD n) noexcept override
    {
        m_nHelpContext = n;
        return S_OK;
    }

private:
    // Copying the text can throw when memory runs out, and an exception leaving a noexcept method
    // would end the process, hence ComBoundary. The copy is complete before the field changes, so
    // a failed copy leaves the old text in place.
    static HRESULT Assign(std::u16string& field, LPOLESTR text) noexcept
    {
        return ComBoundary([&] {
            field = TextOf(text);
            return S_OK;
        });
    }

    GUID m_oGuid = GUID_NULL;
    std::u16string m_sSource;
    std::u16string m_sDescription;
    std::u16string m_sHelpFile;
    DWORD m_nHelpContext = 0;
};

} // namespace

STDAPI CreateErrorInfo(ICreateErrorInfo** pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    *pperrinfo = nullptr;
    return ComBoundary([&] {
        // This pointer keeps the object alive during QueryInterface, which adds the caller's own
        // reference; the local one goes at the end of the scope. The thread's error information is
        // not touched until SetErrorInfo is called.
        ComPtr<CErrorInfo> info = ComPtr<CErrorInfo>::Attach(new CErrorInfo);
        return info->QueryInterface(IID_ICreateErrorInfo, reinterpret_cast<void**>(pperrinfo));
    });
}

STDAPI SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo)
{
    // Holds the old object until the function returns. Its release may run a client's code, which
    // then finds the new object already in place, and setting the same object again cannot destroy
    // it in between.
    ComPtr<IErrorInfo> previous = std::move(t_pErrorInfo);
    t_pErrorInfo = ComPtr<IErrorInfo>::Retain(perrinfo);
    return S_OK;
}

// The thread's reference passes to the caller, who must release it. The slot is then empty, so a
// second call without a new SetErrorInfo gives null and S_FALSE.
STDAPI GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    *pperrinfo = t_pErrorInfo.Detach();
    return *pperrinfo ? S_OK : S_FALSE;
}
