// Registers one class object in the class table for the life of a test.
#pragma once

#include "media/ComPtr.h"

#include <orbel/MediaLibrary.h>

#include <gtest/gtest.h>

class ScopedClass {
public:
    ScopedClass(REFCLSID clsid, IUnknown* pClassObject)
    {
        EXPECT_EQ(CoRegisterClassObject(clsid, pClassObject, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_nCookie),
                  S_OK);
    }
    ScopedClass(const ScopedClass&) = delete;
    ScopedClass& operator=(const ScopedClass&) = delete;
    ~ScopedClass() { CoRevokeClassObject(m_nCookie); }

    // The real media class of that identifier.
    static ComPtr<IUnknown> MediaClass(REFCLSID clsid)
    {
        ComPtr<IUnknown> pClassObject;
        EXPECT_EQ(OrbelMediaGetClassObject(clsid, IID_IUnknown, pClassObject.PutVoid()), S_OK);
        return pClassObject;
    }

private:
    DWORD m_nCookie = 0;
};

// The real frame and compositor classes, as most drawing tests need them.
struct ScopedFrameClasses {
    ScopedClass oFrames{CLSID_CVideoFrame, ScopedClass::MediaClass(CLSID_CVideoFrame).Get()};
    ScopedClass oCompositor{CLSID_CFrameCompositor, ScopedClass::MediaClass(CLSID_CFrameCompositor).Get()};
};
