// Helpers of the Linux-only kernel tests: a seeded generator whose values are the same
// on every run, premultiplied pictures of chosen alpha mixes, and a CRC-32 that folds
// results into one checksum.
#pragma once

#include "kernels/DrawKernels.h"
#include "kernels/PixelMath.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace GdiplusKernelTest {

class CRandom {
public:
    explicit CRandom(std::uint32_t seed)
        : m_oEngine(seed)
    {
    }
    std::uint32_t Next() { return static_cast<std::uint32_t>(m_oEngine()); }
    // 0 .. bound - 1.
    std::uint32_t Below(std::uint32_t bound)
    {
        return static_cast<std::uint32_t>((std::uint64_t{Next()} * bound) >> 32);
    }
    double Real(double lo, double hi) { return lo + (hi - lo) * (Next() / 4294967296.0); }

    // A non-premultiplied pixel: a quarter each transparent, opaque, and of a random
    // alpha; the rest of alpha 1 to 254 near the ends, where rounding is tightest.
    std::uint32_t Pixel()
    {
        const std::uint32_t colour = Next() & 0xFFFFFF;
        switch (Below(5)) {
        case 0:
            return colour;
        case 1:
            return 0xFF000000u | colour;
        case 2:
            return (Next() & 0xFF000000u) | colour;
        case 3:
            return ((1 + Below(8)) << 24) | colour;
        default:
            return ((247 + Below(8)) << 24) | colour;
        }
    }
    std::vector<std::uint32_t> Pixels(std::size_t n)
    {
        std::vector<std::uint32_t> pixels(n);
        for (auto& p : pixels)
            p = Pixel();
        return pixels;
    }
    std::vector<std::uint32_t> PremultipliedPixels(std::size_t n)
    {
        std::vector<std::uint32_t> pixels = Pixels(n);
        for (auto& p : pixels)
            p = OrbelGdiplus::Premultiply(p);
        return pixels;
    }

private:
    std::mt19937 m_oEngine;
};

inline std::uint32_t Crc32(const void* data, std::size_t n, std::uint32_t crc = 0)
{
    const auto* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace GdiplusKernelTest

namespace OrbelGdiplus {

// Kernel sets print as their names when they are test parameters.
inline void PrintTo(const DrawKernels& kernels, std::ostream* os)
{
    *os << kernels.sName;
}

} // namespace OrbelGdiplus
