/*
 * Holds the process-wide counters behind DllCanUnloadNow and the live-object exports, each reached
 * through an accessor.
 */
#include "MediaModule.h"

namespace MediaModule {
namespace {

ComCounter g_oFrames;
ComCounter g_oObjects;
ComCounter g_oLocks;

} // namespace

ComCounter& Frames() noexcept { return g_oFrames; }
ComCounter& Objects() noexcept { return g_oObjects; }
ComCounter& Locks() noexcept { return g_oLocks; }

} // namespace MediaModule
