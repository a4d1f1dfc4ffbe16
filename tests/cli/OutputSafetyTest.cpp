// An output never replaces one of the run's inputs, and a run removes the partial files
// killed runs of the same output left, and nothing else.
#include "CliFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Runs the tool where its output could harm other files, and checks what the folder holds
// afterwards. An output that is the same file as an input must be refused before anything is
// written. A leftover partial file must go only if its name fits the run's output and its writer
// is gone. Such a name carries the writer's pid and start time, as in
// .out.partial-PID-START-0.mp4, so EndedProcess and StartTicks supply real values to build names
// from, while Files() and Slurp show which names and contents survived.
std::vector<std::string> RenderArgs(const std::string& config, const std::string& output)
{
    return {"render", config, "--background", "bg.mp4", "--overlay", "ov.png", "-o", output, "-q"};
}

// Returns the bytes as they are; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Field 22 of /proc/PID/stat (the start time), read here independently of the tool.
std::string StartTicks(pid_t pid)
{
    const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    // Field 2 is the program's name in parentheses and may itself hold blanks or parentheses, so
    // the split starts after the last ')'. Adding 2 passes it and the blank, which makes field 3
    // the first word read.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // Counts in the numbering of /proc: 20 reads, from field 3 to field 22, and the last one stays
    // in field.
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    return field;
}

// A process that has ended: its pid and start time. The pid is not reused while the
// test runs in any likely case, and a reuse would have another start time.
struct GoneProcess {
    // Both values are kept as decimal text, the form in which they stand in a partial file's name.
    std::string m_sPid;
    std::string m_sStart;
};

// The start time has to be read while the process lives, as its /proc entry goes away with it.
// Wait() then reaps the killed process; until that is done it would remain as a zombie that still
// has its pid and its entry.
GoneProcess EndedProcess(const std::string& folder)
{
    CRunningProcess sleeper({"sleep", "30"}, folder);
    GoneProcess gone{std::to_string(sleeper.Pid()), ""};
    // Tries for about a second, far less than the 30 s the process sleeps. If no start time turns
    // up, m_sStart stays empty and the callers' assertions end their tests.
    for (int i = 0; i < 100 && gone.m_sStart.empty(); ++i) {
        gone.m_sStart = StartTicks(sleeper.Pid());
        if (gone.m_sStart.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sleeper.Signal(SIGKILL);
    sleeper.Wait();
    return gone;
}

// Waits up to 20 s for a name from files() to start with prefix.
bool WaitForName(const std::function<std::set<std::string>()>& files, const std::string& prefix)
{
    // 400 rounds of 50 ms make the 20 s. files() is called again in each round because the folder
    // changes while the tool works.
    for (int i = 0; i < 400; ++i) {
        for (const std::string& name : files())
            if (name.rfind(prefix, 0) == 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST_F(CliTest, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    // An XML document under an image's name, so that the same name can serve as the document and
    // as an output.
    WriteFile("doc.png", "<o AlphaTransparency='255'/>");
    const std::string f = m_sFolder + "/";
    // These give one file several names: a hard link, a symbolic link, and a path through a link
    // to the folder itself. Comparing the names as text would not reveal the clash; the files
    // behind them have to be compared.
    ASSERT_EQ(link((f + "bg.mp4").c_str(), (f + "hard.mp4").c_str()), 0);
    ASSERT_EQ(symlink("bg.mp4", (f + "soft.mp4").c_str()), 0);
    ASSERT_EQ(symlink(".", (f + "here").c_str()), 0);
    ASSERT_EQ(symlink("good.xml", (f + "doc-link.mp4").c_str()), 0);
    ASSERT_EQ(link((f + "ov.png").c_str(), (f + "seq-0002.png").c_str()), 0);
    // Kept from before the runs, because an input that was emptied or overwritten would leave the
    // list of names unchanged.
    const std::string background = Slurp(f + "bg.mp4"), overlay = Slurp(f + "ov.png");
    const std::string tail = ": writing it would replace an input; give the output another name\n";
    struct Case {
        std::vector<std::string> m_oArgs;
        std::string m_sLine;
    };
    const Case cases[] = {
        {RenderArgs("good.xml", "bg.mp4"), "orbel-overlay: bg.mp4: is the same file as the background (bg.mp4)" + tail},
        {RenderArgs("good.xml", "hard.mp4"), "orbel-overlay: hard.mp4: is the same file as the background (bg.mp4)" + tail},
        {RenderArgs("good.xml", "soft.mp4"), "orbel-overlay: soft.mp4: is the same file as the background (bg.mp4)" + tail},
        {RenderArgs("good.xml", "here/bg.mp4"),
         "orbel-overlay: here/bg.mp4: is the same file as the background (bg.mp4)" + tail},
        {RenderArgs("good.xml", "./ov.png"), "orbel-overlay: ./ov.png: is the same file as the overlay (ov.png)" + tail},
        {RenderArgs("doc.png", "doc.png"),
         "orbel-overlay: doc.png: is the same file as the configuration document (doc.png)" + tail},
        {RenderArgs("good.xml", "doc-link.mp4"),
         "orbel-overlay: doc-link.mp4: is the same file as the configuration document (good.xml)" + tail},
        // The background's 2 s at 25 fps: files 1 to 50, the second of them the overlay.
        {RenderArgs("good.xml", "seq-%04d.png"),
         "orbel-overlay: seq-%04d.png: writes seq-0002.png, which is the same file as the overlay (ov.png)" + tail},
        {{"plot", "doc.png", "-o", "here/doc.png"},
         "orbel-overlay: here/doc.png: is the same file as the configuration document (doc.png)" + tail},
    };
    // Taken once the inputs and links exist, so a difference is the run's doing. A partial file
    // left by a refused run would show up as well.
    const std::set<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        const ProcessResult run = Tool(c.m_oArgs);
        EXPECT_EQ(run.m_nExitCode, 1);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        EXPECT_EQ(Files(), before) << "nothing written";
        EXPECT_EQ(Slurp(f + "bg.mp4"), background);
        EXPECT_EQ(Slurp(f + "ov.png"), overlay);
    }
}

TEST_F(CliTest, ASequenceMayShareAFolderWithInputsItDoesNotWrite)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    const std::string f = m_sFolder + "/";
    // Names of the pattern's form that the render does not write: beyond its 3 files, and
    // numbered with another width.
    ASSERT_EQ(link((f + "ov.png").c_str(), (f + "seq-0004.png").c_str()), 0);
    ASSERT_EQ(link((f + "ov.png").c_str(), (f + "seq-001.png").c_str()), 0);
    std::vector<std::string> args = RenderArgs("good.xml", "seq-%04d.png");
    // 0.12 s at 25 fps make 3 frames, so the run writes seq-0001.png to seq-0003.png and stops
    // just short of the link seq-0004.png.
    args.insert(args.end(), {"--length", "0.12"});
    const ProcessResult run = Tool(args);
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    for (const char* name : {"seq-0001.png", "seq-0002.png", "seq-0003.png"})
        EXPECT_EQ(Probe(name).at("width"), "320") << name;
    EXPECT_EQ(Slurp(f + "seq-0004.png"), Slurp(f + "ov.png"));
    EXPECT_EQ(Slurp(f + "seq-001.png"), Slurp(f + "ov.png"));
}

TEST_F(CliTest, OnlyLeftoversOfGoneWritersOfTheSameOutputAreRemoved)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    WriteFile("keep.txt", "kept");
    const GoneProcess gone = EndedProcess(m_sFolder);
    ASSERT_FALSE(gone.m_sStart.empty());
    // This test's own process plays the writer that is still running: its pid together with its
    // true start time makes a name that must stay.
    const std::string me = std::to_string(getpid()), myStart = StartTicks(getpid());
    const std::string dead = gone.m_sPid + "-" + gone.m_sStart;
    struct Case {
        std::string m_sName;
        char m_cKind; // 'f' a file, 'l' a symbolic link to keep.txt, 'd' a folder, 'k' a file this test locks
        bool m_bRemoved;
    };
    // Each row to be kept departs from a removable name in one respect, so a failure points to the
    // check that went missing. The numbers 1, 2 and 3 before .mp4 only keep those names apart from
    // the first row's.
    const Case cases[] = {
        {".out.partial-" + dead + "-0.mp4", 'f', true},
        {".out.partial-" + dead + "-17.mp4", 'f', true},
        {".out.partial-" + me + "-" + std::to_string(std::stoull(myStart) + 1) + "-0.mp4", 'f', true}, // pid reused
        {".out.partial-" + me + "-" + myStart + "-0.mp4", 'f', false},  // its writer runs
        {".out.partial-" + dead + "-1.mp4", 'k', false},                // locked: a writer /proc does not show
        {".out.partial-" + dead + "-2.mp4", 'l', false},                // not a regular file
        {".out.partial-" + dead + "-3.mp4", 'd', false},
        {".other.partial-" + dead + "-0.mp4", 'f', false},              // another output
        {".out.partial-" + dead + "-0.mkv", 'f', false},
        {".out.partial-" + gone.m_sPid + "-0.mp4", 'f', false},         // no start time: not provably ours
        {".out.partial-0" + dead + "-0.mp4", 'f', false},               // not a name the tool makes
        {"out.partial-" + dead + "-0.mp4", 'f', false},
        {".out.partial-" + dead + "-0.mp4.bak", 'f', false},
    };
    const std::string f = m_sFolder + "/";
    // Stays open until the tool has run: closing the descriptor releases the lock, and the 'k'
    // file would then look abandoned like the others.
    int locked = -1;
    for (const Case& c : cases) {
        const std::string path = f + c.m_sName;
        if (c.m_cKind == 'l')
            ASSERT_EQ(symlink("keep.txt", path.c_str()), 0);
        else if (c.m_cKind == 'd')
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else
            WriteFile(c.m_sName, "partial");
        if (c.m_cKind == 'k') {
            // O_CLOEXEC keeps the descriptor out of the tool's process. A flock lock belongs to
            // the open file, so an inherited copy would share it.
            locked = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(flock(locked, LOCK_EX | LOCK_NB), 0);
        }
    }
    // The link, the folder and the locked file fit the output's name but must not make the run
    // fail.
    const ProcessResult run = Tool(RenderArgs("good.xml", "out.mp4"));
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    close(locked);
    const std::set<std::string> after = Files();
    EXPECT_EQ(after.count("out.mp4"), 1u);
    for (const Case& c : cases)
        EXPECT_EQ(after.count(c.m_sName), c.m_bRemoved ? 0u : 1u) << c.m_sName;
    // The target of the 'l' row's link: writing or deleting through the link would show here.
    EXPECT_EQ(Slurp(f + "keep.txt"), "kept");
}

TEST_F(CliTest, ASequenceRemovesLeftoversOfAnyOfItsFiles)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255'/>");
    const GoneProcess gone = EndedProcess(m_sFolder);
    ASSERT_FALSE(gone.m_sStart.empty());
    const std::string dead = gone.m_sPid + "-" + gone.m_sStart;
    // The names are built on the pattern seq-%04d.png: four digits, a number of 1 or more and the
    // same extension make a leftover removable, whatever this run's length.
    struct Case {
        std::string m_sName;
        bool m_bRemoved;
    };
    const Case cases[] = {
        {".seq-0001.partial-" + dead + "-0.png", true},
        {".seq-0900.partial-" + dead + "-4.png", true}, // beyond this run's files, of an earlier longer run
        {".seq-0000.partial-" + dead + "-0.png", false}, // files are numbered from 1
        {".seq-007.partial-" + dead + "-0.png", false},  // not a name of the pattern
        {".seq-0001.partial-" + dead + "-0.jpg", false},
        {".other-0001.partial-" + dead + "-0.png", false},
    };
    for (const Case& c : cases)
        WriteFile(c.m_sName, "partial");
    std::vector<std::string> args = RenderArgs("good.xml", "seq-%04d.png");
    // 0.08 s at 25 fps make 2 frames, so seq-0002.png, looked for below, is the last file of the
    // run.
    args.insert(args.end(), {"--length", "0.08"});
    const ProcessResult run = Tool(args);
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const std::set<std::string> after = Files();
    EXPECT_EQ(after.count("seq-0002.png"), 1u);
    for (const Case& c : cases)
        EXPECT_EQ(after.count(c.m_sName), c.m_bRemoved ? 0u : 1u) << c.m_sName;
}

TEST_F(CliTest, TheNextRunRemovesWhatAKilledRunLeft)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255' centerx='100' centery='100'/>");
    // 600 s of video keep the render busy long enough to be killed in the middle of its work.
    CRunningProcess render({ORBEL_TOOL, "render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png",
                            "--length", "600", "-o", "long.mp4"},
                           m_sFolder);
    // The signal must wait for the partial file; sent earlier, it could end the run before there
    // is anything to leave behind.
    ASSERT_TRUE(WaitForName([this] { return Files(); }, ".long.partial-"));
    render.Signal(SIGKILL);
    // An end by signal is reported as a shell does it: 128 + 9 = 137. Any other code would mean
    // that the render ended by itself before the signal.
    EXPECT_EQ(render.Wait().m_nExitCode, 128 + SIGKILL);
    size_t left = 0;
    // The comparison adds 1 for a matching name and 0 otherwise.
    for (const std::string& name : Files())
        left += name.rfind(".long.partial-", 0) == 0;
    ASSERT_EQ(left, 1u) << "a killed run cannot clean up after itself";
    // Names the same output, long.mp4, because leftovers are matched by the output's name. Only
    // the length is cut to 0.2 s, which at 25 fps gives the 5 frames counted at the end.
    const ProcessResult run = Tool({"render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png",
                                    "--length", "0.2", "-o", "long.mp4", "-q"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    // Looks for any partial file, so one that this second run forgot to clear away would fail too.
    for (const std::string& name : Files())
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name << " is left";
    EXPECT_EQ(Probe("long.mp4").at("nb_read_frames"), "5");
}
