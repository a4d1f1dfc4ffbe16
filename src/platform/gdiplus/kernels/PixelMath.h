// The arithmetic every drawing kernel shares, one pixel at a time. Pixels are 32-bit
// values with alpha in the top byte and blue in the bottom one (bytes B, G, R, A in
// memory). The optimised kernels compute exactly these values, lane by lane.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace OrbelGdiplus {

// Pixels of caller memory are read and written through these: rows of a caller's
// buffer need not be aligned.
inline std::uint32_t LoadPixel(const unsigned char* p) noexcept
{
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
inline void StorePixel(unsigned char* p, std::uint32_t value) noexcept { std::memcpy(p, &value, sizeof value); }

// x / 255 rounded to nearest, for 0 <= x <= 65535.
constexpr std::uint32_t Div255(std::uint32_t x) noexcept
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Each colour byte multiplied by alpha / 255, rounded; alpha unchanged.
constexpr std::uint32_t Premultiply(std::uint32_t argb) noexcept
{
    const std::uint32_t a = argb >> 24;
    const std::uint32_t b = Div255((argb & 0xFF) * a);
    const std::uint32_t g = Div255(((argb >> 8) & 0xFF) * a);
    const std::uint32_t r = Div255(((argb >> 16) & 0xFF) * a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// 65280 / a rounded (0 for a = 0): a premultiplied colour c <= a is brought back to
// (c x factor + 128) >> 8, within one level of c x 255 / a, exactly c for a = 255, and
// always inside 16 bits.
constexpr std::array<std::uint16_t, 256> MakeUnpremultiplyFactors() noexcept
{
    std::array<std::uint16_t, 256> factors{};
    for (std::uint32_t a = 1; a < 256; ++a)
        factors[a] = static_cast<std::uint16_t>((65280 + a / 2) / a);
    return factors;
}
inline constexpr std::array<std::uint16_t, 256> kUnpremultiplyFactors = MakeUnpremultiplyFactors();

// A premultiplied sample over a non-premultiplied target pixel (source-over), the result
// non-premultiplied. A sample of alpha 0 leaves the target exactly as it was; one of
// alpha 255 replaces it by its own colour.
constexpr std::uint32_t BlendOver(std::uint32_t sample, std::uint32_t target) noexcept
{
    const std::uint32_t sa = sample >> 24;
    if (sa == 0)
        return target;
    const std::uint32_t kept = Div255((target >> 24) * (255 - sa)); // the target's share of alpha
    const std::uint32_t outA = sa + kept;
    const std::uint32_t factor = kUnpremultiplyFactors[outA];
    std::uint32_t result = outA << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = ((sample >> shift) & 0xFF) + Div255(((target >> shift) & 0xFF) * kept);
        result |= ((c * factor + 128) >> 8) << shift;
    }
    return result;
}

// A non-premultiplied source pixel over a target pixel, for drawing without resampling:
// the source itself where it is opaque or the target transparent, the target where the
// source is transparent, otherwise BlendOver of the premultiplied source.
constexpr std::uint32_t CopyOver(std::uint32_t source, std::uint32_t target) noexcept
{
    const std::uint32_t sa = source >> 24;
    if (sa == 0)
        return target;
    if (sa == 255 || (target >> 24) == 0)
        return source;
    return BlendOver(Premultiply(source), target);
}

} // namespace OrbelGdiplus
