/*
 * Renders a video or image sequence in spans of frames, each span with its own inputs and overlay
 * job. RenderPart renders one span of a fixed number into a part file for a later join, while
 * RenderInParallel queues all spans over several jobs in this process. Both take their spans from
 * PlanByCost, which is given the background's key frames. Parallel video spans become temporary
 * Matroska parts that are joined at the end; sequence spans write their images to the output
 * directly. The request is shared by the jobs and stays constant; each span works on its own copy
 * of the settings.
 */
#include "SegmentedRender.h"

#include "CImageWriter.h"
#include "CMediaInput.h"
#include "COverlayHost.h"
#include "CPartJoin.h"
#include "CSegmentRunner.h"
#include "CSegmentSink.h"
#include "CStraightAlphaSink.h"
#include "CTempFolder.h"
#include "CTransparentSource.h"
#include "CVideoWriter.h"
#include "KeyFrameScan.h"
#include "PartTags.h"
#include "SegmentCostPlan.h"
#include "TimeUnit.h"
#include "ToolError.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// With 8 jobs the plan may hold up to 32 segments.
constexpr int64_t kSegmentsPerJob = 4;
// Segment counts are 64-bit but the planner's job count is an int; this cap keeps the conversion
// in range.
constexpr int64_t kMostPlannedJobs = 1 << 20;

// The background of a job whose inputs start dOffset seconds into the render.
std::unique_ptr<IPictureSource> OpenBackground(const RenderRequest& request, double dOffset, int nThreads)
{
    // Transparency is the same at every time, so the offset and the thread count play no part.
    if (IsNoBackground(request.m_sBackgroundPath))
        return std::make_unique<CTransparentSource>(request.m_oSettings.m_nWidth, request.m_oSettings.m_nHeight);
    // The offset counts from the render's first frame, so the start is added: a start of 10 s and
    // an offset of 4 s open the background at 14 s.
    return std::make_unique<CMediaInput>(request.m_sBackgroundPath, request.m_dStart + dOffset, nThreads);
}

// Renders the span's frames into the sinks, with the job's own inputs opened at the
// span's first frame and its own overlay object, on the calling thread (inside a COM
// session of it).
// bAlone: the only job of the process, with its own progress bar and timings.
void RenderSpan(const RenderRequest& request, SegmentSpan span, int nThreads, bool bAlone,
                std::span<IFrameSink* const> sinks)
{
    // A copy, because other jobs read the same request while this one narrows the settings to its
    // span.
    RenderSettings settings = request.m_oSettings;
    settings.m_bQuiet = settings.m_bQuiet || !bAlone;
    settings.m_bTimings = settings.m_bTimings && bAlone;
    settings.m_nFirstFrame = span.m_nFirst;
    settings.m_nFrames = span.m_nFrames;
    settings.m_nFirstKept = span.m_nFirst;
    // The cast comes first, so the whole expression is computed in doubles: frame 300 at
    // 30000/1001 is 300 * 1001 / 30000 = 10.01 s.
    const double offset = static_cast<double>(span.m_nFirst) * settings.m_nRateDen / settings.m_nRateNum;
    const std::unique_ptr<IPictureSource> background = OpenBackground(request, offset, nThreads);
    // Only the span's offset applies here; m_dStart is a position in the background, not in the
    // overlay.
    CMediaInput overlay(request.m_sOverlayPath, offset, nThreads);
    if (!IsNoBackground(request.m_sBackgroundPath) || settings.m_bBgra) {
        CRenderJob(settings, request.m_sDocument).Run(*background, overlay, sinks);
        return;
    }
    // Over transparency the ordinary mode's colour is premultiplied; the output's is straight.
    std::vector<std::unique_ptr<CStraightAlphaSink>> straight;
    // Plain pointers for Run, while the vector above owns the wrappers. Growth of that vector
    // moves the unique_ptrs but not the wrappers, so these pointers stay valid until Run returns.
    std::vector<IFrameSink*> straightSinks;
    for (IFrameSink* sink : sinks)
        straightSinks.push_back(straight.emplace_back(std::make_unique<CStraightAlphaSink>(*sink)).get());
    CRenderJob(settings, request.m_sDocument).Run(*background, overlay, straightSinks);
}

const char* TimeUnitWord(TimeUnit nUnit)
{
    // There is no default, so compilers can warn about an enumerator without a case; Seconds
    // leaves the switch for the return below.
    switch (nUnit) {
    case TimeUnit::Milliseconds:
        return "milliseconds";
    case TimeUnit::Frames:
        return "frames";
    case TimeUnit::Seconds:
        break;
    }
    return "seconds";
}

// Describes one part for its tags. The request must still hold the whole render's settings:
// m_nTotalFrames comes from them, whereas the span gives the part's own first frame and length.
// m_pType must be set.
PartInfo PartInfoOf(const RenderRequest& request, int64_t nSegments, int64_t nSegment, SegmentSpan span)
{
    const RenderSettings& settings = request.m_oSettings;
    PartInfo info;
    info.m_nWidth = settings.m_nWidth;
    info.m_nHeight = settings.m_nHeight;
    info.m_nRateNum = settings.m_nRateNum;
    info.m_nRateDen = settings.m_nRateDen;
    // Without an encoder in the request the type's default is recorded, so the record names the
    // settings either way.
    info.m_sEncoder = EncoderSettingsText(request.m_oEncoder ? *request.m_oEncoder
                                                             : DefaultEncoder(*request.m_oTarget.m_pType));
    info.m_sMode = settings.m_bBgra ? "bgra" : "ordinary";
    info.m_sTimeUnit = TimeUnitWord(settings.m_nTimeUnit);
    info.m_sDocument = request.m_sConfigPath;
    // The path alone would not show that the document's content changed between two parts.
    info.m_sDocumentHash = TextFingerprint(request.m_sDocument);
    info.m_sBackground = request.m_sBackgroundPath;
    info.m_sOverlay = request.m_sOverlayPath;
    info.m_sAudio = request.m_sAudio;
    info.m_dStart = request.m_dStart;
    info.m_nTotalFrames = settings.m_nFrames;
    info.m_nSegments = nSegments;
    info.m_nSegment = nSegment;
    info.m_nFirstFrame = span.m_nFirst;
    info.m_nFrames = span.m_nFrames;
    return info;
}

// A part's writer: the render's colour, and the record join reads back.
VideoWriterOptions PartOptions(const RenderRequest& request, const PartInfo& info)
{
    VideoWriterOptions options;
    options.m_oColour = request.m_oColour;
    options.m_oTags = PartTagsOf(info);
    options.m_oEncoder = request.m_oEncoder;
    return options;
}

// Parallel parts are Matroska with the output's encoder.
OutputType PartTypeFor(const OutputType& output)
{
    return {".mkv", true, "matroska", output.m_sEncoder, output.m_nPixelFormat, "a part"};
}

void RenderVideoSegments(const RenderRequest& request, const CostPlan& plan)
{
    const std::vector<SegmentSpan>& spans = plan.m_oSpans;
    const RenderSettings& settings = request.m_oSettings;
    const OutputType type = PartTypeFor(*request.m_oTarget.m_pType);
    // The output's name is held from the start, as a serial render holds it.
    CTempFile output(request.m_sOutputPath);
    // The parts lie in this folder, so it must stay in scope until the join has read them.
    const CTempFolder folder(request.m_sOutputPath);
    std::vector<std::string> parts;
    // All names are made before the jobs start, which then only read the vector.
    for (size_t k = 0; k < spans.size(); ++k)
        parts.push_back(folder.Path() + "/part-" + std::to_string(k) + ".mkv");
    CSegmentRunner runner(plan.m_nJobs, settings.m_nFrames, settings.m_bQuiet);
    runner.Run(
        spans.size(),
        [&](size_t n) {
            // n is the place in the queue and k the place in the video. With an order of 2, 0, 1
            // the first job taken renders part-2, yet names, tags and the join go by k, so the
            // parts are joined in time order whichever finishes first.
            const size_t k = plan.m_oOrder[n];
            const PartInfo info = PartInfoOf(request, static_cast<int64_t>(spans.size()), static_cast<int64_t>(k),
                                             spans[k]);
            CVideoWriter writer(parts[k], type, settings.m_nWidth, settings.m_nHeight, settings.m_nRateNum,
                                settings.m_nRateDen, plan.m_nThreads, PartOptions(request, info));
            // Each part is a file of its own and can be finished within its job, so the commit
            // returned below has nothing left to do.
            CSegmentSink sink(writer, runner, CSegmentSink::Finishing::Now);
            IFrameSink* const sinks[] = {&sink};
            RenderSpan(request, spans[k], plan.m_nThreads, false, sinks);
            return CSegmentRunner::Commit();
        },
        [] { return std::make_shared<CComSession>(); });
    // Reached only when Run has returned without throwing, so a failed segment never leads to a
    // join.
    CPartJoin(parts).WriteTo(output);
}

void RenderSequenceSegments(const RenderRequest& request, const CostPlan& plan)
{
    const std::vector<SegmentSpan>& spans = plan.m_oSpans;
    CSegmentRunner runner(plan.m_nJobs, request.m_oSettings.m_nFrames, request.m_oSettings.m_bQuiet);
    runner.Run(
        spans.size(),
        [&](size_t n) {
            const size_t k = plan.m_oOrder[n];
            // Shared, because the commit returned below outlives this call: its copy of the
            // pointer keeps the writer alive until Finish has run. The sink is local and must not
            // be captured there.
            auto writer = std::make_shared<CImageWriter>(request.m_sOutputPath, *request.m_oTarget.m_pType,
                                                         request.m_oTarget.m_nKind, spans[k].m_nFirst);
            CSegmentSink sink(*writer, runner, CSegmentSink::Finishing::OnCommit);
            IFrameSink* const sinks[] = {&sink};
            RenderSpan(request, spans[k], plan.m_nThreads, false, sinks);
            // Finishing is left to the commit, matching the sink's OnCommit; a video part does it
            // inside the job instead.
            return CSegmentRunner::Commit([writer] { writer->Finish(); });
        },
        [] { return std::make_shared<CComSession>(); });
}

} // namespace

// Gives the background's key frames as frame numbers of the render, or marks it as a still. The
// list is what the planner and the notice in RenderPart work with.
RenderKeyFrames KeyFramesOf(const RenderRequest& request)
{
    const RenderSettings& settings = request.m_oSettings;
    RenderKeyFrames keys;
    // Transparency is a still.
    keys.m_bStill = IsNoBackground(request.m_sBackgroundPath);
    if (keys.m_bStill)
        return keys;
    const std::vector<double> seconds = KeyFrameSeconds(request.m_sBackgroundPath);
    // A background for which no key frames are found is treated as a still too.
    keys.m_bStill = seconds.empty();
    for (const double key : seconds) {
        // Key times count from the background's beginning, so the start is taken off: a key at 14
        // s with a start of 10 s lies 4 s into the render, which is frame 100 at 25 fps.
        const int64_t frame = FrameOfKey(key - request.m_dStart, settings.m_nRateNum, settings.m_nRateDen,
                                         settings.m_nFrames);
        // Frame 0 begins the first span whatever the keys are, so it is no place to cut.
        if (frame > 0)
            keys.m_oFrames.push_back(frame);
    }
    keys.m_oFrames = UsableKeyFrames(settings.m_nFrames, keys.m_oFrames);
    return keys;
}

// Fills in what both ways of planning share. The caller still has to set the jobs, the cores and
// the limits on the number of segments.
CostPlanRequest CostRequestOf(const RenderRequest& request, const RenderKeyFrames& keys)
{
    const RenderSettings& settings = request.m_oSettings;
    CostPlanRequest cost;
    cost.m_nFrames = settings.m_nFrames;
    cost.m_nWidth = settings.m_nWidth;
    cost.m_nHeight = settings.m_nHeight;
    cost.m_nThreads = request.m_nThreads;
    cost.m_oKeys.m_oFrames = keys.m_oFrames;
    cost.m_oKeys.m_bStill = keys.m_bStill;
    return cost;
}

std::vector<SegmentSpan> PlanRender(const RenderRequest& request, const RenderKeyFrames& keys, int64_t nSegments)
{
    // As --jobs N would plan N segments on this machine, so that the parts joined are
    // the render --jobs N writes where it chooses N segments.
    CostPlanRequest cost = CostRequestOf(request, keys);
    cost.m_nJobs = static_cast<int>(std::min<int64_t>(nSegments, kMostPlannedJobs));
    cost.m_nCores = AvailableCores();
    cost.m_bJobsGiven = true;
    // Equal limits pin the plan to exactly nSegments spans, which RenderPart relies on when it
    // picks one by index.
    cost.m_nFewest = cost.m_nMost = nSegments;
    return PlanByCost(cost).m_oSpans;
}

void CheckPartOutput(const std::string& sOutput, const OutputTarget& target)
{
    // The null test comes first, so the muxer is read only from a type that exists. RenderPart
    // dereferences the type, so this check belongs before it. The 2 is the exit code of a wrong
    // command line.
    if (!target.m_pType || target.m_nKind != OutputKind::Video ||
        (std::string_view(target.m_pType->m_sMuxer) != "matroska" && std::string_view(target.m_pType->m_sMuxer) != "webm"))
        throw CToolError(sOutput, "a part of --segment is Matroska: give -o NAME.mkv (H.264) or NAME.webm (VP9)", 2);
}

void RenderPart(const RenderRequest& request, SegmentChoice choice)
{
    const RenderSettings& settings = request.m_oSettings;
    // A segment needs at least one frame: 10 segments of 10 frames pass, 11 do not. This is tested
    // before the key-frame scan, which opens the background.
    if (choice.m_nCount > settings.m_nFrames)
        throw CToolError("--segment", std::to_string(choice.m_nCount) + " segments of a render of " +
                                          std::to_string(settings.m_nFrames) + " frames; at most one a frame", 2);
    const RenderKeyFrames keys = KeyFramesOf(request);
    // m_nIndex counts from 0 and must be below m_nCount, the number of spans planned.
    const SegmentSpan span = PlanRender(request, keys, choice.m_nCount)[static_cast<size_t>(choice.m_nIndex)];
    // Only a notice; the render goes on. A span at frame 0 or over a still has no key frame to
    // miss. The binary search needs the key frames in ascending order.
    if (!settings.m_bQuiet && !keys.m_bStill && span.m_nFirst > 0 &&
        !std::binary_search(keys.m_oFrames.begin(), keys.m_oFrames.end(), span.m_nFirst))
        std::printf("%s: this segment starts at frame %lld, off a key frame: its decoder decodes from the key "
                    "frame before\n",
                    request.m_sOutputPath.c_str(), static_cast<long long>(span.m_nFirst));
    const OutputType& type = *request.m_oTarget.m_pType;
    const PartInfo info = PartInfoOf(request, choice.m_nCount, choice.m_nIndex, span);
    // The part keeps the output's own type, so a .webm stays WebM, and as the only job it gets the
    // request's full thread count. The writer is the sink itself, with no runner in between.
    CVideoWriter writer(request.m_sOutputPath, type, settings.m_nWidth, settings.m_nHeight, settings.m_nRateNum,
                        settings.m_nRateDen, request.m_nThreads, PartOptions(request, info));
    IFrameSink* const sinks[] = {&writer};
    RenderSpan(request, span, request.m_nThreads, true, sinks);
    // The last frame is inclusive: 50 frames from 100 are printed as 100 to 149.
    if (!settings.m_bQuiet)
        std::printf("%s: segment %lld of %lld, frames %lld to %lld of %lld\n", request.m_sOutputPath.c_str(),
                    static_cast<long long>(choice.m_nIndex), static_cast<long long>(choice.m_nCount),
                    static_cast<long long>(span.m_nFirst), static_cast<long long>(span.m_nFirst + span.m_nFrames - 1),
                    static_cast<long long>(settings.m_nFrames));
}

// True means the output is written. False means nothing was rendered and the serial render is
// still to be done; failures are thrown.
bool RenderInParallel(const RenderRequest& request, int nJobs, bool bJobsGiven)
{
    // Before the early returns, so that leftovers go even when this render turns out to be serial.
    if (request.m_oTarget.m_nKind == OutputKind::Video)
        RemoveTempFolderLeftovers(request.m_sOutputPath);
    if (nJobs < 2 || request.m_oTarget.m_nKind == OutputKind::Image)
        return false;
    const RenderSettings& settings = request.m_oSettings;
    if (settings.m_nFrames < 2)
        return false;
    // Started here so that the reported time includes the key-frame scan and the planning.
    const auto start = std::chrono::steady_clock::now();
    CostPlanRequest cost = CostRequestOf(request, KeyFramesOf(request));
    cost.m_nJobs = nJobs;
    cost.m_nCores = AvailableCores();
    // A queue of up to kSegmentsPerJob segments a job, so that unequal ones balance.
    cost.m_nMost = static_cast<int64_t>(nJobs) * kSegmentsPerJob;
    // The jobs the user asked for, where every segment keeps kMinSegmentFrames.
    cost.m_bJobsGiven = bJobsGiven;
    // If the frames fill only 6 segments of the minimum length, 8 requested jobs ask for at least
    // 6 segments, not 8. A render shorter than one such segment gives 0, which demands no split.
    if (bJobsGiven)
        cost.m_nFewest = std::min<int64_t>(nJobs, settings.m_nFrames / kMinSegmentFrames);
    const CostPlan plan = PlanByCost(cost);
    // One segment is estimated fastest: the serial render, every core on its codecs.
    if (plan.m_oSpans.size() < 2)
        return false;
    // Single images returned above, so the other branch is a sequence.
    if (request.m_oTarget.m_nKind == OutputKind::Video)
        RenderVideoSegments(request, plan);
    else
        RenderSequenceSegments(request, plan);
    if (request.m_oSettings.m_bTimings) {
        // The shares of the stages belong to one job's thread: --jobs 1 measures them.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t frames = request.m_oSettings.m_nFrames;
        // Jobs and segments are those of the plan, which may differ from the number requested. The
        // test of seconds avoids a division by zero.
        std::fprintf(stderr, "timings: %.3f s for %lld frames (%.1f fps) on %d jobs in %zu segments\n", seconds,
                     static_cast<long long>(frames), seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                     plan.m_nJobs, plan.m_oSpans.size());
    }
    return true;
}

// Counts the processors this process may run on, not those installed: bound to 4 of 16 it gives 4.
// If the call fails, as it does where the kernel's mask is larger than cpu_set_t, the answer is 1,
// so the result is never 0.
int AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return 1;
}
