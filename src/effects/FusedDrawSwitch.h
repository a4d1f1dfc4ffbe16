// Whether the bgra mode may draw in one pass, and ordinary mode prepare the overlay in the
// draw, where that applies (CVideoOverlay's FusedDrawApplies, PreparedDrawApplies). On
// from the start; tests turn it off to draw the same document through the separate
// stages, the reference the one pass is held to. Process-wide.
#pragma once

namespace VideoOverlay {

void AllowFusedDraw(bool bAllow) noexcept;
bool FusedDrawAllowed() noexcept;

} // namespace VideoOverlay
