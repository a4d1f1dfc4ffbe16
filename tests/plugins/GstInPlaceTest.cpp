// Drawing into the background's own buffer: the same bytes as drawing into a copy, in
// every background format, and never into a buffer another branch of the pipeline holds.
#include "PluginFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kMoveDocument = R"(<overlay StartTime="0" EndTime="2" AlphaTransparency="255">
  <Move Path="0 80 60 2 240 180"/>
</overlay>)";

constexpr const char* kInPlace = "drawing into the background buffers in place";
constexpr const char* kCopies = "drawing into copies of the background buffers";

// The element's debug messages on the standard error of the pipelines run meanwhile.
class InPlaceTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        setenv("GST_DEBUG", "orbeloverlay:5", 1);
        setenv("GST_DEBUG_NO_COLOR", "1", 1);
    }
    void TearDown() override
    {
        unsetenv("GST_DEBUG");
        unsetenv("GST_DEBUG_NO_COLOR");
        PluginTest::TearDown();
    }

    std::string ReadBytes(const std::string& sName) const
    {
        std::ifstream file(m_sFolder + "/" + sName, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

std::string Caps(const std::string& sFormat)
{
    return "video/x-raw,format=" + sFormat + ",width=320,height=240,framerate=25/1";
}

// A moving ball, so that each background picture differs from the others.
std::string Ball(const std::string& sFormat, int nFrames)
{
    return "videotestsrc pattern=ball num-buffers=" + std::to_string(nFrames) + " ! " + Caps(sFormat);
}

bool Says(const ProcessResult& run, const char* sText)
{
    return run.m_sErr.find(sText) != std::string::npos;
}

} // namespace

// A pad that repeats its last buffer after its end may show a background again, so it is
// never drawn into: that pipeline takes the copying path, the other one draws in place.
TEST_F(InPlaceTest, InPlaceGivesTheBytesOfTheCopyingPathInEachFormat)
{
    WriteFile("move.xml", kMoveDocument);
    for (const char* format : {"BGRA", "I420", "YV12", "YUY2", "UYVY", "BGR"}) {
        SCOPED_TRACE(format);
        const std::string tail = " ! " + Caps(format) + " ! filesink location=";
        const std::string inputs = " " + Ball(format, 10) + " ! o.background " + RedOverlay(10);
        const ProcessResult inPlace = Launch("orbeloverlay name=o location=move.xml" + tail + "inplace.raw" + inputs);
        ASSERT_EQ(inPlace.m_nExitCode, 0) << inPlace.m_sErr;
        EXPECT_TRUE(Says(inPlace, kInPlace));
        EXPECT_FALSE(Says(inPlace, kCopies));
        const ProcessResult copied = Launch("orbeloverlay name=o location=move.xml background::repeat-after-eos=true" +
                                            tail + "copied.raw" + inputs);
        ASSERT_EQ(copied.m_nExitCode, 0) << copied.m_sErr;
        EXPECT_TRUE(Says(copied, kCopies));
        EXPECT_FALSE(Says(copied, kInPlace));
        const ProcessResult plain = Launch(Ball(format, 10) + " ! filesink location=plain.raw");
        ASSERT_EQ(plain.m_nExitCode, 0) << plain.m_sErr;

        const std::string drawn = ReadBytes("inplace.raw");
        EXPECT_EQ(drawn.size(), ReadBytes("plain.raw").size());
        EXPECT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn == ReadBytes("copied.raw")) << "the two paths differ";
        EXPECT_FALSE(drawn == ReadBytes("plain.raw")) << "nothing was drawn";
    }
}

// The background goes through a tee; the other branch's queue holds every buffer until
// the stream ends, so the element sees each buffer shared: that branch's pictures are the
// source's, untouched, while the element's output has the bar on them.
TEST_F(InPlaceTest, ABufferSharedWithAnotherTeeBranchIsNeverWritten)
{
    WriteFile("move.xml", kMoveDocument);
    for (const char* format : {"BGRA", "I420"}) {
        SCOPED_TRACE(format);
        const ProcessResult teed = Launch(
            "orbeloverlay name=o location=move.xml ! " + Caps(format) + " ! filesink location=drawn.raw " +
            Ball(format, 25) + " ! tee name=t t. ! queue ! o.background t. ! queue min-threshold-buffers=25 ! " +
            "filesink location=branch.raw " + RedOverlay(25));
        ASSERT_EQ(teed.m_nExitCode, 0) << teed.m_sErr;
        EXPECT_TRUE(Says(teed, kCopies));
        const ProcessResult plain = Launch(Ball(format, 25) + " ! filesink location=plain.raw");
        ASSERT_EQ(plain.m_nExitCode, 0) << plain.m_sErr;
        const std::string source = ReadBytes("plain.raw");
        EXPECT_FALSE(source.empty());
        EXPECT_TRUE(ReadBytes("branch.raw") == source) << "the branch without the overlay was written";
        const std::string drawn = ReadBytes("drawn.raw");
        EXPECT_EQ(drawn.size(), source.size());
        EXPECT_FALSE(drawn == source) << "nothing was drawn";
    }
}
