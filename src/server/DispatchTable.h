// An automation surface described as data: each method with its dispatch identifier and
// its parameters (name and the type an argument is coerced to). IDispatch's name lookup
// and Invoke read such a table.
#pragma once

#include <orbel/Platform.h>

#include <span>

struct CDispatchParameter {
    const OLECHAR* pszName;
    VARTYPE vt;
};

struct CDispatchMethod {
    const OLECHAR* pszName;
    DISPID nDispId;
    const CDispatchParameter* pParameters;
    UINT nParameters;
};

using DispatchTable = std::span<const CDispatchMethod>;
