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

// nFrames frames (at least 1) cut into nSegments consecutive spans of at least one frame
// each (nSegments from 1 to nFrames). Each boundary but the first is the candidate frame
// nearest the even split within an eighth of an even span that keeps every span
// non-empty, or the even split itself when no candidate is in reach; candidates (the frames where the background's decoder can
// start from a key frame) may be in any order and out of range.
std::vector<SegmentSpan> PlanSegments(int64_t nFrames, int64_t nSegments, std::span<const int64_t> candidates);

// nFrames frames (at least 1) cut into at most nSegments spans (nSegments from 1 to
// nFrames) whose every start is frame 0 or a candidate, so that each segment's decoder
// starts on a key frame: as many spans as the distinct candidates in 1 .. nFrames - 1
// allow (one span where there are none), each boundary the candidate nearest its even
// split (the earlier of two as near) among those that leave one for each later boundary.
std::vector<SegmentSpan> PlanOnKeyFrames(int64_t nFrames, int64_t nSegments, std::span<const int64_t> candidates);

// PlanOnKeyFrames with the fewest spans (from 1 to nSegments) whose longest span is no
// longer than that of nSegments spans: where the key frames are coarse, more segments
// than they balance only add start-ups and a longer join.
std::vector<SegmentSpan> PlanFewestOnKeyFrames(int64_t nFrames, int64_t nSegments,
                                               std::span<const int64_t> candidates);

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

// How many segments a render of nFrames on nJobs jobs is cut into, and how many jobs run
// them: two segments per job where every segment keeps nMinFrames (at least 1), so that a
// job whose segments went fast takes over from one whose went slow; fewer where the render
// is short. Never more jobs than segments.
inline constexpr int64_t kMinSegmentFrames = 24;
struct SegmentCount {
    int64_t m_nSegments = 1;
    int m_nJobs = 1;
};
SegmentCount SegmentsForJobs(int64_t nFrames, int nJobs, int64_t nMinFrames = kMinSegmentFrames);

// The fewest frames of a segment worth its start-up (opening its inputs and encoder, the
// decoder's first pictures, its share of the join) when the user left --jobs to the tool:
// kWorthSeconds of frames at 1920 x 1080, more frames of smaller pictures (the start-up
// costs about the same while each frame costs less), never below kMinSegmentFrames.
inline constexpr double kWorthSeconds = 3.0;
int64_t WorthwhileSegmentFrames(int nWidth, int nHeight, int nRateNum, int nRateDen);
