// IDispatch::Invoke of the overlay object: the arguments placed, counted and coerced,
// the method called through the interface.
#pragma once

#include <orbel/VideoOverlay.h>

// Null parameters: DISP_E_BADVARTYPE; more than two arguments, or more named ones than
// arguments: DISP_E_BADPARAMCOUNT. Named arguments lead the block and go to the parameter
// their identifier names (a first DISPID_PROPERTYPUT to the last one); an identifier out
// of range, or naming a parameter already given, sets *puArgErr to that argument's index
// and gives DISP_E_PARAMNOTFOUND. The positional arguments fill the other parameters in
// order, the last of the block first. An unknown member is DISP_E_MEMBERNOTFOUND, a wrong
// count DISP_E_BADPARAMCOUNT, an argument that VariantChangeType cannot coerce
// DISP_E_TYPEMISMATCH with its index in *puArgErr. A method's failure fills *pExcepInfo
// from the thread's error information. pVarResult, when given, is made empty.
HRESULT InvokeVideoOverlay(IVideoOverlay& overlay, DISPID dispIdMember, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
