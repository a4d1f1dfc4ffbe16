// Row kernels over non-premultiplied pixels in caller memory (rows need not be aligned):
// the fill of a clear, the source-over copy of a drawing without resampling, and the
// premultiplication that prepares a source window for the transformed draw.
#pragma once

#include "kernels/KernelTargets.h"

#include <cstddef>
#include <cstdint>

namespace OrbelGdiplus {

// target[i] = CopyOver(source[i], target[i]) for count pixels; source and target do not
// overlap.
using CopyOverRowKernel = void (*)(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
// target[i] = CopyOver(source[i], 0) for count pixels, without reading the target: the
// copy-over onto a transparent black target.
using CopyOntoClearRowKernel = void (*)(const unsigned char* source, unsigned char* target,
                                        std::size_t count) noexcept;
// window[i] = Premultiply(source[i]) for count pixels.
using PremultiplyRowKernel = void (*)(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept;

// count pixels of colour, as they are (a clear does not blend).
void FillRow(unsigned char* target, std::uint32_t colour, std::size_t count) noexcept;

void CopyOverRowPlain(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
void CopyOntoClearRowPlain(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
void PremultiplyRowPlain(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept;

#if defined(ORBEL_GDIPLUS_SSE2)
void CopyOverRowSse2(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
void CopyOntoClearRowSse2(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
void PremultiplyRowSse2(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept;
#endif
#if defined(ORBEL_GDIPLUS_AVX2)
void CopyOverRowAvx2(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
void PremultiplyRowAvx2(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept;
#endif
#if defined(ORBEL_GDIPLUS_AVX512)
void CopyOverRowAvx512(const unsigned char* source, unsigned char* target, std::size_t count) noexcept;
void PremultiplyRowAvx512(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept;
#endif

} // namespace OrbelGdiplus
