// Bad input: one line on standard error naming the file and the cause, a non-zero exit,
// and nothing left behind in the output's folder.
#include "CliFixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

std::vector<std::string> RenderArgs(const std::string& config, const std::string& background,
                                    const std::string& overlay, const std::string& output)
{
    return {"render", config, "--background", background, "--overlay", overlay, "-o", output};
}

size_t LineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST_F(CliTest, EachBadInputGetsOneLineNamingTheFileAndNoOutput)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    WriteFile("bad.xml", "<o><Move></o>");
    WriteFile("dtd.xml", "<!DOCTYPE o [<!ENTITY e 'x'>]><o/>");
    WriteFile("notes.txt", "not a picture");
    ASSERT_EQ(mkdir((m_sFolder + "/taken.mp4").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> m_oArgs;
        int m_nExit;
        std::string m_sLine; // the whole line on standard error
    };
    const Case cases[] = {
        {RenderArgs("good.xml", "missing.mp4", "ov.png", "out.mp4"), 1,
         "orbel-overlay: missing.mp4: cannot open: No such file or directory\n"},
        {RenderArgs("good.xml", "bg.mp4", "notes.txt", "out.mp4"), 1,
         "orbel-overlay: notes.txt: not a video or picture that FFmpeg can read\n"},
        {RenderArgs("good.xml", "bg.mp4", "ov.png", "out.avi"), 1,
         "orbel-overlay: out.avi: unknown output type; the tool writes .mp4 .mov .mkv (H.264), .webm (VP9), .png "
         ".jpg (one image), NAME%04d.png (a sequence)\n"},
        {RenderArgs("good.xml", "bg.mp4", "ov.png", "no/such/folder/out.mp4"), 1,
         "orbel-overlay: no/such/folder/out.mp4: cannot write: No such file or directory\n"},
        {RenderArgs("good.xml", "bg.mp4", "ov.png", "taken.mp4"), 1,
         "orbel-overlay: taken.mp4: cannot write: is a directory\n"},
        {RenderArgs("good.xml", "bg.mp4", "ov.png", "frames-%d-%d.png"), 1,
         "orbel-overlay: frames-%d-%d.png: a sequence name needs exactly one %d or %0Nd (N from 1 to 9); write %% "
         "for %\n"},
        {RenderArgs("missing.xml", "bg.mp4", "ov.png", "out.mp4"), 1,
         "orbel-overlay: missing.xml: cannot read: No such file or directory\n"},
        {RenderArgs("bad.xml", "bg.mp4", "ov.png", "out.mp4"), 1,
         "orbel-overlay: bad.xml: does not load: not well-formed XML at line 1, column 12: Start-end tags mismatch\n"},
        {RenderArgs("dtd.xml", "bg.mp4", "ov.png", "out.mp4"), 1,
         "orbel-overlay: dtd.xml: does not load: refused: not XML markup, a malformed XML declaration, a document "
         "type declaration or a character XML does not allow\n"},
        {{"render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png", "-o", "out.mp4", "--fps", "fast"}, 2,
         "orbel-overlay: --fps: 'fast' is not a number: a frame rate is from 0.01 to 1000 frames per second (a "
         "decimal rate is kept to a thousandth, and no display shows more than 1000)\n"},
        {{"render", "good.xml", "--background", "bg.mp4", "-o", "out.mp4"}, 2,
         "orbel-overlay: --overlay: is required\n"},
        {{"render", "good.xml", "--colour", "red"}, 2, "orbel-overlay: --colour: unknown option\n"},
        {{"paint"}, 2, "orbel-overlay: paint: unknown command (render, demo, lint, plot; see orbel-overlay help)\n"},
    };
    const std::set<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        const ProcessResult run = Tool(c.m_oArgs);
        EXPECT_EQ(run.m_nExitCode, c.m_nExit);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        EXPECT_EQ(LineCount(run.m_sErr), 1u);
        EXPECT_EQ(Files(), before) << "nothing written, nothing left half-written";
    }
}

TEST_F(CliTest, InterruptedRenderLeavesNoFile)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255' centerx='100' centery='100'/>");
    CRunningProcess render({ORBEL_TOOL, "render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png",
                            "--length", "600", "-o", "long.mp4"},
                           m_sFolder);
    // Interrupt once the output is being written under its temporary name.
    bool writing = false;
    for (int i = 0; i < 200 && !writing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& name : Files())
            writing = writing || name.find(".long.partial-") == 0;
    }
    EXPECT_TRUE(writing) << "the temporary file appears while rendering";
    render.Signal(SIGINT);
    const ProcessResult run = render.Wait();
    EXPECT_EQ(run.m_nExitCode, 130);
    EXPECT_EQ(run.m_sErr, "orbel-overlay: interrupted; no output written\n");
    for (const std::string& name : Files())
        EXPECT_TRUE(name.find("long") == std::string::npos) << name << " is left";
}
