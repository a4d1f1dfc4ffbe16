// Masks that limit what the compositor writes back into pictures: a byte per pixel, non-zero
// where the pixel may change. The mask kernels have plain references and optimised forms
// that give their bytes (MaskRowKernels); the functions below run the fastest.
#pragma once

#include "CpuFeatures.h"

#include <orbel/Platform.h>

#include <cstddef>
#include <span>

// mask[i] = 1 where pixel i of the BGRA row is not fully transparent, else 0.
void AlphaMaskRow(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept;

// pairs[j] = 1 where any of pixels 2j and 2j + 1 (those below width) of either mask row is
// set: the chroma samples a 4:2:0 or 4:2:2 picture shares between them. (width + 1) / 2
// written.
void PairMaskRow(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept;

// Copies sample i (bytesPerSample bytes) of source to target where mask[i] is set.
void CopyMaskedRow(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count,
                   std::size_t bytesPerSample) noexcept;

// The pixels [first, end) of the BGRA row from its first to its last pixel that is not
// fully transparent; first == end when every pixel is. Reads only the transparent pixels
// at either end and the few that bound the span.
void VisibleSpan(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept;

using AlphaMaskRowFunction = void (*)(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept;
using PairMaskRowFunction = void (*)(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept;
using VisibleSpanFunction = void (*)(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept;

// The plain definitions, one pixel at a time.
void AlphaMaskRowReference(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept;
void PairMaskRowReference(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept;
void VisibleSpanReference(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept;

struct MaskRowKernel {
    const char* m_sName;
    CpuLevel m_eLevel;
    AlphaMaskRowFunction m_pAlphaMask;
    PairMaskRowFunction m_pPairMask;
    VisibleSpanFunction m_pVisibleSpan;
};
// Every kernel this build has and this processor runs, the reference first and the
// fastest last; Select gives the last, chosen once.
std::span<const MaskRowKernel> MaskRowKernels() noexcept;
const MaskRowKernel& SelectMaskRow() noexcept;
