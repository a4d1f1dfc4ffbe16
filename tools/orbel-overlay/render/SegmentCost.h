// The planner's model of what a segment of a render costs, in seconds: a start-up (its
// inputs and encoder opened, the first pictures through), the lead-in (the background
// decoded without drawing from the key frame at or before its first frame), then its
// frames. The constants are measurements of this machine's kind (see SegmentCost.cpp); the
// planner compares plans with them, it does not promise times.
#pragma once

#include "SegmentPlan.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct SegmentCosts {
    double m_dStart = 0.0;    // one segment's start-up, on its job
    double m_dLeadIn = 0.0;   // each picture decoded before the segment's first frame
    double m_dFrame = 0.0;    // each frame rendered: the wall time of one job's pipeline
    double m_dFrameCpu = 0.0; // each frame rendered: the processor time of all its threads
    // The join of two or more segments' parts, after every job: each part opened, each
    // frame copied. A single segment is the serial render and has no join.
    double m_dJoinPart = 0.0;
    double m_dJoinFrame = 0.0;
};

// The costs of frames of nWidth x nHeight encoded with nCodecThreads threads (at least 1)
// on each of nJobs jobs at once (their start-ups compete for fresh memory).
SegmentCosts SegmentCostsFor(int nWidth, int nHeight, int nCodecThreads, int nJobs = 1);

// Where each segment's decoder starts: keys are the key frames' output frames (sorted,
// distinct; frame 0 is always one); a still background starts anywhere.
struct SegmentKeys {
    std::vector<int64_t> m_oFrames;
    bool m_bStill = false;
    // The frames decoded, not drawn, before a segment whose first frame is nFirst.
    int64_t LeadIn(int64_t nFirst) const;
    // The last key frame in nAfter + 1 .. nUpTo, or -1.
    int64_t LastKeyIn(int64_t nAfter, int64_t nUpTo) const;
};

// One segment's wall time on its job, and its processor time.
double SegmentSeconds(SegmentSpan span, const SegmentKeys& keys, const SegmentCosts& costs);
double SegmentCpuSeconds(SegmentSpan span, const SegmentKeys& keys, const SegmentCosts& costs);

// The indexes of spans, the longest (by SegmentSeconds) first: the order jobs take them.
std::vector<size_t> LongestFirst(std::span<const SegmentSpan> spans, const SegmentKeys& keys,
                                 const SegmentCosts& costs);

// The join of nSpans parts of nFrames in all (0 for one span).
double JoinSeconds(size_t nSpans, int64_t nFrames, const SegmentCosts& costs);

// The estimated wall time of the spans rendered by nJobs jobs on nCores processors, then
// joined: each job takes the next span of LongestFirst when it is free; never less than
// all the spans' processor time shared by the processors (every job's threads compete
// for them).
double EstimateRenderSeconds(std::span<const SegmentSpan> spans, const SegmentKeys& keys,
                             const SegmentCosts& costs, int nJobs, int nCores);
