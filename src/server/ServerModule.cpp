#include "server/ServerModule.h"

#include <atomic>

namespace ServerModule {
namespace {

std::atomic<LONG> g_nLockCount{0};
// The lock is constant-initialised and its start-up cannot fail; the flag stays for a
// start-up that may.
std::mutex g_oMutex;
bool g_bStartupFailed = false;

} // namespace

void Lock() noexcept
{
    g_nLockCount.fetch_add(1);
}

void Unlock() noexcept
{
    LONG count = g_nLockCount.load();
    while (count > 0 && !g_nLockCount.compare_exchange_weak(count, count - 1)) {
    }
}

LONG LockCount() noexcept
{
    return g_nLockCount.load();
}

std::mutex& Mutex() noexcept
{
    return g_oMutex;
}

bool StartupFailed() noexcept
{
    return g_bStartupFailed;
}

} // namespace ServerModule
