/*
 * Carries out the subcommands and lists them in the table that ToolCommands returns. Each Run
 * function parses its words against its own option table, turns the values into settings, does the
 * work and returns the exit code; bad input is thrown as CToolError, with code 2 for wrong usage.
 * RunRender settles the output, encoder, sound and document before it opens a picture, then
 * renders one segment, several in parallel, or everything in a single job. RunLint alone returns
 * 1, for a document that does not load or has traps.
 */
#include "Commands.h"

#include "AudioChoice.h"
#include "CAnimationModel.h"
#include "CDocumentLint.h"
#include "CGeneratedSource.h"
#include "CImageWriter.h"
#include "CMediaInput.h"
#include "COverlayHost.h"
#include "CPartJoin.h"
#include "CPlot.h"
#include "CRenderJob.h"
#include "CTempFile.h"
#include "CStraightAlphaSink.h"
#include "CTransparentSource.h"
#include "CVideoWriter.h"
#include "CommandLine.h"
#include "ContactSheet.h"
#include "DemoDocument.h"
#include "DemoPictures.h"
#include "DocumentText.h"
#include "EncoderChoice.h"
#include "Interrupt.h"
#include "OptionRanges.h"
#include "OutputOverInput.h"
#include "OutputTarget.h"
#include "RenderColour.h"
#include "SegmentPlan.h"
#include "SegmentedRender.h"
#include "TimeUnit.h"
#include "ToolError.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The option rows hold spans over these arrays, so the arrays must live as long as the tables.
// Every unit listed here has to be known to TimeUnitNamed, because TimeUnitOption unwraps its
// result without a check.
constexpr std::string_view kTimeUnits[] = {"seconds", "milliseconds", "frames"};
// WithMode tests only for "bgra" and treats the other word as the ordinary mode, so a third mode
// would need a change there.
constexpr std::string_view kModes[] = {"bgra", "ordinary"};
// The sound and background lists serve the help and the completion. Their options are read with
// Value or Required, not Choice, because a file name is allowed beside the listed words.
constexpr std::string_view kRenderSounds[] = {"background", "none"};
constexpr std::string_view kJoinSounds[] = {"none", "background"};
constexpr std::string_view kNoBackground[] = {"none"};
// Also read with Value: the name goes to ChooseEncoder as typed.
constexpr std::string_view kCodecNames[] = {"h264", "h265", "vp9", "prores", "ffv1"};

constexpr auto kFile = ValueCompletion::File;
constexpr auto kFolder = ValueCompletion::Folder;

// The render's groups of options, in the order the help lists them (after the inputs
// and the output, which have none).
constexpr std::string_view kWhatToRender = "what to render";
constexpr std::string_view kSound = "sound";
constexpr std::string_view kEncoding = "encoding";
constexpr std::string_view kRunning = "running";

// Each table's rows: long name, short name, whether it takes a value, the description,
// the range; then the value's name, its choices, what completes it and its group.
constexpr OptionDefinition kRenderOptions[] = {
    {"--background", "", true,
     "the picture under the overlay: a video or a still image; none: the overlay alone over transparency, kept as "
     "alpha (needs --size; ./none for a file named none)",
     nullptr, "FILE", kNoBackground, kFile},
    {"--overlay", "", true, "the overlay's picture: a video or a still image", nullptr, "FILE", {}, kFile},
    {"--output", "-o", true, "the file to write; its name says its type (see OUT above)", nullptr, "OUT", {}, kFile},
    {"--fps", "", true, "frames per second (default: the background's, 25 for a still)", &kFrameRateRange, "RATE",
     {}, {}, kWhatToRender},
    {"--size", "", true, "output size (default: the background's)", nullptr, "WxH", {}, {}, kWhatToRender},
    {"--start", "", true, "where in the background to begin (default 0)", &kStartRange, "SECONDS", {}, {},
     kWhatToRender},
    {"--length", "", true, "how much to render (default: the background's length, else the document's window)",
     &kLengthRange, "SECONDS", {}, {}, kWhatToRender},
    {"--at", "", true, "the time of a single image's frame (default 0)", &kAtRange, "SECONDS", {}, {},
     kWhatToRender},
    {"--time-unit", "", true, "the document's time unit (default seconds)", nullptr, "UNIT", kTimeUnits, {},
     kWhatToRender},
    {"--mode", "", true, "how the overlay draws (default: bgra when the root element is <bgra>)", nullptr, "MODE",
     kModes, {}, kWhatToRender},
    {"--audio", "", true,
     "the sound of a video output: background (default: the background's first audio stream, from --start), none, "
     "or FILE (its first audio stream, from its own beginning; ./none for a file named none); a sound shorter than "
     "the render ends where it ends, a longer one is cut to the render",
     nullptr, "SOUND", kRenderSounds, kFile, kSound},
    {"--codec", "", true,
     "the video codec: prores is 422 HQ (4444 with alpha), ffv1 lossless (default: the output's, h264, or vp9 for "
     ".webm; with --background none prores for .mov, vp9 for .webm, ffv1 for .mkv)",
     nullptr, "NAME", kCodecNames, {}, kEncoding},
    {"--crf", "", true,
     "the quality, lower is better: 0 to 51 for h264 and h265 (default 18 and 23), 0 to 63 for vp9 (default 30); "
     "prores and ffv1 have none",
     nullptr, "N", {}, {}, kEncoding},
    {"--preset", "", true,
     "speed against size: ultrafast, superfast, veryfast, faster, fast (default), medium, slow, slower, veryslow, "
     "placebo; vp9 maps them to its deadline and cpu-used (realtime 8, 7, 6, good 5 to 0, best 0); prores and ffv1 "
     "have none",
     nullptr, "NAME", {}, {}, kEncoding},
    {"--pix-fmt", "", true,
     "the encoder's planar YUV layout (default yuv420p, yuv422p10 for prores; with --background none yuva420p for "
     "vp9, yuva444p10 for prores, yuva444p for ffv1)",
     nullptr, "FMT", {}, {}, kEncoding},
    {"--threads", "", true, "codec threads (default 0: the codecs choose)", &kThreadsRange, "N", {}, {}, kEncoding},
    {"--quiet", "-q", false, "no progress bar, no summary", nullptr, {}, {}, {}, kRunning},
    {"--timings", "", false, "each stage's busy time (decode, draw, encode), its share and the rate", nullptr, {}, {},
     {}, kRunning},
    {"--jobs", "", true, "segments rendered in parallel (default: the cores; 1: one after another)", &kJobsRange, "N",
     {}, {}, kRunning},
    {"--segment", "", true, "render segment K (from 0) of N alone into a part -o NAME.mkv (or .webm), for join",
     nullptr, "K/N", {}, {}, kRunning},
};
// An absent --audio is not the same as "none" here: RunJoin then leaves the sound as the parts
// record it.
constexpr OptionDefinition kJoinOptions[] = {
    {"--output", "-o", true, "the joined video: .mp4, .mov, .mkv (H.264 parts) or .webm, .mkv (VP9 parts)", nullptr,
     "OUT", {}, kFile},
    {"--audio", "", true,
     "the sound over the whole render: as the parts record it (default), none, background (the parts' background) "
     "or FILE",
     nullptr, "SOUND", kJoinSounds, kFile},
};
// Fields left out at the end of a row take the defaults of OptionDefinition: no range, no choices,
// no completion and no group.
constexpr OptionDefinition kDemoOptions[] = {
    {"--output", "-o", true, "the folder to write into (default orbel-demo)", nullptr, "DIR", {}, kFolder},
    {"--threads", "", true, "encoder threads", &kThreadsRange, "N"},
    {"--quiet", "-q", false, "no progress bar, no summary"},
};
constexpr OptionDefinition kLintOptions[] = {
    {"--quiet", "-q", false, "print the traps only"},
};
// The rate here has a fixed default, since plot opens no picture to take one from.
constexpr OptionDefinition kPlotOptions[] = {
    {"--output", "-o", true, "the plot to write: a .png picture or an .svg drawing", nullptr, "FILE", {}, kFile},
    {"--size", "", true, "the destination window (default 640x360)", nullptr, "WxH"},
    {"--fps", "", true, "frames per second of the sampled frames (default 25)", &kFrameRateRange, "RATE"},
    {"--length", "", true, "time plotted (default: the document's window)", &kLengthRange, "SECONDS"},
    {"--time-unit", "", true, "the document's time unit (default seconds)", nullptr, "UNIT", kTimeUnits},
};

// The encoder of a video output as the options ask; refuses them for images.
std::optional<EncoderChoice> EncoderOption(const CCommandLine& line, const OutputTarget& target, bool bAlpha)
{
    // The values go on as text, and an option that was not given stays empty, so ChooseEncoder can
    // tell a default from a request.
    EncoderRequest request;
    request.m_sCodec = line.Value("--codec");
    request.m_sCrf = line.Value("--crf");
    request.m_sPreset = line.Value("--preset");
    request.m_sPixelFormat = line.Value("--pix-fmt");
    request.m_bAlpha = bAlpha;
    // The type is dereferenced here, so the caller must have refused an unknown output type
    // already.
    if (target.m_nKind == OutputKind::Video)
        return ChooseEncoder(*target.m_pType, request);
    // For an image these options are an error and are not silently ignored. --threads is left out
    // of the list because it also applies to decoding the inputs.
    for (const char* option : {"--codec", "--crf", "--preset", "--pix-fmt"})
        if (line.Has(option))
            throw CToolError(option, "sets a video's encoder; an image or an image sequence has none", 2);
    return std::nullopt;
}

// The image type of a render over transparency, which keeps alpha.
const OutputType& AlphaImageTypeOf(const std::string& sOutput, const OutputType& type)
{
    const OutputType* alpha = AlphaImageType(type);
    // The message proposes the same name as a PNG: "out.jpg" becomes "out.png". The extension is
    // known to be there, because the output type was recognised from the name.
    if (!alpha)
        throw CToolError("--background", "none keeps an alpha channel, which " + std::string(type.m_sDescription) +
                                             " cannot; write " + sOutput.substr(0, sOutput.rfind('.')) + ".png",
                         2);
    return *alpha;
}

// The sound of a render: none by default over transparency, which has none.
AudioChoice AudioOption(const CCommandLine& line, const std::string& sBackground, bool bTransparent)
{
    const auto value = line.Value("--audio");
    if (!bTransparent)
        return AudioChoiceOf(value, sBackground);
    // Refused by hand, since over transparency sBackground is the word for no background and not a
    // file that could hold sound.
    if (value == "background")
        throw CToolError("--audio", "background: --background none has no sound; give none or FILE", 2);
    // Leaving the option out gives silence here, whereas with a background AudioChoiceOf decides
    // what an absent value means.
    return value ? AudioChoiceOf(value, sBackground) : AudioChoice();
}

// Within kThreadsRange, so exactly an int.
int ThreadsOption(const CCommandLine& line)
{
    return static_cast<int>(line.Number("--threads").value_or(0.0));
}

std::string ConfigArgument(const CCommandLine& line)
{
    // The parser enforces only the largest number of positional words, so the smallest is checked
    // here. The error uses the name the usage text shows.
    if (line.Positional().empty())
        throw CToolError("CONFIG", "is required (the configuration document)", 2);
    return line.Positional().front();
}

TimeUnit TimeUnitOption(const CCommandLine& line)
{
    // One of the table's choices, each of which names a unit.
    return TimeUnitNamed(line.Choice("--time-unit").value_or("seconds")).value();
}

// The document, loaded as the overlay will load it; CToolError naming the file otherwise.
std::string LoadDocument(const std::string& sPath)
{
    const std::string text = ReadDocumentFile(sPath);
    if (const auto problem = DocumentLoadProblem(text))
        throw CToolError(sPath, "does not load: " + *problem);
    return text;
}

// The document with the mode asked for: the overlay draws in bgra mode exactly when the
// root element is named "bgra".
std::string WithMode(const CCommandLine& line, const std::string& sPath, std::string text, bool& bBgra)
{
    // bBgra is an output: first what the document says, then what --mode asks for, if given. The
    // caller must use the returned text with it, as the two describe the same mode.
    bBgra = OverlayRootName(text) == "bgra";
    const auto mode = line.Choice("--mode");
    if (!mode)
        return text;
    const bool wanted = *mode == "bgra";
    // The root is renamed only when it disagrees with the request, so a document that already fits
    // keeps its text. With a root of "overlay" and --mode bgra, the root becomes "bgra".
    if (wanted != bBgra) {
        const auto renamed = WithRootName(text, wanted ? "bgra" : "overlay");
        if (!renamed)
            throw CToolError(sPath, "has no root element to give the " + *mode + " mode");
        text = *renamed;
    }
    bBgra = wanted;
    return text;
}

// The document's window in seconds, when it has one.
double WindowSeconds(const std::string& text, TimeUnit unit, int num, int den)
{
    // The model's times are in the document's own unit; the frame rate is passed along because a
    // unit of frames needs it to become seconds. The result may be zero, and RunRender and RunPlot
    // then use a default of their own.
    const CAnimationModel model(text);
    return SecondsOf(unit, model.EndTime() - model.StartTime(), num, den);
}

void MakeFolder(const std::string& sPath)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is accepted. An existing folder is used
    // as it is, with whatever it contains.
    if (stat(sPath.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw CToolError(sPath, "is not a folder");
        return;
    }
    // Makes the last level only; a missing parent folder ends in the error. The mode is further
    // reduced by the process's umask.
    if (mkdir(sPath.c_str(), 0755) != 0)
        throw CToolError(sPath, "cannot make the folder: " + ErrnoText(errno));
}

void WriteTextFile(const std::string& sPath, const std::string& sText)
{
    CTempFile file(sPath);
    file.WriteAll(sText.data(), sText.size());
    // Commit comes last, so a write that throws does not reach it.
    file.Commit();
}

} // namespace

int RunRender(std::span<const std::string> args)
{
    const CCommandLine line(kRenderOptions, args, 1);
    // The order of these four reads decides which missing argument is reported first.
    const std::string configPath = ConfigArgument(line);
    const std::string backgroundPath = line.Required("--background");
    const std::string overlayPath = line.Required("--overlay");
    const std::string outputPath = line.Required("--output");
    OutputTarget target = OutputTargetOf(outputPath);
    // The type pointer is dereferenced from here on, so an unknown type has to stop the command
    // now.
    if (!target.m_pType)
        throw CToolError(outputPath, "unknown output type; the tool writes " + std::string(OutputTypesText()));
    const bool transparent = IsNoBackground(backgroundPath);
    // Without a background there is no picture to take the size from.
    if (transparent && !line.Has("--size"))
        throw CToolError("--background", "none needs the output's --size WxH", 2);
    // The type is swapped before the target is used further, so the image writer and the render
    // request both see the one that keeps alpha. A video keeps its type and gets alpha through the
    // encoder choice below.
    if (transparent && target.m_nKind != OutputKind::Video)
        target.m_pType = &AlphaImageTypeOf(outputPath, *target.m_pType);
    const std::optional<EncoderChoice> encoder = EncoderOption(line, target, transparent);
    const TimeUnit unit = TimeUnitOption(line);
    const int threads = ThreadsOption(line);
    const double start = line.Number("--start").value_or(0.0);
    const AudioChoice audio = AudioOption(line, backgroundPath, transparent);
    // Only a named file is refused. The word "background" passes, as it asks for no more than the
    // default does.
    if (audio.m_nSource == AudioSource::File && target.m_nKind != OutputKind::Video)
        throw CToolError("--audio", "an image or an image sequence carries no sound; write a video (.mp4 .mov .mkv "
                                    ".webm) or leave --audio out",
                         2);
    // Read and checked before the media are opened, so a wrong segment or part name fails early.
    std::optional<SegmentChoice> segment;
    if (const auto choice = line.Value("--segment")) {
        segment = ParseSegmentChoice(*choice);
        CheckPartOutput(outputPath, target);
    }
    // Number has checked --jobs against its range, so the cast is exact. Whether it was given at
    // all is passed to RenderInParallel separately.
    const int jobs = line.Has("--jobs") ? static_cast<int>(*line.Number("--jobs")) : AvailableCores();
    bool bgra = false;
    // From here on the text in memory is the document that counts: with --mode its root may differ
    // from the file's.
    const std::string document = WithMode(line, configPath, LoadDocument(configPath), bgra);

    InstallInterruptHandlers();
    QuietFfmpegLog();
    // Declared before the sinks, so it is destroyed after them.
    const CComSession session; // for the sinks, which run on this thread
    RenderSettings settings;
    // This must come before the background is made: over transparency the source is built from
    // these two numbers, which the check above has made sure are given.
    if (const auto size = line.Value("--size"))
        ParseSize("--size", *size, settings.m_nWidth, settings.m_nHeight);
    std::unique_ptr<IPictureSource> background;
    // A borrowed view of the background when it is a file, null over transparency. The unique_ptr
    // above owns the object, so this is valid only as long as that holds it.
    const CMediaInput* backgroundFile = nullptr;
    if (transparent) {
        background = std::make_unique<CTransparentSource>(settings.m_nWidth, settings.m_nHeight);
    } else {
        auto file = std::make_unique<CMediaInput>(backgroundPath, start, threads);
        // Taken before the move, which leaves the local pointer empty.
        backgroundFile = file.get();
        background = std::move(file);
    }
    const PictureColour backgroundColour = backgroundFile ? backgroundFile->Colour() : PictureColour();
    // The overlay is read from its own beginning; --start moves only the background.
    CMediaInput overlay(overlayPath, 0.0, threads);

    settings.m_nTimeUnit = unit;
    settings.m_bBgra = bgra;
    settings.m_bQuiet = line.Has("--quiet");
    settings.m_bTimings = line.Has("--timings");
    settings.m_sDocumentName = configPath;
    // --fps wins over the background's rate. If neither gives one, the default in RenderSettings
    // stays.
    if (const auto fps = line.Rate("--fps"))
        std::tie(settings.m_nRateNum, settings.m_nRateDen) = *fps;
    else if (const auto rate = background->FrameRate())
        std::tie(settings.m_nRateNum, settings.m_nRateDen) = *rate;
    if (!line.Has("--size"))
        settings.m_nWidth = background->Width(), settings.m_nHeight = background->Height();
    // This rounded quotient only turns seconds into frame counts; the exact fraction stays in the
    // settings.
    const double rate = static_cast<double>(settings.m_nRateNum) / settings.m_nRateDen;
    if (target.m_nKind == OutputKind::Image) {
        const double at = line.Number("--at").value_or(0.0);
        // The frames up to the wanted one are counted and only the last is kept. At 2 seconds and
        // 25 fps the first kept frame is 50 and the count 51, which leaves one frame.
        settings.m_nFirstKept = std::llround(at * rate);
        settings.m_nFrames = settings.m_nFirstKept + 1;
    } else {
        // The length comes from --length, else the background's duration, else the document's
        // window, which is the usual case for a still background.
        double length = 0.0;
        std::string lengthSource; // the file the length comes from, when not given
        if (const auto given = line.Number("--length"))
            length = *given;
        else if (const auto duration = background->Duration())
            length = *duration, lengthSource = backgroundPath;
        else
            length = WindowSeconds(document, unit, settings.m_nRateNum, settings.m_nRateDen), lengthSource = configPath;
        // Only a derived length is replaced by 5 seconds; one given with --length is kept.
        if (!(length > 0.0) && !line.Has("--length"))
            length = 5.0;
        // Number has already held --length to this range, so only a derived length can get here,
        // and lengthSource then names the file it came from. The test also keeps the product below
        // small enough to round to an integer.
        if (length > kLengthRange.m_dMax) {
            char most[32];
            std::snprintf(most, sizeof most, "%.10g", kLengthRange.m_dMax);
            throw CToolError(lengthSource, "lasts longer than the longest render, " + std::string(most) +
                                               " seconds; give --length");
        }
        // 10 seconds at 30000/1001 are 299.7 frames, rounded to 300. A length that rounds to no
        // frame still gives one.
        settings.m_nFrames = std::max<int64_t>(1, std::llround(length * rate));
    }

    std::vector<NamedInput> inputs = {{"the overlay", overlayPath}, {"the configuration document", configPath}};
    if (!transparent)
        inputs.push_back({"the background", backgroundPath});
    if (audio.m_nSource == AudioSource::File)
        inputs.push_back({"the audio", audio.m_sPath});
    // Done before a sink exists, so an input is not overwritten while it is being read. The number
    // of frames kept is passed because an image sequence writes more than one file.
    RefuseOutputOverInputs(outputPath, target.m_nKind, settings.m_nFrames - settings.m_nFirstKept, inputs);
    // The cast gives both list entries the same type, which the braced list needs. The
    // background's entry is null over transparency and is skipped.
    if (!settings.m_bQuiet)
        for (const CMediaInput* input : {backgroundFile, static_cast<const CMediaInput*>(&overlay)})
            if (input)
                if (const auto note = AssumedColourNote(input->Path(), input->Colour(), input->Height()))
                std::printf("%s\n", note->c_str());
    // Gathers everything a segment or parallel render needs to know. The sound is passed as the
    // word from the command line, with the default written out, and not as the parsed choice.
    const RenderRequest request{configPath, document, backgroundPath, overlayPath, outputPath, target, encoder,
                                start, threads, line.Value("--audio").value_or(transparent ? "none" : "background"),
                                OutputColourOf(backgroundColour), settings};
    // A part ends the command here, without the summary line below; --jobs plays no role for it.
    if (segment) {
        RenderPart(request, *segment);
        return 0;
    }
    // True means the output is finished; false leaves the whole render to the single job below.
    // The last argument tells a --jobs given by the user from the default of the machine's cores.
    const bool parallel = RenderInParallel(request, jobs, line.Has("--jobs"));
    std::unique_ptr<IFrameSink> sink;
    if (!parallel) {
        if (target.m_nKind == OutputKind::Video) {
            // The span's length is frames times the inverse rate: 300 frames at 30000/1001 last
            // 10.01 seconds. It follows the rounded frame count and not the length asked for, so
            // sound and picture end together.
            VideoWriterOptions options;
            options.m_oColour = OutputColourOf(backgroundColour);
            options.m_oEncoder = encoder;
            options.m_oAudio = audio;
            // The sound spans the frames written, from the background's moment of the first.
            options.m_oSpan = {start, static_cast<double>(settings.m_nFrames) * settings.m_nRateDen / settings.m_nRateNum};
            sink = std::make_unique<CVideoWriter>(outputPath, *target.m_pType, settings.m_nWidth, settings.m_nHeight,
                                                  settings.m_nRateNum, settings.m_nRateDen, threads, options);
        }
        else
            sink = std::make_unique<CImageWriter>(outputPath, *target.m_pType, target.m_nKind);
        // Over transparency the ordinary mode's colour is premultiplied; the output's is straight.
        std::unique_ptr<IFrameSink> straight;
        // The wrapper holds a reference to the real sink, so it lives in this inner block and is
        // destroyed first. The bgra mode needs no conversion and goes straight to the sink.
        if (transparent && !bgra)
            straight = std::make_unique<CStraightAlphaSink>(*sink);
        IFrameSink* const sinks[] = {straight ? straight.get() : sink.get()};
        CRenderJob(settings, document).Run(*background, overlay, sinks);
    }
    // Counts the frames kept and not those stepped through, so a single image reports one frame
    // whatever its --at.
    if (!settings.m_bQuiet)
        std::printf("%s: %lld frame%s, %dx%d at %d/%d fps, %s mode\n", outputPath.c_str(),
                    static_cast<long long>(settings.m_nFrames - settings.m_nFirstKept),
                    settings.m_nFrames - settings.m_nFirstKept == 1 ? "" : "s", settings.m_nWidth, settings.m_nHeight,
                    settings.m_nRateNum, settings.m_nRateDen, bgra ? "bgra" : "ordinary");
    return 0;
}

int RunJoin(std::span<const std::string> args)
{
    // SIZE_MAX lifts the limit on positional words, as each one is a part.
    const CCommandLine line(kJoinOptions, args, SIZE_MAX);
    const std::string output = line.Required("--output");
    InstallInterruptHandlers();
    QuietFfmpegLog();
    CPartJoin join(line.Positional());
    // The word "background" is resolved against the path the parts recorded, which is why the join
    // must be constructed first. Without --audio the recorded choice stands.
    if (const auto audio = line.Value("--audio"))
        join.SetAudio(AudioChoiceOf(audio, join.Render().m_sBackground));
    join.Write(output);
    std::printf("%s: %lld frames from %zu parts\n", output.c_str(), static_cast<long long>(join.Render().m_nTotalFrames),
                line.Positional().size());
    return 0;
}

int RunDemo(std::span<const std::string> args)
{
    // The demo takes no positional words, so any such word is refused.
    const CCommandLine line(kDemoOptions, args, 0);
    const std::string folder = line.Value("--output").value_or("orbel-demo");
    const int threads = ThreadsOption(line);
    // The folder must exist before the writers below are given paths inside it.
    MakeFolder(folder);
    InstallInterruptHandlers();
    QuietFfmpegLog();
    const CComSession session; // for the sinks, which run on this thread

    RenderSettings settings;
    settings.m_sDocumentName = "demo.xml";
    settings.m_nWidth = kDemoWidth;
    settings.m_nHeight = kDemoHeight;
    settings.m_nRateNum = 25;
    // The frame count follows the bundled document's window: 4 seconds would give 100 frames. The
    // 25 is repeated in the rate above, the writer below and the summary, so these have to change
    // together.
    settings.m_nFrames = std::llround(WindowSeconds(kDemoDocument, TimeUnit::Seconds, 25, 1) * 25);
    settings.m_bQuiet = line.Has("--quiet");
    CGeneratedSource background(kDemoWidth, kDemoHeight, false, DemoBackground);
    // The time is ignored, so the overlay is one still picture and all its movement comes from the
    // document.
    CGeneratedSource overlay(kDemoOverlaySize, kDemoOverlaySize, true, [](double) { return DemoOverlay(); });
    const std::string video = folder + "/demo.mp4", sheet = folder + "/contact-sheet.png";
    CVideoWriter writer(video, *OutputTargetOf(video).m_pType, kDemoWidth, kDemoHeight, 25, 1, threads);
    // 4 by 3 makes the 12 pictures that the summary names; a different grid needs that text
    // changed too.
    CContactSheet contactSheet(sheet, settings.m_nFrames, 4, 3, 240, 135);
    // Both sinks are fed by one run, so the video and the contact sheet show the same frames.
    IFrameSink* const sinks[] = {&writer, &contactSheet};
    CRenderJob(settings, kDemoDocument).Run(background, overlay, sinks);
    // Written after the render, so a render that throws leaves no new configuration file behind.
    WriteTextFile(folder + "/demo.xml", kDemoDocument);
    if (!settings.m_bQuiet)
        std::printf("%s: %lld frames, %dx%d at 25 fps\n%s: 12 of them, from the first to the last\n"
                    "%s/demo.xml: the configuration\n",
                    video.c_str(), static_cast<long long>(settings.m_nFrames), kDemoWidth, kDemoHeight, sheet.c_str(),
                    folder.c_str());
    return 0;
}

int RunLint(std::span<const std::string> args)
{
    const CCommandLine line(kLintOptions, args, 1);
    const std::string path = ConfigArgument(line);
    const std::string text = ReadDocumentFile(path);
    // Reported here and not through LoadDocument: for lint a document that does not load is a
    // finding, with the same exit code as a trap.
    if (const auto problem = DocumentLoadProblem(text)) {
        std::fprintf(stderr, "orbel-overlay: %s: does not load: %s\n", path.c_str(), problem->c_str());
        return 1;
    }
    const CDocumentLint lint(text);
    for (const LintLine& entry : lint.Lines()) {
        // Warnings are printed in any case; --quiet drops only the descriptive lines, and the
        // closing count stays.
        if (entry.m_bWarning)
            std::printf("%s: warning: %s\n", path.c_str(), entry.m_sText.c_str());
        else if (!line.Has("--quiet"))
            std::printf("  %s\n", entry.m_sText.c_str());
    }
    const int warnings = lint.WarningCount();
    // The strings built here are temporaries that live until printf returns, so passing their
    // c_str() is valid.
    std::printf("%s: %s\n", path.c_str(),
                warnings == 0 ? "no traps found" : (std::to_string(warnings) + (warnings == 1 ? " trap" : " traps")).c_str());
    // The exit code lets a script or a build test a document without reading the text.
    return warnings == 0 ? 0 : 1;
}

int RunPlot(std::span<const std::string> args)
{
    const CCommandLine line(kPlotOptions, args, 1);
    const std::string path = ConfigArgument(line);
    const std::string output = line.Required("--output");
    // The length is checked first, because for a shorter name size() - 4 would wrap round and
    // compare would throw. The match is case-sensitive, so ".PNG" is refused.
    const bool svg = output.size() >= 4 && output.compare(output.size() - 4, 4, ".svg") == 0;
    const bool png = output.size() >= 4 && output.compare(output.size() - 4, 4, ".png") == 0;
    if (!svg && !png)
        throw CToolError(output, "unknown output type; plot writes .png or .svg", 2);
    const NamedInput inputs[] = {{"the configuration document", path}};
    // Checked before the document is loaded; a plot is one file, hence the count of 1.
    RefuseOutputOverInputs(output, OutputKind::Image, 1, inputs);
    const TimeUnit unit = TimeUnitOption(line);
    PlotSettings settings;
    settings.m_sTimeUnit = unit == TimeUnit::Seconds ? "s" : unit == TimeUnit::Milliseconds ? "ms" : "frames";
    if (const auto size = line.Value("--size"))
        ParseSize("--size", *size, settings.m_nWindowWidth, settings.m_nWindowHeight);
    // Kept as a fraction, so that a rate such as 30000/1001 gives exact frame times below.
    const auto [num, den] = line.Rate("--fps").value_or(std::pair{25, 1});
    const std::string document = LoadDocument(path);
    double length = line.Number("--length").value_or(0.0);
    // The window replaces the length only when --length is absent, but the 10-second default below
    // applies to any length that is not positive.
    if (!line.Has("--length"))
        length = WindowSeconds(document, unit, num, den);
    if (!(length > 0.0))
        length = 10.0;
    // Compared as a real number first: a document's window may be of any length.
    constexpr int64_t kMostFrames = 100000;
    const double wanted = length * num / den;
    // The extra frame puts a sample at both ends: 10 seconds at 25 fps give 251 frames, 0 to 250.
    // Above the limit the plot is cut to its first 100000 frames, and llround is not called on a
    // number it could not hold.
    const int64_t frames = wanted < kMostFrames - 1 ? std::llround(wanted) + 1 : kMostFrames;
    std::vector<double> times;
    // Each time is worked out from its frame number and not by adding up steps, so rounding errors
    // do not build up along the plot.
    for (int64_t i = 0; i < frames; ++i)
        times.push_back(OverlayTime(unit, i, num, den));
    QuietFfmpegLog();
    const CAnimationModel model(document);
    const size_t slash = path.rfind('/');
    const std::vector<AnimationSample> samples = model.Evaluate(times);
    // The plot is headed by the document's file name alone, without its folders.
    CPlot(PlotContentOf(model, samples), settings, slash == std::string::npos ? path : path.substr(slash + 1))
        .Write(output);
    std::printf("%s: %lld frames plotted\n", output.c_str(), static_cast<long long>(frames));
    return 0;
}

std::span<const CommandDefinition> ToolCommands()
{
    // Static, because the returned span points at this array after the function has ended. It is
    // built on the first call, as the render row's details are a string put together at run time.
    // A new subcommand needs a row here with its option table and its Run function.
    static const CommandDefinition commands[] = {
        {"render", "CONFIG --background FILE --overlay FILE -o OUT [options]",
         "draws the overlay the document CONFIG animates onto the background",
         "OUT: " + std::string(OutputTypesText()), kRenderOptions, ValueCompletion::File, RunRender},
        {"join", "PART... -o OUT [--audio none|background|FILE]",
         "joins the parts of render --segment without re-encoding", {}, kJoinOptions, ValueCompletion::File,
         RunJoin},
        {"demo", "[-o DIR]", "renders the bundled example over generated pictures", {}, kDemoOptions,
         ValueCompletion::None, RunDemo},
        {"lint", "CONFIG", "what the document configures and its traps (exit 1 on a trap)", {}, kLintOptions,
         ValueCompletion::File, RunLint},
        {"plot", "CONFIG -o FILE.png|FILE.svg", "the centre's path over the frame, the scale and the angle over time, on axes", {}, kPlotOptions,
         ValueCompletion::File, RunPlot},
    };
    return commands;
}
