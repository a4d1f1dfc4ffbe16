// Chroma-key alpha of one row of BGRA pixels (blue, green, red, alpha bytes).
//
// Distance. Every colour is placed in a full-range chroma plane from BT.601 luma weights,
// in integers: Cb = (128 B - 85 G - 43 R) >> 4 and Cr = (128 R - 107 G - 21 B) >> 4, so
// each axis spans -2040 ... 2040 (sixteenths of a chroma level, a level being 1/255 of
// the range from -127.5 to 127.5). The weights of each axis sum to 0: adding the same
// amount to all three channels (a brighter or darker screen of the same hue) moves no
// colour in the plane. The squared distance D of a pixel to the key colour is
// dCb^2 + dCr^2 in those units, so a distance of d levels is D = 256 d^2; the greatest
// distance between two colours is about 272 levels.
//
// Alpha. With T the threshold held to 0 ... 255 and B = kChromaKeyBand levels:
//   D <= 256 T^2              -> 0 (keyed; a threshold of 255 keys every pixel)
//   D >= 256 (T + B)^2        -> 255
//   in between                -> a smoothstep 3s^2 - 2s^3 of the position s of D in the
//                                band, evaluated on at most kChromaKeyBandSteps steps
// so alpha never falls as the distance grows. With composeAlpha the result is the smaller
// of that and the pixel's own alpha. Blue, green and red are copied unchanged.
//
// A kernel keys min(source.size(), destination.size()) / 4 pixels; the spans may be the
// same bytes but must not overlap otherwise. Every kernel gives the reference's bytes.
#pragma once

#include <orbel/Platform.h>

#include <array>
#include <cstdint>
#include <span>

// Width of the soft band, in chroma levels.
inline constexpr int32_t kChromaKeyBand = 32;
// Most table entries of the band.
inline constexpr int32_t kChromaKeyBandSteps = 4096;

// The key prepared for the kernels; made by MakeChromaKey, read only by the kernels.
struct ChromaKey {
    int32_t m_nKeyCb = 0;
    int32_t m_nKeyCr = 0;
    // D at or below this gives 0; D at or above m_nOpaqueFrom gives 255.
    int32_t m_nKeyedUpTo = 0;
    int32_t m_nOpaqueFrom = 1;
    // Band entry of D: (D - m_nKeyedUpTo - 1) >> m_nBandShift.
    int32_t m_nBandShift = 0;
    bool m_bComposeAlpha = false;
    // Three spare bytes after the entries, so that a kernel may read any entry as the
    // low byte of four.
    std::array<BYTE, kChromaKeyBandSteps + 3> m_oBand{};
};

// color is 0x00BBGGRR (its top byte is ignored); threshold is any integer, held to 0 ... 255.
ChromaKey MakeChromaKey(int32_t color, int32_t threshold, bool composeAlpha) noexcept;

using ChromaKeyRowFunction = void (*)(const ChromaKey& key, std::span<const BYTE> source,
                                      std::span<BYTE> destination) noexcept;

// The definition above, one pixel at a time.
void ChromaKeyRowReference(const ChromaKey& key, std::span<const BYTE> source, std::span<BYTE> destination) noexcept;

// The fastest kernel this build has, chosen once.
ChromaKeyRowFunction SelectChromaKeyRow() noexcept;

struct ChromaKeyRowKernel {
    const char* m_sName;
    ChromaKeyRowFunction m_pKey;
};
// Every kernel this build has, the reference first: what the tests compare.
std::span<const ChromaKeyRowKernel> ChromaKeyRowKernels() noexcept;
