// The overlay server library, loaded as a host loads an in-process server.
#pragma once

#include <orbel/Platform.h>

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// DllGetClassObject of the server library found one folder above this plugin's own
// (lib/frei0r-1/ beside lib/, in the build tree as installed), or by name through the
// loader's search; null when neither loads. Loaded once, kept for the process's life.
GetClassObjectFn OverlayServerEntry() noexcept;
