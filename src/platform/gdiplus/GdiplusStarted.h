// Whether some client's GdiplusStartup is in effect: making a bitmap needs one.
#pragma once

namespace OrbelGdiplus {

bool IsGdiplusStarted() noexcept;

} // namespace OrbelGdiplus
