// A row mix of two pictures and one plain colour, each by its own uniform weight: the
// fades through black or white in one pass. BGRA pixels, all four channels alike.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

// The weights of a, b and the colour, in 256ths; the colour's is what a's and b's leave.
struct ColourMix {
    int32_t m_nFirst = 256;
    int32_t m_nSecond = 0;
    BYTE m_nColour[4] = {}; // blue, green, red, alpha
};

// Per byte (a m_nFirst + b m_nSecond + colour (256 - m_nFirst - m_nSecond) + 128) >> 8,
// with m_nFirst held to 0 ... 256 and m_nSecond to 0 ... 256 - m_nFirst;
// min(a.size(), b.size(), out.size()) / 4 whole pixels. out may be a's or b's bytes
// exactly, otherwise it overlaps neither.
using ColourMixRowFunction = void (*)(std::span<const BYTE> a, std::span<const BYTE> b, const ColourMix& mix,
                                      std::span<BYTE> out) noexcept;
void ColourMixRowReference(std::span<const BYTE> a, std::span<const BYTE> b, const ColourMix& mix,
                           std::span<BYTE> out) noexcept;
#if defined(__SSE2__)
// The same bytes, four pixels at a time.
void ColourMixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, const ColourMix& mix,
                      std::span<BYTE> out) noexcept;
#endif

struct ColourMixKernel {
    const char* m_sName;
    ColourMixRowFunction m_pMix;
};
// Every form this build has, the reference first: what the tests compare.
std::span<const ColourMixKernel> ColourMixKernels() noexcept;
// The fastest form.
const ColourMixKernel& SelectColourMix() noexcept;

// The weights as held: {first, second, colour}, summing to 256.
struct HeldColourWeights {
    uint32_t m_nFirst, m_nSecond, m_nColour;
};
inline HeldColourWeights HoldColourWeights(const ColourMix& mix) noexcept
{
    const int32_t first = mix.m_nFirst < 0 ? 0 : mix.m_nFirst > 256 ? 256 : mix.m_nFirst;
    const int32_t second = mix.m_nSecond < 0 ? 0 : mix.m_nSecond > 256 - first ? 256 - first : mix.m_nSecond;
    return {uint32_t(first), uint32_t(second), uint32_t(256 - first - second)};
}
