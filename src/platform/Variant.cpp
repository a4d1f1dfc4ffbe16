// VARIANT lifetime: a VARIANT owns its BSTR and one counted reference to its object,
// unless it is VT_BYREF, which owns nothing.
#include "media/ComPtr.h"

namespace {

// VT_VARIANT is accepted only by reference. Other flag bits, such as VT_ARRAY, survive the mask
// and match no case.
bool IsSupportedType(VARTYPE vt)
{
    switch (vt & ~VT_BYREF) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    case VT_VARIANT:
        return (vt & VT_BYREF) != 0;
    default:
        return false;
    }
}

} // namespace

STDAPI_(void) VariantInit(VARIANTARG* pvarg)
{
    if (!pvarg)
        return;
    // Old contents are overwritten without being released, so this is for fresh storage.
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

STDAPI VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    if (!IsSupportedType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    // Tests the full type with its flags, so a VT_BYREF value reaches the default case and its
    // target is left alone.
    switch (pvarg->vt) {
    case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
    case VT_UNKNOWN:
        ComPtr<IUnknown>::Attach(pvarg->punkVal).Reset();
        break;
    case VT_DISPATCH:
        ComPtr<IDispatch>::Attach(pvarg->pdispVal).Reset();
        break;
    default:
        break;
    }
    pvarg->vt = VT_EMPTY;
    pvarg->llVal = 0;
    return S_OK;
}

STDAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    // Without this test, clearing the destination would free the very value to be copied.
    if (pvargDest == pvargSrc)
        return S_OK;
    // Checked before the clear, so an unsupported source leaves the destination as it was.
    if (!IsSupportedType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr))
        return hr;
    VARIANT copy = *pvargSrc;
    if (copy.vt == VT_BSTR && copy.bstrVal) {
        // Copies by stored length, which keeps embedded null characters. If memory runs out, the
        // destination stays VT_EMPTY.
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (copy.vt == VT_UNKNOWN) {
        copy.punkVal = ComPtr<IUnknown>::Retain(copy.punkVal).Detach();
    } else if (copy.vt == VT_DISPATCH) {
        copy.pdispVal = ComPtr<IDispatch>::Retain(copy.pdispVal).Detach();
    }
    *pvargDest = copy;
    return S_OK;
}
