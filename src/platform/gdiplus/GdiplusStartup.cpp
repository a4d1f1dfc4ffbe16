/*
 * Keeps the set of startup tokens in effect: GdiplusStartup adds one, GdiplusShutdown removes one,
 * and IsGdiplusStarted asks whether any is left. All three take the same mutex around the table.
 */
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "GdiplusStarted.h"

#include <mutex>
#include <set>

namespace Gdiplus {
namespace {

struct StartupTable {
    std::mutex oLock;
    std::set<ULONG_PTR> oTokens;
    ULONG_PTR nNext = 1;
};

StartupTable& Startups()
{
    // Made on first use, which the language makes thread-safe, so it does not depend on the order
    // of static initialisation.
    static StartupTable table;
    return table;
}

} // namespace

extern "C" Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                        GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output)
        *output = GdiplusStartupOutput{};
    StartupTable& table = Startups();
    std::lock_guard<std::mutex> guard(table.oLock);
    *token = table.nNext++;
    table.oTokens.insert(*token);
    return Ok;
}

extern "C" void WINAPI GdiplusShutdown(ULONG_PTR token)
{
    StartupTable& table = Startups();
    std::lock_guard<std::mutex> guard(table.oLock);
    // Erasing an unknown token does nothing, so a repeated shutdown cannot end another client's
    // startup.
    table.oTokens.erase(token);
}

} // namespace Gdiplus

bool OrbelGdiplus::IsGdiplusStarted() noexcept
{
    Gdiplus::StartupTable& table = Gdiplus::Startups();
    std::lock_guard<std::mutex> guard(table.oLock);
    return !table.oTokens.empty();
}
