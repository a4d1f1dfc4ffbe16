#include "Interrupt.h"

#include "ToolError.h"

#include <atomic>
#include <csignal>

namespace {

// Set by the handler, read by every thread of a render: a lock-free atomic is safe in both.
std::atomic<bool> g_bInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteInterrupt(int)
{
    g_bInterrupted.store(true, std::memory_order_relaxed);
}

} // namespace

void InstallInterruptHandlers()
{
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void ThrowIfInterrupted()
{
    if (g_bInterrupted.load(std::memory_order_relaxed))
        throw CToolError("", "interrupted; no output written", 130);
}
