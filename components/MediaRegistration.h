// What the media library's DllRegisterServer writes to HKEY_CLASSES_ROOT and its
// DllUnregisterServer removes: for every class of the class table, its two ProgIDs
// ("OrbelMedia.<Name>.1" and "OrbelMedia.<Name>", CurVer under the second) and its key
// CLSID\{...} with the friendly name "C<Name> Object", ProgID, VersionIndependentProgID
// and InprocServer32 (the library's full path, ThreadingModel "Both"), so that
// CoCreateInstance finds the media classes on any thread of any client without
// OrbelMediaRegisterClasses.
#pragma once

#include <orbel/Platform.h>

// Stops at the first failure and returns it, leaving the entries before it in place; a
// class of the table without registry names fails with E_UNEXPECTED before anything is
// written. The calling thread's locale is the system default's for the duration.
HRESULT RegisterMediaServer();
// Removes the ProgID keys and class keys of every class; the key CLSID stays. An entry
// already absent is not a failure.
HRESULT UnregisterMediaServer();
