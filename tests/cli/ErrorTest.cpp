// Bad input: one line on standard error naming the file and the cause, a non-zero exit,
// and nothing left behind in the output's folder.
#include "CliFixture.h"
#include "HelpLayout.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

// Arguments without the program's name. The inputs are separate parameters so that a row can spoil
// one and keep the others good.
std::vector<std::string> RenderArgs(const std::string& config, const std::string& background,
                                    const std::string& overlay, const std::string& output)
{
    return {"render", config, "--background", background, "--overlay", overlay, "-o", output};
}

// Counts newline characters, so a last line without one is left out.
size_t LineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST_F(CliTest, EachBadInputGetsOneLineNamingTheFileAndNoOutput)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    // Move is still open when the end tag of o comes. That tag starts at column 10 and its name at
    // column 12, the column in the expected message.
    WriteFile("bad.xml", "<o><Move></o>");
    WriteFile("dtd.xml", "<!DOCTYPE o [<!ENTITY e 'x'>]><o/>");
    WriteFile("notes.txt", "not a picture");
    // A window of 10^300 s, the length of a render over a still background.
    WriteFile("huge.xml", "<o EndTime='1e300' AlphaTransparency='255'/>");
    // ASSERT, because without this folder the row for taken.mp4 would be an ordinary render to a
    // free name.
    ASSERT_EQ(mkdir((m_sFolder + "/taken.mp4").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> m_oArgs;
        int m_nExit;
        std::string m_sLine; // the whole line on standard error
    };
    // Exit code 1 goes with a file that cannot be used or written, 2 with a command line that is
    // wrong in itself. The row with --colour also lacks a background, an overlay and an output, so
    // it expects the unknown option to be reported ahead of those. huge.xml gets the still ov.png
    // as its background, so that the document's window sets the length.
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
        {RenderArgs("huge.xml", "ov.png", "ov.png", "out.mp4"), 1,
         "orbel-overlay: huge.xml: lasts longer than the longest render, 10000000 seconds; give --length\n"},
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
        {{"paint"}, 2, "orbel-overlay: paint: unknown command (render, join, demo, lint, plot; see orbel-overlay help)\n"},
    };
    // Taken once all inputs and the folder exist, and reused for every row, so a file left by one
    // row also shows as a difference in the rows after it.
    const std::set<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        const ProcessResult run = Tool(c.m_oArgs);
        EXPECT_EQ(run.m_nExitCode, c.m_nExit);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        // Holds the table to the rule as well: an expected text of two lines would fail here even
        // if the tool printed it.
        EXPECT_EQ(LineCount(run.m_sErr), 1u);
        EXPECT_EQ(Files(), before) << "nothing written, nothing left half-written";
    }
}

TEST_F(CliTest, InterruptedRenderLeavesNoFile)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255' centerx='100' centery='100'/>");
    // Started as a running process rather than through Tool, which hands back a finished result,
    // so that a signal can be sent midway. The 600 seconds of output are there to keep the render
    // busy until then.
    CRunningProcess render({ORBEL_TOOL, "render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png",
                            "--length", "600", "-o", "long.mp4"},
                           m_sFolder);
    // Interrupt once the output is being written under its temporary name.
    bool writing = false;
    // Polls every 50 ms at most 200 times, some 10 seconds in all. A signal sent before the
    // temporary file exists would not test its removal.
    for (int i = 0; i < 200 && !writing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& name : Files())
            writing = writing || name.find(".long.partial-") == 0;
    }
    // EXPECT rather than ASSERT, so that the process is still signalled and waited for when the
    // file never appeared.
    EXPECT_TRUE(writing) << "the temporary file appears while rendering";
    render.Signal(SIGINT);
    const ProcessResult run = render.Wait();
    // 128 plus 2, the number of SIGINT, as shells report a process ended by that signal.
    EXPECT_EQ(run.m_nExitCode, 130);
    EXPECT_EQ(run.m_sErr, "orbel-overlay: interrupted; no output written\n");
    // Searching for "long" anywhere in the name covers both the finished long.mp4 and the
    // temporary .long.partial- name.
    for (const std::string& name : Files())
        EXPECT_TRUE(name.find("long") == std::string::npos) << name << " is left";
}

TEST_F(CliTest, ANumberOutsideItsRangeIsRefusedWithTheRangeAndWhy)
{
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    // Common end of the --fps messages, for render and for plot; a row adds only what is wrong
    // with its value.
    const std::string rate = ": a frame rate is from 0.01 to 1000 frames per second (a decimal rate is kept to a "
                             "thousandth, and no display shows more than 1000)\n";
    // 10000000 seconds at 86400 a day are 115.7 days.
    const std::string why = " (about 115 days at most, so that a time in milliseconds or frames is not taken for "
                            "seconds)\n";
    struct Case {
        std::string m_sOption, m_sValue, m_sOutput;
        std::string m_sLine;
    };
    // The values lie below or above a range or are no finite number. 3000/2 is read as a fraction,
    // 1500, and so is above 1000. --at is paired with a .png output because it sets the time of a
    // single image.
    const Case cases[] = {
        {"--fps", "-1", "out.mp4", "orbel-overlay: --fps: '-1' is below 0.01" + rate},
        {"--fps", "0", "out.mp4", "orbel-overlay: --fps: '0' is below 0.01" + rate},
        {"--fps", "1e9", "out.mp4", "orbel-overlay: --fps: '1e9' is above 1000" + rate},
        {"--fps", "nan", "out.mp4", "orbel-overlay: --fps: 'nan' is not a number" + rate},
        {"--fps", "3000/2", "out.mp4", "orbel-overlay: --fps: '3000/2' is above 1000" + rate},
        {"--length", "1e9", "out.mp4",
         "orbel-overlay: --length: '1e9' is above 10000000: a length is from 0 to 10000000 seconds" + why},
        {"--length", "-2", "out.mp4",
         "orbel-overlay: --length: '-2' is below 0: a length is from 0 to 10000000 seconds" + why},
        {"--start", "nan", "out.mp4",
         "orbel-overlay: --start: 'nan' is not a number: a start is from 0 to 10000000 seconds into the background" +
             why},
        {"--at", "inf", "out.png",
         "orbel-overlay: --at: 'inf' is infinite: the image's time is from 0 to 10000000 seconds" + why},
        {"--threads", "65", "out.mp4",
         "orbel-overlay: --threads: '65' is above 64: a thread count is from 0 to 64 threads (0: the codecs choose) "
         "(the codecs use no more)\n"},
    };
    // Has to come before the listing below, or the inputs would count as new files. With them in
    // place, the option's value is all that is wrong in the command.
    MakeInputs();
    const std::set<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sOption + " " + c.m_sValue);
        const ProcessResult run = Tool({"render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png", "-o",
                                        c.m_sOutput, c.m_sOption, c.m_sValue});
        EXPECT_EQ(run.m_nExitCode, 2);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        EXPECT_EQ(Files(), before);
    }
    const ProcessResult plot = Tool({"plot", "good.xml", "-o", "plot.png", "--fps", "0"});
    EXPECT_EQ(plot.m_nExitCode, 2);
    EXPECT_EQ(plot.m_sErr, "orbel-overlay: --fps: '0' is below 0.01" + rate);
}

TEST_F(CliTest, TheUsageTextShowsEachNumericOptionsRange)
{
    const ProcessResult run = Tool({"help"});
    ASSERT_EQ(run.m_nExitCode, 0);
    // A wrapped description can break at a space inside a piece, so the text is searched with each
    // option joined to one line. The newline that ends each piece pins the range to the end of its
    // description.
    const std::string help = UnwrappedHelp(run.m_sOut);
    for (const char* piece : {"--fps RATE frames per second (default: the background's, 25 for a still) "
                              "[0.01 to 1000]\n",
                              "(default 0) [0 to 10000000]\n", "document's window) [0 to 10000000]\n",
                              "single image's frame (default 0) [0 to 10000000]\n",
                              "(default 0: the codecs choose) [0 to 64]\n",
                              "frames per second of the sampled frames (default 25) [0.01 to 1000]\n"})
        EXPECT_NE(help.find(piece), std::string::npos) << piece << "\n" << help;
}
