// Helpers of the pixel kernel tests: seeded random bytes, guarded rows and a CRC-32 to fold
// results into one checksum.
#pragma once

#include <orbel/Platform.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Widths that straddle every vector step of the kernels, down to 1 and up to 4096 and past.
inline constexpr std::size_t kRowWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 34,
                                             47, 63, 64, 65, 100, 255, 1023, 4096, 4099};

// A seeded generator whose bytes are the same on every platform (the distributions of the
// standard library are not).
class TestRandom {
public:
    explicit TestRandom(std::uint32_t seed) : m_oEngine(seed) {}
    BYTE Byte() { return static_cast<BYTE>(m_oEngine() >> 24); }
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>((std::uint64_t(m_oEngine()) * bound) >> 32); }
    void Fill(BYTE* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = Byte();
    }
    std::vector<BYTE> Bytes(std::size_t n)
    {
        std::vector<BYTE> bytes(n);
        Fill(bytes.data(), n);
        return bytes;
    }

private:
    std::mt19937 m_oEngine;
};

// A row of n bytes with guard bytes on both sides, at a chosen misalignment.
class GuardedRow {
public:
    static constexpr std::size_t kGuard = 32;
    GuardedRow(std::size_t n, std::size_t shift, BYTE fill) : m_oBytes(n + 2 * kGuard + shift, fill), m_nShift(shift) {}
    BYTE* Data() { return m_oBytes.data() + kGuard + m_nShift; }
    const std::vector<BYTE>& All() const { return m_oBytes; }

private:
    std::vector<BYTE> m_oBytes;
    std::size_t m_nShift;
};

inline std::uint32_t Crc32(const BYTE* p, std::size_t n, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
