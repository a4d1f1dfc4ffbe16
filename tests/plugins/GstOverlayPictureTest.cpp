// The overlay pad's picture is lent to the overlay without a copy: it is read, never
// written, whatever the document's stages do with it, in either mode.
#include "PluginFixture.h"

#include <fstream>
#include <iterator>

namespace {

// Every stage that works on the picture: scaled, keyed, turned and blended at half alpha.
constexpr const char* kEveryStage = R"(<overlay centerx="80" centery="60" AlphaTransparency="128">
  <ChromokeySetting color="65280" threshold="40"/>
  <Scale Units="0 0.5 100 0.5"/>
  <Rotate Angle="30"/>
</overlay>)";

constexpr int kFrames = 10;

std::string ReadAll(const std::string& sPath)
{
    std::ifstream file(sPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A 64 x 48 BGRA picture with green, for the key to take out, and colours around it.
std::string Picture(int nFrames)
{
    const std::string source = "videotestsrc num-buffers=1 pattern=smpte ! "
                               "video/x-raw,format=BGRA,width=64,height=48,framerate=25/1";
    return nFrames == 1 ? source : source + " ! imagefreeze num-buffers=" + std::to_string(nFrames);
}

} // namespace

// imagefreeze hands out the one picture for every buffer; a tee shows it to the element
// and to a branch whose queue keeps every buffer until the stream ends, after the element
// has drawn with them: that branch's pictures are the source's, untouched.
TEST_F(PluginTest, TheOverlayPictureIsReadAndNeverWritten)
{
    WriteFile("stages.xml", kEveryStage);
    const ProcessResult single = Launch(Picture(1) + " ! filesink location=picture.raw");
    ASSERT_EQ(single.m_nExitCode, 0) << single.m_sErr;
    const std::string picture = ReadAll(m_sFolder + "/picture.raw");
    ASSERT_EQ(picture.size(), 64u * 48 * 4);
    std::string unchanged;
    for (int i = 0; i < kFrames; ++i)
        unchanged += picture;
    for (const char* mode : {"ordinary", "bgra"}) {
        SCOPED_TRACE(mode);
        const ProcessResult run =
            Launch(std::string("orbeloverlay name=o location=stages.xml mode=") + mode + ToRgbFile("drawn.rgb") +
                   Background("BGRA", kFrames) + Picture(kFrames) +
                   " ! tee name=t t. ! queue ! o.overlay t. ! queue min-threshold-buffers=" + std::to_string(kFrames) +
                   " ! filesink location=branch.raw");
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_TRUE(ReadAll(m_sFolder + "/branch.raw") == unchanged) << "the overlay's picture was written";
        const std::vector<std::vector<uint8_t>> drawn = ReadRgb("drawn.rgb", 320, 240);
        ASSERT_EQ(drawn.size(), static_cast<size_t>(kFrames));
        bool anyDrawn = false;
        for (uint8_t byte : drawn.back())
            anyDrawn = anyDrawn || byte > 40;
        EXPECT_TRUE(anyDrawn) << "nothing was drawn over the black background";
    }
}
