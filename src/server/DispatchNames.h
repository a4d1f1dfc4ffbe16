// IDispatch name lookup over a dispatch table.
#pragma once

#include "server/DispatchTable.h"

// For each name in turn, the identifier of the first entry of the table that it matches
// ignoring ASCII case: per method its parameters (their positions: 0 for the first) and
// then the method (its dispatch identifier). The first name that matches none ends the
// call with DISP_E_UNKNOWNNAME, the identifiers after it left as they were.
HRESULT FindDispatchIds(DispatchTable methods, LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId);
