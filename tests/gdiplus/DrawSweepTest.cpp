// The checksum sweep of the transformed draw: seeded random cases (sizes, strides with
// padding, maps from whole-pixel copies to turned, mirrored and sheared ones, alphas,
// both samplings), each drawn with every kernel set this processor runs and compared
// byte for byte with the plain set, guard bytes included; the CRC of each case's target
// buffer is folded into one committed constant.
//
// ORBEL_SWEEP_CASES=n runs n cases (100,000 by default; scripts/fuzz --sweeps runs a
// million); ORBEL_SWEEP_CASE=k replays case k alone and prints it.
#include "KernelTestSupport.h"
#include "TransformedDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace OrbelGdiplus;
using GdiplusKernelTest::CRandom;
using GdiplusKernelTest::Crc32;

constexpr std::uint32_t kDefaultCases = 100000;
// The folded CRCs of the first 100,000 and the first 1,000,000 cases.
constexpr std::uint32_t kFolded100k = 0x0ED3D6E7u;
constexpr std::uint32_t kFolded1M = 0x84667B9Fu;
constexpr unsigned char kGuardByte = 0xA5;
constexpr std::size_t kGuardBytes = 64;

std::uint32_t EnvNumber(const char* name, std::uint32_t otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

// A plane of w x h pixels whose rows lie nStride bytes apart (padding after each row),
// inside guard bytes.
struct CPaddedPlane {
    CPaddedPlane(std::int32_t w, std::int32_t h, std::ptrdiff_t stride, CRandom& random)
        : nWidth(w), nHeight(h), nStride(stride), oBytes(2 * kGuardBytes + stride * h, kGuardByte)
    {
        for (std::int32_t y = 0; y < h; ++y) {
            const std::vector<std::uint32_t> row = random.Pixels(static_cast<std::size_t>(w));
            std::memcpy(Rows() + y * stride, row.data(), 4 * row.size());
        }
    }
    unsigned char* Rows() { return oBytes.data() + kGuardBytes; }
    PixelPlane Plane() { return {Rows(), nWidth, nHeight, nStride}; }

    std::int32_t nWidth;
    std::int32_t nHeight;
    std::ptrdiff_t nStride;
    std::vector<unsigned char> oBytes;
};

struct SweepCase {
    std::int32_t nSourceWidth, nSourceHeight, nTargetWidth, nTargetHeight;
    std::int32_t nSourcePad, nTargetPad; // pixels of padding per row
    int nMapKind;
    CAffineMatrix oMap;
    Sampling eSampling;
};

const char* const kMapKinds[] = {"whole-pixel copy", "fractional shift", "turned and scaled", "mirrored",
                                 "sheared", "quarter turn"};

// Every draw from the generator is its own statement, so that the case is the same
// whatever order a compiler evaluates arguments in.
SweepCase RandomCase(CRandom& random)
{
    SweepCase c{};
    c.nSourceWidth = 1 + static_cast<std::int32_t>(random.Below(24));
    c.nSourceHeight = 1 + static_cast<std::int32_t>(random.Below(20));
    c.nTargetWidth = 1 + static_cast<std::int32_t>(random.Below(32));
    c.nTargetHeight = 1 + static_cast<std::int32_t>(random.Below(24));
    c.nSourcePad = static_cast<std::int32_t>(random.Below(4));
    c.nTargetPad = static_cast<std::int32_t>(random.Below(4));
    c.eSampling = random.Below(3) == 0 ? Sampling::Nearest : Sampling::Bilinear;
    c.nMapKind = static_cast<int>(random.Below(static_cast<std::uint32_t>(std::size(kMapKinds))));
    const double dx = random.Real(-c.nSourceWidth, c.nTargetWidth), dy = random.Real(-c.nSourceHeight, c.nTargetHeight);
    CAffineMatrix map = CAffineMatrix::Translation(-c.nSourceWidth * 0.5, -c.nSourceHeight * 0.5);
    switch (c.nMapKind) {
    case 0:
        map = CAffineMatrix::Translation(std::floor(dx), std::floor(dy));
        break;
    case 1:
        map = CAffineMatrix::Translation(dx, dy);
        break;
    case 2: {
        const double sx = random.Real(0.25, 4), sy = random.Real(0.25, 4), degrees = random.Real(-360, 360);
        map.Compose(CAffineMatrix::Scaling(sx, sy), Gdiplus::MatrixOrderAppend);
        map.Compose(CAffineMatrix::Rotation(degrees), Gdiplus::MatrixOrderAppend);
        break;
    }
    case 3: {
        const double sx = -random.Real(0.5, 2), sy = random.Real(0.5, 2);
        map.Compose(CAffineMatrix::Scaling(sx, sy), Gdiplus::MatrixOrderAppend);
        break;
    }
    case 4: {
        const double shearX = random.Real(-1, 1), shearY = random.Real(-1, 1);
        map.Compose(CAffineMatrix(1, shearX, shearY, 1, 0, 0), Gdiplus::MatrixOrderAppend);
        break;
    }
    default:
        map.Compose(CAffineMatrix::Rotation(90.0 * random.Below(4)), Gdiplus::MatrixOrderAppend);
        break;
    }
    if (c.nMapKind >= 2)
        map.Compose(CAffineMatrix::Translation(dx + c.nSourceWidth * 0.5, dy + c.nSourceHeight * 0.5),
                    Gdiplus::MatrixOrderAppend);
    c.oMap = map;
    return c;
}

// Case k drawn with every kernel set: the plain set's target bytes, and whether every
// other set gave the same.
std::vector<unsigned char> DrawCase(std::uint32_t k, bool* pAgree, SweepCase* pCase)
{
    CRandom random(k);
    const SweepCase c = RandomCase(random);
    if (pCase)
        *pCase = c;
    CPaddedPlane source(c.nSourceWidth, c.nSourceHeight, 4 * std::ptrdiff_t{c.nSourceWidth + c.nSourcePad}, random);
    const CPaddedPlane target(c.nTargetWidth, c.nTargetHeight, 4 * std::ptrdiff_t{c.nTargetWidth + c.nTargetPad},
                              random);
    std::vector<unsigned char> plain;
    *pAgree = true;
    CDrawScratch scratch;
    for (const DrawKernels& kernels : SupportedDrawKernels()) {
        CPaddedPlane onto = target;
        DrawTransformed(source.Plane(), onto.Plane(), c.oMap, c.eSampling, scratch, kernels);
        if (plain.empty())
            plain = onto.oBytes;
        else if (onto.oBytes != plain)
            *pAgree = false;
    }
    return plain;
}

TEST(DrawSweep, EveryKernelSetGivesThePlainBytesAndTheFoldedChecksumHolds)
{
    const std::uint32_t replay = EnvNumber("ORBEL_SWEEP_CASE", 0);
    if (replay != 0) {
        bool agree = false;
        SweepCase c{};
        const std::vector<unsigned char> bytes = DrawCase(replay, &agree, &c);
        std::printf("case %u: source %d x %d (+%d), target %d x %d (+%d), %s, %s, map %g %g %g %g %g %g, crc %08x\n",
                    replay, c.nSourceWidth, c.nSourceHeight, c.nSourcePad, c.nTargetWidth, c.nTargetHeight,
                    c.nTargetPad, kMapKinds[c.nMapKind], c.eSampling == Sampling::Nearest ? "nearest" : "bilinear",
                    c.oMap.M11(), c.oMap.M12(), c.oMap.M21(), c.oMap.M22(), c.oMap.Dx(), c.oMap.Dy(),
                    Crc32(bytes.data(), bytes.size()));
        EXPECT_TRUE(agree) << "case " << replay;
        return;
    }
    const std::uint32_t cases = EnvNumber("ORBEL_SWEEP_CASES", kDefaultCases);
    std::uint32_t folded = 0;
    for (std::uint32_t k = 1; k <= cases; ++k) {
        bool agree = false;
        const std::vector<unsigned char> bytes = DrawCase(k, &agree, nullptr);
        ASSERT_TRUE(agree) << "case " << k << " (replay: ORBEL_SWEEP_CASE=" << k << ")";
        const std::uint32_t crc = Crc32(bytes.data(), bytes.size());
        folded = Crc32(&crc, sizeof crc, folded);
    }
    std::printf("%u cases, folded %08x\n", cases, folded);
    if (cases == kDefaultCases) {
        EXPECT_EQ(folded, kFolded100k) << std::hex << folded;
    } else if (cases == 1000000) {
        EXPECT_EQ(folded, kFolded1M) << std::hex << folded;
    }
}

} // namespace
