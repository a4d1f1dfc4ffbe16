#include "SegmentPlan.h"

#include "ToolError.h"
#include "config/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Timestamps rounded to a stream's time base: a key frame this much after a frame's time
// still starts that frame.
constexpr double kKeyTolerance = 1e-3;

constexpr int64_t kMostSegments = 100000;

constexpr int64_t kKeyReachDivisor = 8;

// The whole word as a decimal count; nothing otherwise (signs, spaces, other text).
bool ParseWhole(std::string_view text, int64_t& nValue)
{
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), nValue);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<SegmentSpan> PlanSegments(int64_t nFrames, int64_t nSegments, std::span<const int64_t> candidates)
{
    std::vector<int64_t> sorted(candidates.begin(), candidates.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<SegmentSpan> spans;
    int64_t previous = 0;
    for (int64_t m = 1; m <= nSegments; ++m) {
        int64_t boundary = nFrames;
        if (m < nSegments) {
            // Room for one frame in this span and in each one after it.
            const int64_t lowest = previous + 1, highest = nFrames - (nSegments - m);
            // m * nFrames / nSegments, rounded, in 128 bits: no overflow for any count.
            const int64_t even = std::clamp(static_cast<int64_t>(
                                                (static_cast<__int128>(m) * nFrames + nSegments / 2) / nSegments),
                                            lowest, highest);
            boundary = even;
            // Candidates within an eighth of an even span of the split, the nearest (the
            // earlier of two as near): a decoder that starts off a key frame only decodes
            // the pictures back to the one before, while a longer segment renders whole
            // frames more, on the path the render waits for.
            const int64_t reach = nFrames / nSegments / kKeyReachDivisor;
            const auto from = std::lower_bound(sorted.begin(), sorted.end(), std::max(lowest, even - reach));
            const auto to = std::upper_bound(sorted.begin(), sorted.end(), std::min(highest, even + reach));
            if (from != to) {
                const auto after = std::lower_bound(from, to, even);
                boundary = after == to ? *(to - 1) : *after;
                if (after != from && even - *(after - 1) <= boundary - even)
                    boundary = *(after - 1);
            }
        }
        spans.push_back({previous, boundary - previous});
        previous = boundary;
    }
    return spans;
}

std::vector<int64_t> UsableKeyFrames(int64_t nFrames, std::span<const int64_t> candidates)
{
    std::vector<int64_t> usable;
    for (const int64_t frame : candidates)
        if (frame > 0 && frame < nFrames)
            usable.push_back(frame);
    std::sort(usable.begin(), usable.end());
    usable.erase(std::unique(usable.begin(), usable.end()), usable.end());
    return usable;
}

std::vector<SegmentSpan> PlanOnKeyFrames(int64_t nFrames, int64_t nSegments, std::span<const int64_t> candidates)
{
    const std::vector<int64_t> keys = UsableKeyFrames(nFrames, candidates);
    const int64_t count = std::min<int64_t>(std::max<int64_t>(nSegments, 1), static_cast<int64_t>(keys.size()) + 1);
    std::vector<SegmentSpan> spans;
    int64_t previous = 0;
    size_t next = 0; // the first key a later boundary may take
    for (int64_t m = 1; m <= count; ++m) {
        int64_t boundary = nFrames;
        if (m < count) {
            const int64_t even = static_cast<int64_t>((static_cast<__int128>(m) * nFrames + count / 2) / count);
            // Keys next .. last, leaving one for each boundary after this one.
            const size_t last = keys.size() - static_cast<size_t>(count - m);
            const auto first = keys.begin() + static_cast<std::ptrdiff_t>(next);
            const auto end = keys.begin() + static_cast<std::ptrdiff_t>(last) + 1;
            auto chosen = std::lower_bound(first, end, even);
            if (chosen == end || (chosen != first && even - *(chosen - 1) <= *chosen - even))
                --chosen;
            boundary = *chosen;
            next = static_cast<size_t>(chosen - keys.begin()) + 1;
        }
        spans.push_back({previous, boundary - previous});
        previous = boundary;
    }
    return spans;
}

namespace {

int64_t LongestSpan(const std::vector<SegmentSpan>& spans)
{
    int64_t longest = 0;
    for (const SegmentSpan& span : spans)
        longest = std::max(longest, span.m_nFrames);
    return longest;
}

} // namespace

std::vector<SegmentSpan> PlanFewestOnKeyFrames(int64_t nFrames, int64_t nSegments,
                                               std::span<const int64_t> candidates)
{
    std::vector<SegmentSpan> best = PlanOnKeyFrames(nFrames, nSegments, candidates);
    const int64_t longest = LongestSpan(best);
    for (int64_t count = static_cast<int64_t>(best.size()) - 1; count >= 1; --count) {
        std::vector<SegmentSpan> fewer = PlanOnKeyFrames(nFrames, count, candidates);
        if (LongestSpan(fewer) > longest)
            break;
        best = std::move(fewer);
    }
    return best;
}

int64_t WorthwhileSegmentFrames(int nWidth, int nHeight, int nRateNum, int nRateDen)
{
    constexpr double kFullHdPixels = 1920.0 * 1080.0;
    const double pixels = static_cast<double>(nWidth) * nHeight;
    const double rate = nRateDen > 0 ? static_cast<double>(nRateNum) / nRateDen : 0.0;
    const double frames = std::ceil(kWorthSeconds * rate * kFullHdPixels / std::max(pixels, kFullHdPixels / 64));
    return std::max<int64_t>(kMinSegmentFrames, VideoOverlay::SaturateToInt32(frames));
}

int64_t FrameOfKey(double dKeySeconds, int nRateNum, int nRateDen, int64_t nFrames)
{
    const double frame = std::ceil((dKeySeconds - kKeyTolerance) * nRateNum / nRateDen);
    if (!(frame >= 0.0) || frame >= static_cast<double>(nFrames))
        return -1;
    return static_cast<int64_t>(frame);
}

SegmentChoice ParseSegmentChoice(const std::string& sText)
{
    const size_t slash = sText.find('/');
    SegmentChoice choice;
    if (slash == std::string::npos || !ParseWhole(std::string_view(sText).substr(0, slash), choice.m_nIndex) ||
        !ParseWhole(std::string_view(sText).substr(slash + 1), choice.m_nCount))
        throw CToolError("--segment", "'" + sText + "' is not K/N (segment K of N, from 0/N to N-1/N)", 2);
    if (choice.m_nCount < 1 || choice.m_nCount > kMostSegments)
        throw CToolError("--segment", "'" + sText + "': the count N must be from 1 to " +
                                          std::to_string(kMostSegments), 2);
    if (choice.m_nIndex >= choice.m_nCount)
        throw CToolError("--segment", "'" + sText + "': segment K must be from 0 to N-1 = " +
                                          std::to_string(choice.m_nCount - 1), 2);
    return choice;
}

SegmentCount SegmentsForJobs(int64_t nFrames, int nJobs, int64_t nMinFrames)
{
    const int64_t jobs = std::max(nJobs, 1);
    const int64_t most = std::max<int64_t>(1, nFrames / std::max<int64_t>(nMinFrames, 1));
    SegmentCount count;
    count.m_nSegments = jobs == 1 ? 1 : 2 * jobs <= most ? 2 * jobs : std::min(jobs, most);
    count.m_nJobs = static_cast<int>(std::min(jobs, count.m_nSegments));
    return count;
}
