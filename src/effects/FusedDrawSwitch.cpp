/*
 * One atomic flag, stored and loaded relaxed: threads may use it at once, but it orders no other
 * memory.
 */
#include "effects/FusedDrawSwitch.h"

#include <atomic>

namespace VideoOverlay {
namespace {

std::atomic<bool> g_bFusedDrawAllowed{true};

} // namespace

void AllowFusedDraw(bool bAllow) noexcept { g_bFusedDrawAllowed.store(bAllow, std::memory_order_relaxed); }

bool FusedDrawAllowed() noexcept { return g_bFusedDrawAllowed.load(std::memory_order_relaxed); }

} // namespace VideoOverlay
