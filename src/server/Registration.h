// What DllRegisterServer writes to HKEY_CLASSES_ROOT and DllUnregisterServer removes.
#pragma once

#include <orbel/Platform.h>

// The AppID entries, the class entries, then the type library; stops at the first
// failure and returns it, leaving the steps before it in place.
HRESULT RegisterServer();
// Removes the class entries, the type library's registration and the AppID entries, in
// that order; the keys CLSID and AppID stay. An entry already absent is not a failure.
HRESULT UnregisterServer();
