// The overlay server module: its lock count and its class objects.
#pragma once

#include <orbel/Platform.h>

// The class object of the overlay class, as DllGetClassObject hands it out.
HRESULT GetServerClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
// S_OK when no object, class factory or server lock is alive, S_FALSE otherwise.
HRESULT CanUnloadServer();
