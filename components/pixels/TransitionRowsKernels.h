// Optimised transition row kernels, one set per instruction set; see TransitionRows.h.
#pragma once

#include "TransitionRows.h"

#if defined(__SSE2__)
void CopyRowSse2(std::span<const BYTE> source, std::span<BYTE> out) noexcept;
void MixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                std::span<BYTE> out) noexcept;
void MixRowUniformSse2(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight, std::span<BYTE> out) noexcept;
void SelectRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const BYTE> thresholds, int32_t level,
                   std::span<BYTE> out) noexcept;
#endif

inline BYTE MixByte(unsigned a, unsigned b, unsigned weight) noexcept
{
    return static_cast<BYTE>((a * (256 - weight) + b * weight + 128) >> 8);
}
