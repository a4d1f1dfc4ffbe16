#include "SegmentCost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>

namespace {

// Measured on this project's build machine (one core of a 15-core x86-64 server, pinned,
// libx264 preset fast crf 18, 1920 x 1080 at 25 fps, the keyed, turning, scaled overlay):
// a render of 250 frames at one codec thread takes 54.5 ms of processor time a frame, of
// which decoding 5.5 ms (an ffmpeg decode alone: 5.8 ms; the lead-in of a segment starting
// 200 frames after its key frame: 5.1 ms), drawing and conversions 2.5 ms, encoding the
// rest. Per-picture work scales with the pixels; a small picture still costs
// kFixedFrameSeconds (160 x 90: 1.0 ms a frame against 0.4 ms by the pixels alone).
constexpr double kFullHdPixels = 1920.0 * 1080.0;
constexpr double kDecodeSeconds = 0.0055;
constexpr double kDrawSeconds = 0.0025;
constexpr double kEncodeSeconds = 0.0465;
constexpr double kFixedFrameSeconds = 0.0006;
// A render's process took 0.03 s before its first frame; one frame of 1920 x 1080
// 0.11-0.16 s in all, of 160 x 90 0.04 s: a segment's start-up (inputs, encoder and its lookahead, the first
// pictures' buffers) is about this fixed part and this part at 1920 x 1080. Of one frame's
// 0.11 s at 1920 x 1080 (0.08 s after the process's start), a still background saves
// 0.02 s (the video decoder's opening and first pictures); the encoder's opening and first
// frame take about 0.04 s; renders of 25 and 250 frames put the intercept, with the
// encoder's lookahead drained at the end, at 0.12 s.
constexpr double kFixedStartSeconds = 0.005;
constexpr double kFullHdStartSeconds = 0.07;
// The rest of a job's memory is touched over its first frames: a job's encoder at one
// codec thread holds about 290 MB at 1920 x 1080 (the one frame above touched about 100
// MB), each codec thread more about 65 MB (two jobs of five threads held 1.1 GB), and
// fresh memory costs the kernel 0.55 s a GB (300 MB touched by one process: 0.15-0.18 s
// of system time), 1 s a GB when ten processes touch theirs at once; renders on 10 jobs
// took 3.1-6.2 s of system time, on 6 jobs 0.8-1.2 s, on 3 jobs 0.4-0.5 s (11 cores
// under other load). Per job at 1920 x 1080: this much, this much more for each codec
// thread past the first, and this much more for each other job starting at once.
constexpr double kFullHdFreshMemorySeconds = 0.10;
constexpr double kFullHdStartPerThreadSeconds = 0.035;
constexpr double kFullHdStartPerJobSeconds = 0.03;
// A join of 4 parts of 1920 x 1080 (250 frames at crf 18) took 0.12 s after its
// process's start, of one part 0.04 s: mostly copying the frames, at least this for a part.
constexpr double kJoinPartSeconds = 0.005;
constexpr double kJoinFullHdFrameSeconds = 0.0004;
// libx264 on 50 frames of 1920 x 1080 at 1, 2, 3 and 4 threads: 2.42, 1.65, 1.37 and
// 1.16 s of wall time for 2.3, 2.7, 2.6 and 2.7 s of processor time; the whole render of
// 250 frames on one job of 11 codec threads 2.43 s (9.7 ms a frame against 48.4 ms at
// one thread): past four threads, the share falls as (4 / threads) ^ kEncodeShareExponent.
// The whole render took about as much user time at 2, 3 or 4 codec threads a job as at
// one (11.5-12.8 s against 12.2-12.4 s for 250 frames: the other stages' threads wait
// less), and 12.7-13.0 s against 10.6 s at 11 threads: kEncodeCpuGrowth more a thread.
constexpr std::array<double, 4> kEncodeWallShare = {1.0, 0.68, 0.57, 0.48};
constexpr double kEncodeShareExponent = 0.865;
constexpr double kEncodeCpuGrowth = 0.02;

double EncodeWallShare(int nThreads)
{
    if (nThreads <= 4)
        return kEncodeWallShare[static_cast<size_t>(std::max(nThreads, 1) - 1)];
    return kEncodeWallShare[3] * std::pow(4.0 / nThreads, kEncodeShareExponent);
}

} // namespace

SegmentCosts SegmentCostsFor(int nWidth, int nHeight, int nCodecThreads, int nJobs)
{
    const double share = std::max(0.0, static_cast<double>(nWidth)) * std::max(0, nHeight) / kFullHdPixels;
    const double decode = kFixedFrameSeconds / 3 + kDecodeSeconds * share;
    const double draw = kFixedFrameSeconds / 3 + kDrawSeconds * share;
    const double encode = kFixedFrameSeconds / 3 + kEncodeSeconds * share;
    SegmentCosts costs;
    const int threads = std::max(nCodecThreads, 1);
    costs.m_dStart = kFixedStartSeconds + (kFullHdStartSeconds + kFullHdFreshMemorySeconds +
                                           kFullHdStartPerThreadSeconds * (threads - 1) +
                                           kFullHdStartPerJobSeconds * std::max(nJobs - 1, 0)) *
                                              share;
    costs.m_dLeadIn = decode;
    // The three stages overlap: the slowest sets the pace.
    costs.m_dFrame = std::max({decode, draw, encode * EncodeWallShare(threads)});
    costs.m_dFrameCpu = decode + draw + encode * (1.0 + kEncodeCpuGrowth * (threads - 1));
    costs.m_dJoinPart = kJoinPartSeconds;
    costs.m_dJoinFrame = kFixedFrameSeconds / 30 + kJoinFullHdFrameSeconds * share;
    return costs;
}

int64_t SegmentKeys::LeadIn(int64_t nFirst) const
{
    if (m_bStill || nFirst <= 0)
        return 0;
    const auto after = std::upper_bound(m_oFrames.begin(), m_oFrames.end(), nFirst);
    const int64_t key = after == m_oFrames.begin() ? 0 : std::max<int64_t>(0, *(after - 1));
    return nFirst - key;
}

int64_t SegmentKeys::LastKeyIn(int64_t nAfter, int64_t nUpTo) const
{
    const auto after = std::upper_bound(m_oFrames.begin(), m_oFrames.end(), nUpTo);
    if (after == m_oFrames.begin() || *(after - 1) <= nAfter)
        return -1;
    return *(after - 1);
}

double SegmentSeconds(SegmentSpan span, const SegmentKeys& keys, const SegmentCosts& costs)
{
    return costs.m_dStart + static_cast<double>(keys.LeadIn(span.m_nFirst)) * costs.m_dLeadIn +
           static_cast<double>(span.m_nFrames) * costs.m_dFrame;
}

double SegmentCpuSeconds(SegmentSpan span, const SegmentKeys& keys, const SegmentCosts& costs)
{
    return costs.m_dStart + static_cast<double>(keys.LeadIn(span.m_nFirst)) * costs.m_dLeadIn +
           static_cast<double>(span.m_nFrames) * costs.m_dFrameCpu;
}

std::vector<size_t> LongestFirst(std::span<const SegmentSpan> spans, const SegmentKeys& keys,
                                 const SegmentCosts& costs)
{
    std::vector<double> seconds;
    for (const SegmentSpan& span : spans)
        seconds.push_back(SegmentSeconds(span, keys, costs));
    std::vector<size_t> order(spans.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return seconds[a] > seconds[b]; });
    return order;
}

double JoinSeconds(size_t nSpans, int64_t nFrames, const SegmentCosts& costs)
{
    if (nSpans < 2)
        return 0.0;
    return static_cast<double>(nSpans) * costs.m_dJoinPart + static_cast<double>(nFrames) * costs.m_dJoinFrame;
}

double EstimateRenderSeconds(std::span<const SegmentSpan> spans, const SegmentKeys& keys,
                             const SegmentCosts& costs, int nJobs, int nCores)
{
    // Each job's finishing time; the one that finishes first takes the next span.
    std::priority_queue<double, std::vector<double>, std::greater<>> free;
    for (int i = 0; i < std::max(nJobs, 1); ++i)
        free.push(0.0);
    double makespan = 0.0, cpu = 0.0;
    int64_t frames = 0;
    for (const size_t k : LongestFirst(spans, keys, costs)) {
        const double end = free.top() + SegmentSeconds(spans[k], keys, costs);
        free.pop();
        free.push(end);
        makespan = std::max(makespan, end);
        cpu += SegmentCpuSeconds(spans[k], keys, costs);
        frames += spans[k].m_nFrames;
    }
    return std::max(makespan, cpu / std::max(nCores, 1)) + JoinSeconds(spans.size(), frames, costs);
}
