// The help, the version, the man page and the bash completion: all made from the command
// table, so each is checked against the table as well as for its own form.
#include "CliFixture.h"
#include "Commands.h"
#include "HelpLayout.h"
#include "HelpText.h"
#include "ManPage.h"
#include "ToolError.h"
#include "ToolVersion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Checks the texts the tool prints about itself against the table that ToolCommands() returns. The
// HelpTable tests read the table and CCommandLine in this process, while the HelpTest ones run the
// tool through Tool() and compare its output with the table's entries. HelpEntries and
// UnwrappedHelp turn the printed help back into terms, columns and one-line descriptions;
// Complete() has bash run the generated completion script. The loops pick up a new command or
// option from the table by themselves, but tests that index ToolCommands() or spell out names need
// an edit by hand.
std::vector<std::string> CommandNames()
{
    std::vector<std::string> names;
    for (const CommandDefinition& command : ToolCommands())
        names.emplace_back(command.m_sName);
    return names;
}

// The library calls return one packed integer, major << 16 | minor << 8 | micro, which the macros
// take apart: 3933028 gives 60.3.100.
std::string VersionNumber(unsigned nVersion)
{
    return std::to_string(AV_VERSION_MAJOR(nVersion)) + "." + std::to_string(AV_VERSION_MINOR(nVersion)) + "." +
           std::to_string(AV_VERSION_MICRO(nVersion));
}

// A word a shell takes as it stands: the completion script writes names and choices unquoted.
bool IsPlainWord(std::string_view sWord)
{
    // The loop below would pass an empty word, as it finds no character to object to; written
    // unquoted, such a word would vanish from the script.
    if (sWord.empty())
        return false;
    // The cast keeps the argument in the range isalnum accepts: where char is signed, a byte such
    // as 0xC3 would be negative, which is undefined there.
    for (const char c : sWord)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '+')
            return false;
    return true;
}

// False for a missing path too, since access then returns -1.
bool IsExecutable(const char* pPath)
{
    return access(pPath, X_OK) == 0;
}

// Splits at newlines and drops them. A final newline adds no empty line, but empty lines in
// between stay: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& sText)
{
    std::vector<std::string> lines;
    std::istringstream stream(sText);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Complete() runs bash in m_sFolder, so the files a test puts there are the candidates for file
// completion, next to the script itself, completion.bash.
class HelpTest : public CliTest {
protected:
    // What the completion offers for the words (the last is the one being completed),
    // with the script the tool writes sourced into bash, run in the folder.
    std::vector<std::string> Complete(const std::vector<std::string>& words) const
    {
        const ProcessResult script = Tool({"--bash-completion"});
        // EXPECT rather than ASSERT, because the fatal macros return without a value and so do not
        // compile in a method that returns a vector.
        EXPECT_EQ(script.m_nExitCode, 0);
        WriteFile("completion.bash", script.m_sOut);
        // After -c and its script, bash takes the next argument as $0 and the rest as $1 onwards.
        // The shift drops the "-", which leaves the words in $@: for orbel-overlay and ren,
        // COMP_WORDS has two elements and COMP_CWORD is 1, the index of the last. Passing the
        // words as arguments, not as script text, keeps an empty last word intact. The function is
        // called directly and its COMPREPLY printed, one candidate a line.
        std::vector<std::string> argv = {
            "bash", "-c",
            "source ./completion.bash; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _orbel_overlay; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"",
            "bash", "-"};
        argv.insert(argv.end(), words.begin(), words.end());
        // The folder has to be the current one: ./completion.bash is relative to it, and so are
        // offered names such as bg.mp4.
        const ProcessResult run = RunProcess(argv, m_sFolder);
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(run.m_sErr, "");
        std::vector<std::string> offered;
        // With no candidates, printf still runs its format once and prints an empty line; skipping
        // it gives the empty list that cases expecting {} compare with.
        for (const std::string& line : Lines(run.m_sOut))
            if (!line.empty())
                offered.push_back(line);
        // Makes the result independent of the order in which the script finds its candidates.
        // Expected lists must therefore be sorted as well.
        std::sort(offered.begin(), offered.end());
        return offered;
    }
};

} // namespace

TEST(HelpTable, EveryOptionHasADescriptionAndAValueNameExactlyWhenItTakesOne)
{
    for (const CommandDefinition& command : ToolCommands()) {
        EXPECT_FALSE(command.m_sSummary.empty()) << command.m_sName;
        for (const OptionDefinition& option : command.m_oOptions) {
            SCOPED_TRACE(std::string(command.m_sName) + " " + std::string(option.m_sLong));
            // The word check sees the name without its dashes, time-unit for --time-unit, so a
            // bare "--" fails as empty. The order of the operands matters: substr(2) throws on a
            // name shorter than two characters, and starts_with has refused such a name by then.
            EXPECT_TRUE(option.m_sLong.starts_with("--") && IsPlainWord(option.m_sLong.substr(2)));
            EXPECT_TRUE(option.m_sShort.empty() || (option.m_sShort.size() == 2 && option.m_sShort[0] == '-'));
            EXPECT_FALSE(option.m_sHelp.empty());
            // The help adds the value's name: a description that starts with it (or with
            // the padding of an older table) would show it twice.
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(option.m_sHelp.front())) ||
                        option.m_sHelp.front() == '.')
                << option.m_sHelp;
            EXPECT_EQ(option.m_sHelp.find("  "), std::string_view::npos) << option.m_sHelp;
            // Has to agree both ways: a flag with a value name would promise a value it does not
            // take, and an option without one would hide that it needs one.
            EXPECT_EQ(option.m_bTakesValue, !option.m_sValueName.empty());
            // A flag may carry nothing that describes a value: no choices, no range and no kind of
            // completion.
            EXPECT_TRUE(option.m_bTakesValue || (option.m_oChoices.empty() && !option.m_pRange &&
                                                 option.m_nCompletion == ValueCompletion::None));
            for (const std::string_view choice : option.m_oChoices)
                EXPECT_TRUE(IsPlainWord(choice)) << choice;
        }
    }
}

// Walks the options in table order while seen collects the groups in order of first appearance.
// For the groups A, A, B, A the second option continues the run, the third opens a new one, and
// the fourth fails because A is in seen but no longer last.
TEST(HelpTable, EachGroupOfOptionsIsListedTogether)
{
    for (const CommandDefinition& command : ToolCommands()) {
        std::vector<std::string_view> seen;
        for (const OptionDefinition& option : command.m_oOptions) {
            // The test for empty comes first because back() on an empty vector is undefined.
            if (!seen.empty() && seen.back() == option.m_sGroup)
                continue;
            EXPECT_EQ(std::find(seen.begin(), seen.end(), option.m_sGroup), seen.end())
                << command.m_sName << " " << option.m_sLong << ": group '" << option.m_sGroup << "' again";
            // Pushed after a failure too, so the rest of a misplaced run matches back() and is not
            // reported again option by option.
            seen.push_back(option.m_sGroup);
        }
    }
}

TEST(HelpTable, AsksForHelpWhereAnOptionMayStandOnly)
{
    // The cases are written for render's options, and the index is only a position in the table.
    // If the commands are reordered, the assertion on the name ends the test before the cases can
    // fail for a misleading reason.
    const std::span<const OptionDefinition> render = ToolCommands()[0].m_oOptions;
    ASSERT_EQ(ToolCommands()[0].m_sName, "render");
    struct Case {
        std::vector<std::string> m_oArgs;
        bool m_bHelp;
    };
    // What counts is whether the word before takes a value. After --fps, 25 is the value and -h is
    // free again; --quiet takes none, so the next word is an option; --background=x brings its
    // value along in the same word. --helpful shows that the match is on the whole word, not on
    // its start.
    const Case cases[] = {
        {{"--help"}, true},
        {{"-h"}, true},
        {{"doc.xml", "--fps", "25", "-h"}, true},
        {{"--colour", "--help"}, true}, // an unknown option is passed over
        {{"--quiet", "--help"}, true},
        {{"-o", "--help"}, false},      // the output's name
        {{"--background=x", "-h"}, true},
        {{"doc.xml", "--helpful"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.m_oArgs));
        EXPECT_EQ(CCommandLine::AsksForHelp(render, c.m_oArgs), c.m_bHelp);
    }
}

// Covers the three outcomes of Choice: the value as given when the table lists it, nullopt when
// the option is absent, and a CToolError otherwise. The comparison is case-sensitive, so Frames is
// refused where frames is taken. Both spellings of a value are used, as a separate word and after
// '='.
TEST(HelpTable, ChoicesAreCheckedAgainstTheTable)
{
    const std::span<const OptionDefinition> plot = ToolCommands()[4].m_oOptions;
    ASSERT_EQ(ToolCommands()[4].m_sName, "plot");
    const std::vector<std::string> given = {"--time-unit", "frames"};
    EXPECT_EQ(CCommandLine(plot, given, 1).Choice("--time-unit"), "frames");
    EXPECT_EQ(CCommandLine(plot, std::vector<std::string>{}, 1).Choice("--time-unit"), std::nullopt);
    const std::vector<std::string> wrong = {"--time-unit=Frames"};
    // A plain try block instead of EXPECT_THROW, because the error's line and exit code are
    // examined as well; the failure inside is reached only when nothing is thrown.
    try {
        (void)CCommandLine(plot, wrong, 1).Choice("--time-unit");
        ADD_FAILURE() << "Frames was taken";
    } catch (const CToolError& error) {
        EXPECT_EQ(error.Line(), "--time-unit: 'Frames' is not seconds, milliseconds or frames");
        EXPECT_EQ(error.ExitCode(), 2);
    }
}

TEST_F(HelpTest, EveryDescriptionStartsInOneColumnAndWrapsUnderIt)
{
    std::vector<std::vector<std::string>> calls = {{"help"}, {"--help"}};
    for (const std::string& name : CommandNames())
        calls.push_back({"help", name});
    // 0 means not yet known. The first entry of the first call sets it, and the later entries of
    // this and the other calls must match it, so the test demands one common column without fixing
    // its number.
    size_t column = 0;
    for (const auto& args : calls) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProcessResult run = Tool(args);
        ASSERT_EQ(run.m_nExitCode, 0);
        const std::vector<HelpEntry> entries = HelpEntries(run.m_sOut);
        ASSERT_FALSE(entries.empty()) << run.m_sOut;
        if (column == 0)
            column = entries.front().m_nColumn;
        for (const HelpEntry& entry : entries) {
            EXPECT_EQ(entry.m_nColumn, column) << entry.m_sTerm << "\n" << run.m_sOut;
            for (const size_t continuation : entry.m_oContinuations)
                EXPECT_EQ(continuation, column) << entry.m_sTerm << "\n" << run.m_sOut;
        }
        // size() counts bytes, so a character outside ASCII uses up more than one of the
        // kHelpWidth places.
        for (const std::string& line : Lines(run.m_sOut))
            EXPECT_LE(line.size(), kHelpWidth) << line;
    }
    // Without this, a column of 0 throughout would pass, as it looks the same as one never set.
    // Above 4 it also lies beyond the indent of the terms.
    EXPECT_GT(column, 4u);
}

TEST_F(HelpTest, EachCommandsHelpListsItsOptionsWithValueNamesAndRanges)
{
    for (const CommandDefinition& command : ToolCommands()) {
        const std::string name(command.m_sName);
        SCOPED_TRACE(name);
        const ProcessResult help = Tool({"help", name});
        ASSERT_EQ(help.m_nExitCode, 0);
        EXPECT_EQ(help.m_sErr, "");
        EXPECT_TRUE(help.m_sOut.starts_with("usage: orbel-overlay " + name + " ")) << help.m_sOut;
        const std::vector<HelpEntry> entries = HelpEntries(help.m_sOut);
        // Ends the test on a mismatch because the loop pairs entry i with option i. That pairing
        // also means the help has to list the options in table order.
        ASSERT_EQ(entries.size(), command.m_oOptions.size()) << help.m_sOut;
        const std::string unwrapped = UnwrappedHelp(help.m_sOut);
        for (size_t i = 0; i < entries.size(); ++i) {
            const OptionDefinition& option = command.m_oOptions[i];
            EXPECT_EQ(entries[i].m_sTerm, OptionTerm(option));
            // The newline at the end makes the match cover the whole description: one cut short or
            // with something added would not be found. The search needs the unwrapped text, since
            // a long description runs over several lines.
            EXPECT_NE(unwrapped.find(OptionTerm(option) + " " + OptionDescription(option) + "\n"), std::string::npos)
                << option.m_sLong << "\n" << unwrapped;
        }
        // The command's own --help and -h, wherever an option may stand, print the same.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{name, "--help"}, {name, "-h"}, {name, "x.xml", "--quiet", "--help"}}) {
            // The test never creates x.xml, so the help has to win before the document is opened.
            const ProcessResult same = Tool(args);
            EXPECT_EQ(same.m_nExitCode, 0);
            EXPECT_EQ(same.m_sOut, help.m_sOut);
            EXPECT_EQ(same.m_sErr, "");
        }
        // The whole help holds the command's part, from its summary on.
        const ProcessResult all = Tool({"help"});
        // The offset is that of the newline before the summary, so the command's usage line is
        // left out of the comparison. The newlines and the indent keep the search from matching
        // the summary's words inside another line.
        const size_t summary = help.m_sOut.find("\n  " + std::string(command.m_sSummary) + "\n");
        ASSERT_NE(summary, std::string::npos) << help.m_sOut;
        EXPECT_NE(all.m_sOut.find(help.m_sOut.substr(summary)), std::string::npos) << all.m_sOut;
    }
}

TEST_F(HelpTest, WrongHelpAndVersionWordsGetOneLineAndExitTwo)
{
    struct Case {
        std::vector<std::string> m_oArgs;
        std::string m_sLine;
    };
    // The lines are compared whole, up to their newline, so a second line on standard error would
    // fail. The first one names the commands in order; a new command has to be added to it.
    const Case cases[] = {
        {{"help", "paint"}, "orbel-overlay: paint: unknown command (render, join, demo, lint, plot; see orbel-overlay help)\n"},
        {{"help", "render", "plot"}, "orbel-overlay: plot: unexpected argument\n"},
        {{"--version", "now"}, "orbel-overlay: now: unexpected argument\n"},
        {{"version", "--verbose"}, "orbel-overlay: --verbose: unexpected argument\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        const ProcessResult run = Tool(c.m_oArgs);
        EXPECT_EQ(run.m_nExitCode, 2);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        EXPECT_EQ(run.m_sOut, "");
    }
    // The text is the help's, but the run still counts as an error: exit 2 and nothing on standard
    // output, where a caller would read a result.
    const ProcessResult bare = Tool({});
    EXPECT_EQ(bare.m_nExitCode, 2);
    EXPECT_EQ(bare.m_sOut, "");
    EXPECT_EQ(bare.m_sErr, Tool({"help"}).m_sOut) << "no words: the help, on standard error";
}

TEST_F(HelpTest, VersionNamesTheBuildsVersionAndTheFfmpegLibraries)
{
    // The numbers are asked of the libraries loaded into this test at run time, so the tool must
    // run with the same ones. The rows stand in the order in which the tool prints them.
    const std::string libraries[][2] = {
        {"libavcodec", VersionNumber(avcodec_version())},   {"libavformat", VersionNumber(avformat_version())},
        {"libavutil", VersionNumber(avutil_version())},     {"libswscale", VersionNumber(swscale_version())},
        {"libswresample", VersionNumber(swresample_version())},
    };
    for (const char* word : {"--version", "version"}) {
        SCOPED_TRACE(word);
        const ProcessResult run = Tool({word});
        ASSERT_EQ(run.m_nExitCode, 0);
        EXPECT_EQ(run.m_sErr, "");
        const std::vector<std::string> lines = Lines(run.m_sOut);
        // One line for the tool, one for FFmpeg and five for the libraries. The assertion also
        // guards the indexing below, which goes up to lines[6].
        ASSERT_EQ(lines.size(), 7u) << run.m_sOut;
        EXPECT_EQ(lines[0], "orbel-overlay " + std::string(kToolVersion));
        EXPECT_EQ(lines[1], "FFmpeg " + std::string(av_version_info()) + " libraries:");
        // Only the start of each line is compared, so the tool may print more after the number.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(lines[2 + i].starts_with("  " + libraries[i][0] + " " + libraries[i][1])) << lines[2 + i];
    }
    // The first line was compared with this same constant, so an empty one would have matched;
    // these two checks demand some content and a dot.
    EXPECT_FALSE(kToolVersion.empty());
    EXPECT_NE(kToolVersion.find('.'), std::string_view::npos);
}

TEST_F(HelpTest, TheManPageReadsWithoutWarningsAndListsEveryOption)
{
    const ProcessResult page = Tool({"--man"});
    ASSERT_EQ(page.m_nExitCode, 0);
    WriteFile("orbel-overlay.1", page.m_sOut);
    const std::vector<std::string> lines = Lines(page.m_sOut);
    ASSERT_FALSE(lines.empty());
    // The C++ literal \\- is the two characters \-, roff's escape for a minus sign.
    EXPECT_TRUE(lines.front().starts_with(".TH ORBEL\\-OVERLAY 1 "));
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH COMMANDS", ".SH EXIT STATUS"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), section), lines.end()) << section;
    for (const CommandDefinition& command : ToolCommands()) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), ".SS " + std::string(command.m_sName)), lines.end());
        // The page holds roff source, so the description goes through RoffText before the search,
        // and it must fill a line by itself.
        for (const OptionDefinition& option : command.m_oOptions)
            EXPECT_NE(std::find(lines.begin(), lines.end(), RoffText(OptionDescription(option))), lines.end())
                << command.m_sName << " " << option.m_sLong;
    }
    // The skip stands after the structural checks, so they run without groff as well, and a
    // failure they noted still fails the test.
    if (!IsExecutable("/usr/bin/groff"))
        GTEST_SKIP() << "groff is not installed: the page's structure alone was checked";
    // -ww: every warning; -z: the text itself is not needed.
    const ProcessResult groff = RunProcess({"groff", "-man", "-Tutf8", "-ww", "-z", "orbel-overlay.1"}, m_sFolder);
    // groff can end with 0 and still have printed warnings, so standard error is checked too.
    EXPECT_EQ(groff.m_nExitCode, 0);
    EXPECT_EQ(groff.m_sErr, "");
    // -P hands -cbou to the output driver, which then writes plain characters. Overstriking or
    // escape sequences for bold and underlined text would split pieces such as "--background FILE"
    // and hide them from find.
    const ProcessResult text = RunProcess({"groff", "-man", "-Tascii", "-P-cbou", "orbel-overlay.1"}, m_sFolder);
    ASSERT_EQ(text.m_nExitCode, 0) << text.m_sErr;
    for (const char* piece : {"orbel-overlay - puts an animated overlay onto video", "--background FILE",
                              "--output, -o OUT", "--time-unit UNIT"})
        EXPECT_NE(text.m_sOut.find(piece), std::string::npos) << piece << "\n" << text.m_sOut;
}

TEST_F(HelpTest, TheCompletionRegistersAndCompletesCommandsOptionsChoicesAndFiles)
{
    // Only the names matter to the completion, so the files stay empty. Together with the folder
    // parts they show which kinds of entry an option offers.
    WriteFile("bg.mp4", "");
    WriteFile("notes.txt", "");
    ASSERT_EQ(mkdir((m_sFolder + "/parts").c_str(), 0755), 0);
    const ProcessResult script = Tool({"--bash-completion"});
    ASSERT_EQ(script.m_nExitCode, 0);
    WriteFile("completion.bash", script.m_sOut);
    // complete -p prints the registration as a command, including the function's name, which is
    // the one Complete() calls.
    const ProcessResult registered =
        RunProcess({"bash", "-c", "source ./completion.bash && complete -p orbel-overlay"}, m_sFolder);
    EXPECT_EQ(registered.m_nExitCode, 0) << registered.m_sErr;
    EXPECT_EQ(registered.m_sOut, "complete -F _orbel_overlay orbel-overlay\n");

    using Words = std::vector<std::string>;
    struct Case {
        Words m_oWords;
        Words m_oOffered;
    };
    // An empty last word asks for whatever fits: the three choices after --time-unit, but nothing
    // after --fps, not even files. After demo -o it gives only the folder parts, although bg.mp4
    // and notes.txt lie beside it, so existing files are not suggested as outputs. --audio mixes a
    // fixed word, none, with file names.
    const Case cases[] = {
        {{"orbel-overlay", "ren"}, {"render"}},
        {{"orbel-overlay", "--v"}, {"--version"}},
        {{"orbel-overlay", "help", "pl"}, {"plot"}},
        {{"orbel-overlay", "render", "doc.xml", "--time-unit", ""}, {"frames", "milliseconds", "seconds"}},
        {{"orbel-overlay", "plot", "--time-unit", "m"}, {"milliseconds"}},
        {{"orbel-overlay", "render", "--mode", "b"}, {"bgra"}},
        {{"orbel-overlay", "render", "--fps", ""}, {}},
        {{"orbel-overlay", "render", "--aud"}, {"--audio"}},
        {{"orbel-overlay", "render", "x.xml", "--background", "b"}, {"bg.mp4"}},
        {{"orbel-overlay", "render", "--audio", "n"}, {"none", "notes.txt"}},
        {{"orbel-overlay", "join", "-o", "p"}, {"parts"}},
        {{"orbel-overlay", "demo", "-o", ""}, {"parts"}},
        {{"orbel-overlay", "lint", "no"}, {"notes.txt"}},
        {{"orbel-overlay", "demo", "x"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.m_oWords));
        EXPECT_EQ(Complete(c.m_oWords), c.m_oOffered);
    }
}

TEST_F(HelpTest, TheCompletionOffersEachCommandsOptionsAsTheTableHasThem)
{
    for (const CommandDefinition& command : ToolCommands()) {
        SCOPED_TRACE(command.m_sName);
        // --help is put in by hand, beside the names from the table. The vectors keep repeats, so
        // a name offered twice fails the comparison.
        std::vector<std::string> expected = {"--help"};
        for (const OptionDefinition& option : command.m_oOptions)
            expected.emplace_back(option.m_sLong);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Complete({"orbel-overlay", std::string(command.m_sName), "--"}), expected);
    }
    // The first word may be a command or one of four words that stand in its place; insert appends
    // them, hence the sort afterwards.
    std::vector<std::string> firstWords = CommandNames();
    firstWords.insert(firstWords.end(), {"--help", "--version", "help", "version"});
    std::sort(firstWords.begin(), firstWords.end());
    EXPECT_EQ(Complete({"orbel-overlay", ""}), firstWords);
}
