// Switches the calling thread to the system default locale for a scope, as registration
// wants, and restores its own locale at the end.
#pragma once

#include <orbel/Platform.h>

class CThreadLocaleScope {
public:
    CThreadLocaleScope() noexcept : m_nSaved(GetThreadLocale()) { SetThreadLocale(GetSystemDefaultLCID()); }
    CThreadLocaleScope(const CThreadLocaleScope&) = delete;
    CThreadLocaleScope& operator=(const CThreadLocaleScope&) = delete;
    ~CThreadLocaleScope() { SetThreadLocale(m_nSaved); }

private:
    LCID m_nSaved;
};
