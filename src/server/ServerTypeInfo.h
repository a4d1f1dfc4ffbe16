// Type information of the overlay class for IDispatch and IProvideClassInfo.
#pragma once

#include <orbel/Platform.h>

// IVideoOverlay's type information from the type library of the library file holding
// this code (LoadTypeLib on its path); the load's failure otherwise.
HRESULT LoadVideoOverlayTypeInfo(ITypeInfo** ppTInfo);

// The coclass's type information from the registered type library, version 1.0: loaded
// on the first call that succeeds, under the module's lock, and kept for the module's life.
// Hands out a new reference; on failure *ppTI is null and the load's failure returned.
HRESULT GetVideoOverlayClassInfo(ITypeInfo** ppTI);
