// The transformed draw's row kernels: one run of target pixels, each sampling a window
// of the source at a position that advances by a fixed step per pixel, blended over the
// target (PixelMath.h's BlendOver). The bilinear kernels take a premultiplied window; the
// nearest ones take the source's own non-premultiplied pixels and premultiply each
// sample, so that a nearest draw can read the source in place.
//
// Positions are window pixels in 16.16 fixed point. Bilinear: the position is that of
// the top-left of the four pixels sampled, its fraction the weight of the right and lower
// ones in 7 bits (fraction >> 9), so a whole position samples one pixel exactly. Nearest:
// the position's whole part is the pixel taken. The caller guarantees that every pixel
// of the run samples inside the window (bilinear: whole part + 1 inside it).
#pragma once

#include "kernels/KernelTargets.h"

#include <cstddef>
#include <cstdint>

namespace OrbelGdiplus {

struct TransformedRow {
    const std::uint32_t* pWindow; // rows nWindowPitch pixels apart
    std::size_t nWindowWidth;
    std::size_t nWindowHeight;
    std::size_t nWindowPitch; // at least nWindowWidth
    std::uint64_t nX; // position of the run's first pixel
    std::uint64_t nY;
    std::int64_t nStepX; // added per target pixel
    std::int64_t nStepY;
    unsigned char* pTarget; // the run's first pixel, non-premultiplied
    std::size_t nCount;
};

using TransformedRowKernel = void (*)(const TransformedRow& row) noexcept;

void BilinearRowPlain(const TransformedRow& row) noexcept;
void NearestRowPlain(const TransformedRow& row) noexcept;

#if defined(ORBEL_GDIPLUS_SSE2)
void BilinearRowSse2(const TransformedRow& row) noexcept;
void NearestRowSse2(const TransformedRow& row) noexcept;
#endif
#if defined(ORBEL_GDIPLUS_AVX2)
void BilinearRowAvx2(const TransformedRow& row) noexcept;
void NearestRowAvx2(const TransformedRow& row) noexcept;
#endif
#if defined(ORBEL_GDIPLUS_AVX512)
void BilinearRowAvx512(const TransformedRow& row) noexcept;
void NearestRowAvx512(const TransformedRow& row) noexcept;
#endif

// The part of a run from its pixel `from` on (from < nCount), for a narrower kernel to
// finish.
TransformedRow RunFrom(const TransformedRow& row, std::size_t from) noexcept;

// Whether the optimised kernels can address a run in 32-bit lanes: a window of at most
// 32767 x 32767 pixels and rows at most 32767 pixels apart. They hand other runs to the
// plain kernels.
constexpr bool FitsNarrowLanes(const TransformedRow& row) noexcept
{
    return row.nWindowWidth <= 32767 && row.nWindowHeight <= 32767 && row.nWindowPitch <= 32767;
}

} // namespace OrbelGdiplus
