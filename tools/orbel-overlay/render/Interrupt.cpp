#include "Interrupt.h"

#include "ToolError.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_nInterrupted = 0;

extern "C" void NoteInterrupt(int)
{
    g_nInterrupted = 1;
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
    if (g_nInterrupted)
        throw CToolError("", "interrupted; no output written", 130);
}
