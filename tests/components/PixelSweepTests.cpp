// The checksum sweep of the media pixel kernels (blend, chroma key, YUV decode and
// encode): seeded random cases (widths, misalignments, alphas, keys, matrices), each
// kernel of every family against its reference byte for byte, guard bytes included; the
// CRC of each case's reference output folded into one committed constant, the same on
// every platform.
//
// ORBEL_SWEEP_CASES=n runs n cases (100,000 by default; scripts/fuzz --sweeps runs a
// million); ORBEL_SWEEP_CASE=k replays
// case k alone and prints it.
#include "pixels/BlendRow.h"
#include "pixels/ChromaKeyRow.h"
#include "pixels/YuvDecodeRow.h"
#include "pixels/YuvEncodeRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kDefaultCases = 100000;
// The folded CRCs of the first 100,000 and the first 1,000,000 cases.
constexpr std::uint32_t kFolded100k = 0xA3E7C17Du;
// Both constants depend on the reference kernels' output, on the order of the random draws in
// RunCase and on the guard layout; changing any of these changes them.
constexpr std::uint32_t kFolded1M = 0xF29EC4D8u;
constexpr std::size_t kGuard = 32;
constexpr BYTE kGuardByte = 0xC3;

// An unset or empty variable gives the default. Text that does not start with a number reads as 0.
std::uint32_t EnvNumber(const char* name, std::uint32_t otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

// mt19937 with a bounded draw of our own: the same numbers on every platform.
class CSweepRandom {
public:
    explicit CSweepRandom(std::uint32_t seed) : m_oEngine(seed) {}
    std::uint32_t Below(std::uint32_t bound)
    {
        // Scales a 32-bit draw down to 0 .. bound - 1 by taking the high half of the product: a
        // draw of 0x80000000 with bound 4 gives 2. The standard distributions are avoided because
        // their results differ between library implementations.
        return static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(m_oEngine())} * bound) >> 32);
    }
    // Bytes of which a quarter are 0 and a quarter 255, where rounding is tightest.
    BYTE Byte()
    {
        // Both draws are made whatever the pick, so each byte uses exactly two numbers of the
        // sequence.
        const std::uint32_t pick = Below(4);
        const auto value = static_cast<BYTE>(m_oEngine());
        return pick == 0 ? 0 : pick == 1 ? 255 : value;
    }
    std::vector<BYTE> Bytes(std::size_t n)
    {
        std::vector<BYTE> bytes(n);
        for (BYTE& b : bytes)
            b = Byte();
        return bytes;
    }

private:
    std::mt19937 m_oEngine;
};

// n bytes at a misalignment inside guard bytes.
class CGuarded {
public:
    // With n = 40 and shift = 3 the vector has 107 bytes: 35 before the data, 40 of data and 32
    // after. The fill must not be longer than n, or it would run into the rear guard.
    CGuarded(std::size_t n, std::size_t shift, const std::vector<BYTE>& fill = {})
        : m_oBytes(2 * kGuard + shift + n, kGuardByte), m_nShift(shift)
    {
        std::copy(fill.begin(), fill.end(), Data());
    }
    BYTE* Data() { return m_oBytes.data() + kGuard + m_nShift; }
    // Returns the guards too, so comparing two of these also catches a write outside the data.
    const std::vector<BYTE>& Bytes() const { return m_oBytes; }

private:
    std::vector<BYTE> m_oBytes;
    std::size_t m_nShift;
};

std::uint32_t Crc32(const std::vector<BYTE>& bytes, std::uint32_t crc = 0)
{
    // Inverting on entry undoes the inversion on return, so passing an earlier result as crc
    // continues that checksum as if the bytes had been joined.
    crc = ~crc;
    for (BYTE b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Indexed by CaseResult::nFamily, so the order must follow the switch in RunCase.
const char* const kFamilies[] = {"blend", "chroma key", "YUV decode", "YUV encode"};

struct CaseResult {
    int nFamily = 0;
    std::size_t nWidth = 0;
    std::vector<BYTE> oReference; // the reference's output with its guards
    const char* sDisagreeing = nullptr;
};

// Everything in a case comes from a generator seeded with k, which is why a case can be replayed
// alone. Inserting or reordering a draw changes what the cases test.
CaseResult RunCase(std::uint32_t k)
{
    CSweepRandom random(k);
    CaseResult result;
    result.nFamily = static_cast<int>(random.Below(4));
    // Widths run from 1 to 70, but for one case in eight from 1 to 700, to reach long rows without
    // slowing the sweep much.
    const std::size_t width = 1 + random.Below(random.Below(8) == 0 ? 700 : 70);
    const std::size_t shiftIn = random.Below(4), shiftOut = random.Below(4);
    result.nWidth = width;
    // The first kernel of a family sets the reference; of the others, only the first to differ is
    // named.
    const auto compare = [&](const char* name, const std::vector<BYTE>& output, bool first) {
        if (first)
            result.oReference = output;
        else if (output != result.oReference && !result.sDisagreeing)
            result.sDisagreeing = name;
    };
    switch (result.nFamily) {
    case 0: {
        const std::vector<BYTE> overlay = random.Bytes(4 * width), destination = random.Bytes(4 * width);
        bool first = true;
        for (const BlendRowKernel& kernel : BlendRowKernels()) {
            // Blending writes over its destination, so each kernel gets a fresh copy of both rows.
            CGuarded from(4 * width, shiftIn, overlay), onto(4 * width, shiftOut, destination);
            kernel.m_pBlend({onto.Data(), 4 * width}, {from.Data(), 4 * width});
            compare(kernel.m_sName, onto.Bytes(), first);
            first = false;
        }
        break;
    }
    case 1: {
        const std::int32_t color = static_cast<std::int32_t>(random.Below(0x1000000));
        // Gives -20 to 279, so negative thresholds and ones above 255 are covered too.
        const std::int32_t threshold = static_cast<std::int32_t>(random.Below(300)) - 20;
        const bool composeAlpha = random.Below(2) == 1;
        const ChromaKey key = MakeChromaKey(color, threshold, composeAlpha);
        std::vector<BYTE> source = random.Bytes(4 * width);
        // Some pixels near the key colour, in and around the band.
        for (std::size_t i = 0; i < width; ++i)
            if (random.Below(3) == 0) {
                // Each channel moves by -30 to +29 and wraps in a byte: 10 - 30 becomes 236. Byte
                // 0 follows bits 16 to 23 of the colour and byte 2 the lowest eight; alpha keeps
                // its random value.
                source[4 * i] = static_cast<BYTE>(((color >> 16) & 0xFF) + random.Below(60) - 30);
                source[4 * i + 1] = static_cast<BYTE>(((color >> 8) & 0xFF) + random.Below(60) - 30);
                source[4 * i + 2] = static_cast<BYTE>((color & 0xFF) + random.Below(60) - 30);
            }
        bool first = true;
        for (const ChromaKeyRowKernel& kernel : ChromaKeyRowKernels()) {
            // The target starts out filled with guard bytes, so a pixel left unwritten has a fixed
            // value and shows up as a difference.
            CGuarded from(4 * width, shiftIn, source), onto(4 * width, shiftOut);
            kernel.m_pKey(key, {from.Data(), 4 * width}, {onto.Data(), 4 * width});
            compare(kernel.m_sName, onto.Bytes(), first);
            first = false;
        }
        break;
    }
    case 2: {
        const YuvMatrix& matrix = random.Below(2) ? kBt709 : kBt601;
        // Up to two samples more than the width needs: a width of 5 gives 3, 4 or 5. Kernels are
        // told this length and must agree whether or not there is room to read further.
        const std::size_t chroma = (width + 1) / 2 + random.Below(3);
        const std::vector<BYTE> y = random.Bytes(width), u0 = random.Bytes(chroma), u1 = random.Bytes(chroma),
                                v0 = random.Bytes(chroma), v1 = random.Bytes(chroma);
        bool first = true;
        for (const YuvDecodeRowKernel& kernel : YuvDecodeRowKernels()) {
            CGuarded onto(4 * width, shiftOut);
            kernel.m_pDecode(y.data(), u0.data(), u1.data(), v0.data(), v1.data(), chroma, onto.Data(), width, matrix);
            compare(kernel.m_sName, onto.Bytes(), first);
            first = false;
        }
        break;
    }
    default: {
        const YuvMatrix& matrix = random.Below(2) ? kBt709 : kBt601;
        const bool leftContext = random.Below(2) == 1;
        // With left context the rows' pixel -1 is read: it lies in the rows' own vectors.
        const std::vector<BYTE> row0 = random.Bytes(4 * width + 4), row1 = random.Bytes(4 * width + 4);
        bool first = true;
        for (const YuvEncodeRowKernel& kernel : YuvEncodeRowKernels()) {
            CGuarded luma(width, shiftOut), u((width + 1) / 2, shiftIn), v((width + 1) / 2, shiftIn);
            // Skipping four bytes makes the second pixel of each vector pixel 0, which leaves the
            // first one readable as pixel -1.
            kernel.m_pLuma(row0.data() + 4, luma.Data(), width, matrix);
            kernel.m_pChroma(row0.data() + 4, row1.data() + 4, leftContext, u.Data(), v.Data(), width, matrix);
            // The three planes are joined with their guards, so a single comparison and a single
            // checksum cover them all.
            std::vector<BYTE> output = luma.Bytes();
            output.insert(output.end(), u.Bytes().begin(), u.Bytes().end());
            output.insert(output.end(), v.Bytes().begin(), v.Bytes().end());
            compare(kernel.m_sName, output, first);
            first = false;
        }
        break;
    }
    }
    return result;
}

TEST(PixelSweep, EveryKernelGivesItsReferenceBytesAndTheFoldedChecksumHolds)
{
    // Case numbers start at 1, so 0 can mean that no replay was asked for.
    if (const std::uint32_t replay = EnvNumber("ORBEL_SWEEP_CASE", 0)) {
        const CaseResult result = RunCase(replay);
        std::printf("case %u: %s, width %lu, crc %08x, %s\n", replay, kFamilies[result.nFamily],
                    static_cast<unsigned long>(result.nWidth),
                    Crc32(result.oReference), result.sDisagreeing ? result.sDisagreeing : "every kernel agrees");
        EXPECT_EQ(result.sDisagreeing, nullptr);
        return;
    }
    const std::uint32_t cases = EnvNumber("ORBEL_SWEEP_CASES", kDefaultCases);
    std::uint32_t folded = 0;
    for (std::uint32_t k = 1; k <= cases; ++k) {
        const CaseResult result = RunCase(k);
        // Stops at the first disagreement, before the checksum is judged.
        ASSERT_EQ(result.sDisagreeing, nullptr)
            << "case " << k << ": " << kFamilies[result.nFamily] << " (replay: ORBEL_SWEEP_CASE=" << k << ")";
        const std::uint32_t crc = Crc32(result.oReference);
        // The running value is the starting checksum for the next four bytes, so the result
        // depends on the order of the cases as well as on their output.
        folded = Crc32(std::vector<BYTE>(reinterpret_cast<const BYTE*>(&crc), reinterpret_cast<const BYTE*>(&crc) + 4),
                       folded);
    }
    std::printf("%u cases, folded %08x\n", cases, folded);
    // Only these two counts have a committed constant; with any other, the sweep checks just that
    // the kernels agree.
    if (cases == kDefaultCases) {
        EXPECT_EQ(folded, kFolded100k) << std::hex << folded;
    } else if (cases == 1000000) {
        EXPECT_EQ(folded, kFolded1M) << std::hex << folded;
    }
}

} // namespace
