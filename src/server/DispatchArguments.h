// IDispatch::Invoke over a dispatch table: the arguments placed, counted and coerced to
// the parameters' types, then handed to the object's own call.
#pragma once

#include "server/DispatchTable.h"

#include <utility>

// The coerced arguments of one call, in parameter order; cleared when they go.
class CDispatchArguments {
public:
    // The most parameters a table's method may have.
    static constexpr UINT kMaxArguments = 4;

    CDispatchArguments() noexcept;
    CDispatchArguments(const CDispatchArguments&) = delete;
    CDispatchArguments& operator=(const CDispatchArguments&) = delete;
    ~CDispatchArguments();

    // Null parameters: DISP_E_BADVARTYPE; more arguments than the table's largest method
    // takes, or more named ones than arguments: DISP_E_BADPARAMCOUNT. pVarResult, when
    // given, is then made empty. Named arguments lead the block and go to the parameter
    // their identifier names (a first DISPID_PROPERTYPUT to the last one); an identifier
    // out of range, or naming a parameter already given, sets *puArgErr to that
    // argument's index and gives DISP_E_PARAMNOTFOUND. The positional arguments fill the
    // other parameters in order, the last of the block first. An unknown member is
    // DISP_E_MEMBERNOTFOUND, a wrong count DISP_E_BADPARAMCOUNT, an argument that
    // VariantChangeType cannot coerce DISP_E_TYPEMISMATCH with its index in *puArgErr.
    HRESULT Prepare(DispatchTable methods, DISPID member, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                    UINT* puArgErr) noexcept;
    // Parameter k, of the type the table gives it; k below the method's parameter count.
    const VARIANT& operator[](UINT k) const noexcept { return m_oArguments[k]; }

private:
    VARIANT m_oArguments[kMaxArguments];
};

// Fills info for a failed call: scode hr, and source, description, help file and help
// context from the thread's current error information when there is one.
void FillExcepInfo(HRESULT hr, EXCEPINFO& info) noexcept;

// Prepares the arguments and runs call(const CDispatchArguments&), which returns the
// method's result; a failure fills *pExcepInfo when it is asked for.
template <class Call>
HRESULT InvokeDispatchTable(DispatchTable methods, DISPID member, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                            EXCEPINFO* pExcepInfo, UINT* puArgErr, Call&& call)
{
    CDispatchArguments arguments;
    HRESULT hr = arguments.Prepare(methods, member, pDispParams, pVarResult, puArgErr);
    if (FAILED(hr))
        return hr;
    hr = std::forward<Call>(call)(arguments);
    if (FAILED(hr) && pExcepInfo)
        FillExcepInfo(hr, *pExcepInfo);
    return hr;
}
