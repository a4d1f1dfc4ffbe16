// How a render of many frames is cut into time segments that render independently: the
// overlay's picture depends only on the frame's time and the two inputs' pictures, so
// any span of frames renders alone exactly as it does inside the whole render.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Global frames m_nFirst .. m_nFirst + m_nFrames - 1 of a render.
struct SegmentSpan {
    int64_t m_nFirst = 0;
    int64_t m_nFrames = 0;
    bool operator==(const SegmentSpan&) const = default;
};

// The distinct candidates a plan can start a span on (1 .. nFrames - 1), sorted.
std::vector<int64_t> UsableKeyFrames(int64_t nFrames, std::span<const int64_t> candidates);

// The output frame a decoder opened at a key frame of dKeySeconds (seconds from the
// rendered span's start) starts on: the first frame due at or after it. Negative or past
// nFrames: no frame of the render (returns -1).
int64_t FrameOfKey(double dKeySeconds, int nRateNum, int nRateDen, int64_t nFrames);

// "K/N" of --segment: K from 0 to N - 1, N from 1 to 100000. Throws CToolError (exit 2)
// naming the option and the cause otherwise.
struct SegmentChoice {
    int64_t m_nIndex = 0;
    int64_t m_nCount = 1;
};
SegmentChoice ParseSegmentChoice(const std::string& sText);

// The fewest frames of a segment of a --jobs N the user gives.
inline constexpr int64_t kMinSegmentFrames = 24;

