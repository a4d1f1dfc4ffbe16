// demo: no inputs; a short video and a contact sheet from the bundled example.
#include "CliFixture.h"

TEST_F(CliTest, DemoRendersItsVideoAndContactSheetWithoutInputs)
{
    const ProcessResult run = Tool({"demo", "-o", "out", "--quiet"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const auto video = Probe("out/demo.mp4");
    EXPECT_EQ(video.at("codec_name"), "h264");
    EXPECT_EQ(video.at("width"), "640");
    EXPECT_EQ(video.at("height"), "360");
    EXPECT_EQ(video.at("nb_read_frames"), "200");
    const auto sheet = Probe("out/contact-sheet.png");
    EXPECT_EQ(sheet.at("codec_name"), "png");
    // The bundled document is the example's, and it has no traps.
    const ProcessResult lint = Tool({"lint", "out/demo.xml", "--quiet"});
    EXPECT_EQ(lint.m_nExitCode, 0) << lint.m_sOut;
}
