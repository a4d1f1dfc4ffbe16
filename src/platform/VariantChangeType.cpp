// VARIANT coercion by OLE Automation's rules for the types a client passes: every source
// is first read as one of a few kinds (nothing, null, a number, a truth value, text, an
// object), and the target is made from that.
#include "AutomationNumbers.h"
#include "media/ComPtr.h"

#include <cfloat>
#include <cmath>
#include <string_view>

namespace {

// These are the targets that MakeScalar can produce.
bool IsScalarTarget(VARTYPE vt)
{
    switch (vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL: case VT_UI1: case VT_BSTR:
        return true;
    default:
        return false;
    }
}

bool IsKnownTarget(VARTYPE vt)
{
    return IsScalarTarget(vt) || vt == VT_EMPTY || vt == VT_NULL || vt == VT_UNKNOWN || vt == VT_DISPATCH;
}

// A type a VARIANT may carry at all; targets outside the supported ones but of such a
// type are a mismatch, anything else a bad type.
bool IsVariantType(VARTYPE vt)
{
    // The mask drops flags such as VT_ARRAY and VT_BYREF, so an array of VT_I4 passes here and is
    // later refused as a mismatch.
    const VARTYPE base = vt & VT_TYPEMASK;
    return base <= VT_UINT || base == VT_HRESULT;
}

// The source with BYREF resolved into a plain value that shares the source's storage
// (nothing owned). E_INVALIDARG for a null reference, DISP_E_BADVARTYPE for a type the
// layer does not convert from.
HRESULT Resolve(const VARIANT& source, VARIANT& plain)
{
    VariantInit(&plain);
    if (!(source.vt & VT_BYREF)) {
        switch (source.vt) {
        case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL: case VT_UI1:
        case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH:
            // A shallow copy: plain shares the source's string or object, so it must not be passed
            // to VariantClear.
            plain = source;
            return S_OK;
        default:
            return DISP_E_BADVARTYPE;
        }
    }
    // The one null test for all the reference types; the reads below depend on it.
    if (!source.byref)
        return E_INVALIDARG;
    plain.vt = source.vt & ~VT_BYREF;
    switch (plain.vt) {
    case VT_I2: plain.iVal = *source.piVal; return S_OK;
    case VT_I4: plain.lVal = *source.plVal; return S_OK;
    case VT_R4: plain.fltVal = *source.pfltVal; return S_OK;
    case VT_R8: plain.dblVal = *source.pdblVal; return S_OK;
    case VT_BOOL: plain.boolVal = *source.pboolVal; return S_OK;
    case VT_UI1: plain.bVal = *source.pbVal; return S_OK;
    case VT_BSTR: plain.bstrVal = *source.pbstrVal; return S_OK;
    case VT_UNKNOWN: plain.punkVal = *source.ppunkVal; return S_OK;
    case VT_DISPATCH: plain.pdispVal = *source.ppdispVal; return S_OK;
    case VT_VARIANT:
        // One step through a VARIANT is allowed. A reference to a VARIANT that itself refers to a
        // VT_I4 resolves to the number, while a second VARIANT reference is refused, so the
        // recursion cannot go deeper or loop.
        if (source.pvarVal->vt == (VT_BYREF | VT_VARIANT))
            return DISP_E_BADVARTYPE;
        return Resolve(*source.pvarVal, plain);
    default:
        // Takes back the type set above, because no value was stored for it.
        plain.vt = VT_EMPTY;
        return DISP_E_BADVARTYPE;
    }
}

// The numeric value of a plain number, truth value, nothing or text.
HRESULT NumberOf(const VARIANT& plain, double& value)
{
    switch (plain.vt) {
    case VT_EMPTY: value = 0.0; return S_OK;
    case VT_I2: value = plain.iVal; return S_OK;
    case VT_I4: value = plain.lVal; return S_OK;
    case VT_R4: value = plain.fltVal; return S_OK;
    case VT_R8: value = plain.dblVal; return S_OK;
    // VARIANT_TRUE is -1, so a true value becomes -1.0, not 1.0.
    case VT_BOOL: value = plain.boolVal; return S_OK;
    case VT_UI1: value = plain.bVal; return S_OK;
    case VT_BSTR:
        // A null string is a mismatch here, although VT_EMPTY counts as 0.
        if (!plain.bstrVal)
            return DISP_E_TYPEMISMATCH;
        return AutomationNumbers::Parse(std::u16string_view(plain.bstrVal, SysStringLen(plain.bstrVal)), value);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Only the first argument is folded, so the second must already be in lower case.
bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] - u'A' + u'a' : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

// Text may also name a truth value.
HRESULT TruthOf(const VARIANT& plain, VARIANT_BOOL& value)
{
    if (plain.vt == VT_BSTR && plain.bstrVal) {
        // The view shrinks without copying or changing the source's string, so " True " is
        // recognised. Other kinds of white space are not trimmed.
        std::u16string_view text(plain.bstrVal, SysStringLen(plain.bstrVal));
        while (!text.empty() && text.front() == u' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == u' ')
            text.remove_suffix(1);
        if (EqualsIgnoringCase(text, u"true") || EqualsIgnoringCase(text, u"#true#")) {
            value = VARIANT_TRUE;
            return S_OK;
        }
        if (EqualsIgnoringCase(text, u"false") || EqualsIgnoringCase(text, u"#false#")) {
            value = VARIANT_FALSE;
            return S_OK;
        }
    }
    // What is not one of the four words must have a numeric value. Any value other than zero is
    // true, so 0.5 gives VARIANT_TRUE.
    double number = 0.0;
    const HRESULT hr = NumberOf(plain, number);
    if (SUCCEEDED(hr))
        value = number != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
}

// A whole number of the target's range, rounded halves to even.
HRESULT MakeInteger(double number, double low, double high, double& whole)
{
    // NaN has to be caught first, because both range comparisons below would be false for it and
    // let it through.
    if (std::isnan(number))
        return DISP_E_OVERFLOW;
    // The range applies to the rounded value. For VT_I2, 32767.4 rounds to 32767 and fits, while
    // 32767.5 rounds to the even 32768 and overflows.
    whole = AutomationNumbers::RoundHalfEven(number);
    return whole < low || whole > high ? DISP_E_OVERFLOW : S_OK;
}

// Text as a source does not come this way, since Convert copies equal types. Null and objects have
// no text and are a mismatch.
HRESULT MakeText(const VARIANT& plain, VARIANT& result)
{
    std::u16string text;
    switch (plain.vt) {
    // Nothing becomes a string of length zero.
    case VT_EMPTY: break;
    case VT_I2: text = AutomationNumbers::FormatInteger(plain.iVal); break;
    case VT_I4: text = AutomationNumbers::FormatInteger(plain.lVal); break;
    case VT_UI1: text = AutomationNumbers::FormatInteger(plain.bVal); break;
    // A truth value is formatted as its number, -1 or 0, not as a word.
    case VT_BOOL: text = AutomationNumbers::FormatInteger(plain.boolVal); break;
    case VT_R4: text = AutomationNumbers::Format(plain.fltVal, 7); break;
    case VT_R8: text = AutomationNumbers::Format(plain.dblVal, 15); break;
    default: return DISP_E_TYPEMISMATCH;
    }
    result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!result.bstrVal)
        return E_OUTOFMEMORY;
    // The type is set after the allocation, so a failed result stays VT_EMPTY and the caller's
    // VariantClear has nothing to free.
    result.vt = VT_BSTR;
    return S_OK;
}

HRESULT MakeScalar(const VARIANT& plain, VARTYPE vt, VARIANT& result)
{
    if (vt == VT_BSTR)
        return MakeText(plain, result);
    // A VT_DISPATCH source is not listed because Convert has already sent it to ValueOf.
    if (plain.vt == VT_NULL || plain.vt == VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_BOOL) {
        // Must come before NumberOf, which knows nothing of the words for true and false.
        const HRESULT hr = TruthOf(plain, result.boolVal);
        if (SUCCEEDED(hr))
            result.vt = VT_BOOL;
        return hr;
    }
    double number = 0.0;
    HRESULT hr = NumberOf(plain, number);
    if (FAILED(hr))
        return hr;
    double whole = 0.0;
    switch (vt) {
    case VT_R8:
        result.dblVal = number;
        break;
    case VT_R4:
        // Only a finite number too large for a FLOAT is an overflow; infinities and NaN are passed
        // on as they are.
        if (std::isfinite(number) && std::fabs(number) > FLT_MAX)
            return DISP_E_OVERFLOW;
        result.fltVal = static_cast<FLOAT>(number);
        break;
    case VT_I2:
        // The limits are whole numbers that a double holds exactly, so the cast after a successful
        // check stays within range.
        hr = MakeInteger(number, -32768.0, 32767.0, whole);
        if (SUCCEEDED(hr))
            result.iVal = static_cast<SHORT>(whole);
        break;
    case VT_I4:
        hr = MakeInteger(number, -2147483648.0, 2147483647.0, whole);
        if (SUCCEEDED(hr))
            result.lVal = static_cast<LONG>(whole);
        break;
    case VT_UI1:
        // A truth value is a 16-bit pattern: true becomes 255.
        if (plain.vt == VT_BOOL)
            number = static_cast<BYTE>(plain.boolVal);
        hr = MakeInteger(number, 0.0, 255.0, whole);
        if (SUCCEEDED(hr))
            result.bVal = static_cast<BYTE>(whole);
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // A range error leaves the type at VT_EMPTY, so no half-made value is taken for a result.
    if (SUCCEEDED(hr))
        result.vt = vt;
    return hr;
}

HRESULT MakeObject(const VARIANT& plain, VARTYPE vt, VARIANT& result)
{
    if (plain.vt != VT_UNKNOWN && plain.vt != VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    IUnknown* object = plain.vt == VT_UNKNOWN ? plain.punkVal : plain.pdispVal;
    void* interface = nullptr;
    // A null object converts to a null pointer of the target type and succeeds, without a query.
    if (object) {
        const HRESULT hr = object->QueryInterface(vt == VT_UNKNOWN ? IID_IUnknown : IID_IDispatch, &interface);
        if (FAILED(hr))
            return hr;
    }
    result.vt = vt;
    // The query's reference now belongs to the result. The members punkVal and pdispVal share the
    // same storage, so one assignment serves both targets.
    result.punkVal = static_cast<IUnknown*>(interface);
    return S_OK;
}

// An object's value property, as the target.
HRESULT ValueOf(IDispatch* object, VARTYPE vt, VARIANT& result)
{
    if (!object)
        return DISP_E_BADVARTYPE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    // Reads the object's default property without arguments.
    if (FAILED(object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                              nullptr, nullptr))) {
        // Cleared on failure too, in case the object had stored something before it returned the
        // error.
        VariantClear(&value);
        return DISP_E_TYPEMISMATCH;
    }
    // When the value is itself a VT_DISPATCH object, it is refused and not asked for its own value
    // in turn.
    const HRESULT hr = value.vt == VT_DISPATCH ? DISP_E_TYPEMISMATCH : VariantChangeType(&result, &value, 0, vt);
    VariantClear(&value);
    return hr;
}

HRESULT Convert(const VARIANT& plain, VARTYPE vt, VARIANT& result)
{
    // VariantCopy gives the result its own string or reference, where plain only borrows the
    // source's. An object wanted as VT_DISPATCH is copied here, and its value is not read.
    if (plain.vt == vt)
        return VariantCopy(&result, &plain);
    if (vt == VT_EMPTY || vt == VT_NULL) {
        // Nothing and objects may become VT_EMPTY or VT_NULL; numbers, text and truth values may
        // not. VT_NULL to VT_EMPTY is a mismatch as well.
        if (plain.vt != VT_EMPTY && plain.vt != VT_UNKNOWN && plain.vt != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        result.vt = vt;
        return S_OK;
    }
    // Object targets are settled before the next test, so a VT_DISPATCH source wanted as
    // VT_UNKNOWN is queried for the interface instead of being read for its value.
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH)
        return MakeObject(plain, vt, result);
    if (plain.vt == VT_DISPATCH)
        return ValueOf(plain.pdispVal, vt, result);
    return MakeScalar(plain, vt, result);
}

} // namespace

STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    if (!IsVariantType(vt))
        return DISP_E_BADVARTYPE;
    VARIANT plain;
    // The source is resolved before the target's support is tested, so a bad source type is
    // reported ahead of a target mismatch.
    HRESULT hr = Resolve(*pvarSrc, plain);
    if (FAILED(hr))
        return hr;
    // VT_DATE, for example, is a valid VARIANT type but no supported target, so it ends here as a
    // mismatch.
    if (!IsKnownTarget(vt))
        return vt & VT_BYREF || IsVariantType(vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    VARIANT result;
    VariantInit(&result);
    // The result is built apart from the destination, because plain may still point at a string or
    // object that the destination owns.
    hr = Convert(plain, vt, result);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    // The destination (which may be the source) is cleared only once the result stands.
    VariantClear(pvargDest);
    *pvargDest = result;
    return S_OK;
}

// ValueOf also calls this, so an object's value passes through all the checks and conversions
// again as a source of its own.
STDAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
