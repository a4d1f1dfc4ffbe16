/*
 * Turns raw inputs of a segmented render into checked values. Key times in seconds become output
 * frame numbers, candidate frames become a sorted, distinct list, and option text becomes an index
 * and count. Nothing is shared between the functions; bad option text throws, while a key outside
 * the render gives -1.
 */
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

// The whole word as a decimal count; nothing otherwise (signs, spaces, other text).
bool ParseWhole(std::string_view text, int64_t& nValue)
{
    // from_chars accepts a minus for a signed type, and the index has no lower bound check later,
    // so "-1/4" must fail here.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), nValue);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<int64_t> UsableKeyFrames(int64_t nFrames, std::span<const int64_t> candidates)
{
    std::vector<int64_t> usable;
    for (const int64_t frame : candidates)
        if (frame > 0 && frame < nFrames)
            usable.push_back(frame);
    std::sort(usable.begin(), usable.end());
    // unique drops only adjacent repeats, so the sort must come first.
    usable.erase(std::unique(usable.begin(), usable.end()), usable.end());
    return usable;
}

int64_t FrameOfKey(double dKeySeconds, int nRateNum, int nRateDen, int64_t nFrames)
{
    // At 30/1, a key at 1.0005 s gives 29.985, so frame 30; without the tolerance 30.015 would
    // round up to 31.
    const double frame = std::ceil((dKeySeconds - kKeyTolerance) * nRateNum / nRateDen);
    // The negated test also rejects NaN, before the cast.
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

