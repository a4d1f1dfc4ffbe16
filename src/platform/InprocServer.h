// In-process servers named by the registry.
#pragma once

#include <orbel/platform/Com.h>

#include <string>

// The class object of a class registered under CLSID\{clsid}\InprocServer32, from the
// library named there (an absolute path to a regular file; anything else is refused with
// REGDB_E_CLASSNOTREG). A loaded library stays loaded.
HRESULT GetRegisteredClassObject(REFCLSID rclsid, REFIID riid, void** ppv);

// Loads the library at an absolute path; null when it is not a regular file at such a
// path or does not load. Libraries stay loaded.
void* LoadLibraryFile(const std::u16string& path);
