// The same scenes rendered here and on the other platform agree within filtering
// tolerance. A run with ORBEL_RENDER_DIR set writes its renders there; a run with
// ORBEL_REFERENCE_RENDERS set compares its own renders with the ones found there
// (scripts/test renders under Wine first, then compares natively).
#include "DrawingFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Scene {
    const char* sName;
    const char* sDocument;
};

const Scene kScenes[] = {
    {"quarter-turn", "<o centerx='160' centery='120' AlphaTransparency='255'><Rotate Angle='90'/></o>"},
    {"thirty-subpixel", "<o centerx='150.25' centery='110.75' AlphaTransparency='255'><Rotate Angle='30'/></o>"},
    {"steep-half", "<o centerx='90.5' centery='140.5' AlphaTransparency='128'><Rotate Angle='-123.4'/></o>"},
    {"bgra-mode", "<bgra centerx='200.5' centery='60' AlphaTransparency='255'><Rotate Angle='45'/></bgra>"},
};

constexpr LONG kWidth = 320;
constexpr LONG kHeight = 240;

// A 64 x 40 overlay with a gradient, so that misplacement shows.
std::vector<BYTE> Gradient()
{
    std::vector<BYTE> pixels(64 * 40 * 4);
    for (LONG y = 0; y < 40; ++y)
        for (LONG x = 0; x < 64; ++x) {
            BYTE* p = &pixels[(y * 64 + x) * 4];
            p[0] = static_cast<BYTE>(x * 4);
            p[1] = static_cast<BYTE>(y * 6);
            p[2] = 200;
            p[3] = 255;
        }
    return pixels;
}

std::string PathIn(const char* dir, const Scene& scene)
{
    return std::string(dir) + "/" + scene.sName + ".bgra";
}

bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::vector<BYTE> ReadFile(const std::string& path)
{
    std::vector<BYTE> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        BYTE buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

// Centroid of the pixels that differ from the background, weighted by the difference.
void Centroid(const std::vector<BYTE>& pixels, double& x, double& y)
{
    double weight = 0;
    x = y = 0;
    for (LONG j = 0; j < kHeight; ++j)
        for (LONG i = 0; i < kWidth; ++i) {
            const double w = std::abs(pixels[(j * kWidth + i) * 4 + 2] - 20.0);
            weight += w;
            x += w * (i + 0.5);
            y += w * (j + 0.5);
        }
    if (weight > 0) {
        x /= weight;
        y /= weight;
    }
}

} // namespace

TEST_F(DrawingTest, ScenesAgreeAcrossPlatforms)
{
    const char* writeDir = std::getenv("ORBEL_RENDER_DIR");
    const char* referenceDir = std::getenv("ORBEL_REFERENCE_RENDERS");
    if (!writeDir && !referenceDir) {
        GTEST_SKIP() << "needs renders of the other platform (scripts/test provides them)";
    }
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.sName);
        ASSERT_EQ(Configure(scene.sDocument), S_OK);
        ComPtr<IVideoFrame> destination = MakeFrame(kWidth, kHeight, Fill(kWidth, kHeight, 10, 15, 20, 255));
        ComPtr<IVideoFrame> overlay = MakeFrame(64, 40, Gradient());
        ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
        const std::vector<BYTE> render = FramePixels(destination.Get());
        if (writeDir) {
            EXPECT_TRUE(WriteFile(PathIn(writeDir, scene), render)) << PathIn(writeDir, scene);
        }
        if (!referenceDir)
            continue;
        const std::vector<BYTE> reference = ReadFile(PathIn(referenceDir, scene));
        ASSERT_EQ(reference.size(), render.size()) << PathIn(referenceDir, scene);
        double difference = 0;
        for (size_t i = 0; i < render.size(); ++i)
            difference += std::abs(render[i] - reference[i]);
        // The platforms place pixel centres half a pixel apart (see RotationTest): turned
        // by an angle a, a picture lands up to 2 sin(a / 2) x 0.71 pixel apart (1.3 at
        // most), so the pictures agree in the mean and in where they are, not byte for byte.
        EXPECT_LT(difference / render.size(), 3.0);
        double rx, ry, ox, oy;
        Centroid(render, rx, ry);
        Centroid(reference, ox, oy);
        EXPECT_LT(std::hypot(rx - ox, ry - oy), 1.3) << rx << ", " << ry << " against " << ox << ", " << oy;
    }
}
