// The fade through grey in one pass: each output byte a weighted sum of the two pictures
// and their greys. BGRA pixels.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

// The weights (256ths) of the first picture, its grey, the second and its grey.
struct GreyFadeWeights {
    int32_t m_nFirst = 256;
    int32_t m_nFirstGrey = 0;
    int32_t m_nSecond = 0;
    int32_t m_nSecondGrey = 0;
};

// The weights as held: each of the first three to 0 ... what the earlier ones leave of
// 256, the last the rest, so that they sum to 256.
struct HeldGreyFadeWeights {
    uint32_t m_nFirst, m_nFirstGrey, m_nSecond, m_nSecondGrey;
};
HeldGreyFadeWeights HoldGreyFadeWeights(const GreyFadeWeights& weights) noexcept;

// With g = (B + G + R + 1) / 3 a pixel's grey, each colour byte is
//   (a w1 + ga w2 + b w3 + gb w4 + 128) >> 8
// and alpha (a (w1 + w2) + b (w3 + w4) + 128) >> 8, the weights held.
// min(a.size(), b.size(), out.size()) / 4 whole pixels; out may be a's or b's bytes
// exactly, otherwise it overlaps neither.
using GreyFadeRowFunction = void (*)(std::span<const BYTE> a, std::span<const BYTE> b,
                                     const GreyFadeWeights& weights, std::span<BYTE> out) noexcept;
void GreyFadeRowReference(std::span<const BYTE> a, std::span<const BYTE> b, const GreyFadeWeights& weights,
                          std::span<BYTE> out) noexcept;
#if defined(__SSE2__)
// The same bytes, four pixels at a time.
void GreyFadeRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, const GreyFadeWeights& weights,
                     std::span<BYTE> out) noexcept;
#endif

struct GreyFadeKernel {
    const char* m_sName;
    GreyFadeRowFunction m_pFade;
};
// Every form this build has, the reference first: what the tests compare.
std::span<const GreyFadeKernel> GreyFadeKernels() noexcept;
// The fastest form.
const GreyFadeKernel& SelectGreyFade() noexcept;
