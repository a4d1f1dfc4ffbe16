// A BGRA row moved toward its grey: each pixel's colours mixed with their mean by one
// weight, alpha kept. The fades through grey.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

// grey = (B + G + R + 1) / 3 per pixel; each colour becomes (c (256 - w) + grey w + 128) >> 8
// with w = weight held to 0 ... 256 (0 keeps the row, 256 gives the grey), alpha is
// kept. min(source.size(), out.size()) / 4 whole pixels; out may be source's bytes
// exactly, otherwise it overlaps them nowhere.
using DesaturateRowFunction = void (*)(std::span<const BYTE> source, int32_t weight, std::span<BYTE> out) noexcept;
void DesaturateRowReference(std::span<const BYTE> source, int32_t weight, std::span<BYTE> out) noexcept;
#if defined(__SSE2__)
// The same bytes, four pixels at a time.
void DesaturateRowSse2(std::span<const BYTE> source, int32_t weight, std::span<BYTE> out) noexcept;
#endif

struct DesaturateKernel {
    const char* m_sName;
    DesaturateRowFunction m_pDesaturate;
};
// Every form this build has, the reference first: what the tests compare.
std::span<const DesaturateKernel> DesaturateKernels() noexcept;
// The fastest form.
const DesaturateKernel& SelectDesaturate() noexcept;
