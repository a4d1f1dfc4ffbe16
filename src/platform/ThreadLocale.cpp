// The layer's one locale, US English, and each thread's choice of it.
#include <orbel/platform/OleAuto.h>

namespace {

constexpr LCID kUsEnglish = 0x0409;

thread_local LCID t_nThreadLocale = kUsEnglish;

} // namespace

STDAPI_(LCID) GetSystemDefaultLCID()
{
    return kUsEnglish;
}

STDAPI_(LCID) GetUserDefaultLCID()
{
    return kUsEnglish;
}

STDAPI_(LCID) GetThreadLocale()
{
    return t_nThreadLocale;
}

STDAPI_(BOOL) SetThreadLocale(LCID lcid)
{
    if (lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_USER_DEFAULT)
        lcid = kUsEnglish;
    t_nThreadLocale = lcid;
    return TRUE;
}
