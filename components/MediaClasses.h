// The classes of the media library: one table of {class identifier, creator} that
// DllGetClassObject, registration and the tests read.
#pragma once

#include <media/ClassFactory.h>

#include <span>

struct MediaClass {
    const CLSID* m_pClsid;
    ComCreator m_pCreate;
};

std::span<const MediaClass> MediaClasses() noexcept;

// A new class factory of the class rclsid, interface riid; CLASS_E_CLASSNOTAVAILABLE for a
// class not in the table. What DllGetClassObject gives, called directly inside the
// library so that no exported name of another module can stand in for it.
HRESULT GetMediaClassObject(REFCLSID rclsid, REFIID riid, void** ppv) noexcept;
