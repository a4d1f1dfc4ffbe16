// Weights of a smoothstep along a row: the soft edges whose share of the second picture
// is the smoothstep of a linear ramp.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

// For pixel i: v = first + slope i (the argument in 2^24ths; the caller keeps every v of
// the row within 32 bits), s = clamp(v >> 14, 0, 1023) (1024ths), t = s << 6,
// t2 = (t t) >> 16, t3 = (t2 t) >> 16 and
//
//   weights[i] = (3 t2 - 2 t3) >> 8, as (t2 >> 8) + (((t2 & 255) + 2 (t2 - t3)) >> 8)
//
// which is 256 (3 s^2 - 2 s^3) within 1 and never falls as s rises: 0 at s = 0, 128 at
// 512, 256 at 1023.
using SmoothRampRowFunction = void (*)(int32_t first, int32_t slope, std::span<uint16_t> weights) noexcept;
void SmoothRampRowReference(int32_t first, int32_t slope, std::span<uint16_t> weights) noexcept;
#if defined(__SSE2__)
// The same weights, eight at a time.
void SmoothRampRowSse2(int32_t first, int32_t slope, std::span<uint16_t> weights) noexcept;
#endif

struct SmoothRampKernel {
    const char* m_sName;
    SmoothRampRowFunction m_pRamp;
};
// Every form this build has, the reference first: what the tests compare.
std::span<const SmoothRampKernel> SmoothRampKernels() noexcept;
// The fastest form.
const SmoothRampKernel& SelectSmoothRamp() noexcept;
