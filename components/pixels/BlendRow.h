// Source-over blend of one row of BGRA pixels (blue, green, red, alpha bytes) into
// another, in place, by the overlay's alpha a:
//
//   colour = (s * a + d * (255 - a) + 127) / 255     for blue, green and red
//   alpha  = a + (d_a * (255 - a) + 127) / 255        the same formula with s = 255
//
// in integers, division truncating. So a = 0 leaves the destination byte for byte and
// a = 255 copies the overlay's colour with alpha 255. Colours are not premultiplied.
//
// A kernel blends min(destination.size(), overlay.size()) / 4 pixels; the spans must not
// overlap unless they are the same bytes. Every kernel gives the reference's bytes.
#pragma once

#include <orbel/Platform.h>

#include <span>

using BlendRowFunction = void (*)(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept;

// The plain definition above, one pixel at a time.
void BlendRowReference(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept;

// The fastest kernel this build has, chosen once.
BlendRowFunction SelectBlendRow() noexcept;

struct BlendRowKernel {
    const char* m_sName;
    BlendRowFunction m_pBlend;
};
// Every kernel this build has, the reference first: what the tests compare.
std::span<const BlendRowKernel> BlendRowKernels() noexcept;
