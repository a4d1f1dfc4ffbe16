// A render cut into segments by the cost model (SegmentCost.h): how many segments, where
// they begin, how many jobs take them and how many codec threads each job has, so that
// the estimated wall time is least. Segments may begin between key frames (their decoders
// decode from the key frame before without drawing); later segments then carry more
// lead-in and come out shorter.
#pragma once

#include "SegmentCost.h"

#include <cstdint>
#include <vector>

struct CostPlanRequest {
    int64_t m_nFrames = 1; // of the render, at least 1
    int m_nWidth = 0;      // of its output frames
    int m_nHeight = 0;
    int m_nJobs = 1;       // the most jobs the render may run at once
    int m_nCores = 1;      // the processors they share
    int m_nThreads = 0;    // codec threads a job; 0: the planner's choice
    // The user's job count: every plan runs as many jobs as it has segments, up to
    // m_nJobs. Otherwise the planner may run fewer jobs of more codec threads.
    bool m_bJobsGiven = false;
    // From m_nFewest to m_nMost segments (both clamped to 1 .. m_nFrames); equal for
    // exactly that many.
    int64_t m_nFewest = 1;
    int64_t m_nMost = 1;
    SegmentKeys m_oKeys;
};

struct CostPlan {
    std::vector<SegmentSpan> m_oSpans; // consecutive, from frame 0, none empty
    std::vector<size_t> m_oOrder;      // the order jobs take them: the longest first
    int m_nJobs = 1;                   // at most one a segment
    int m_nThreads = 1;                // codec threads a job
    double m_dSeconds = 0.0;           // the estimated wall time
};

// A plan with fewer segments off key frames (the serial render has none) is kept over
// one estimated at most this much faster: the model's estimates came within 15-20 % of
// measured renders, either way (250 frames of 1920 x 1080 on 11 cores: the serial render
// estimated at 2.86 s ran 2.5 s; five segments off key frames estimated at 2.75 s ran
// 3.1 s), and a segment that begins on a key frame decodes nothing it does not draw.
inline constexpr double kKeyFramePreference = 0.20;

// The plan of least estimated wall time among those the model weighs for each count of
// segments: spans of equal estimated cost with their boundaries free, moved to a key
// frame within an eighth of a span, or on the last key frame each span reaches; each on
// the cores split between the jobs, or (codec threads and jobs left to the planner) on
// fewer jobs of 1 .. 3 codec threads that fill the cores; then, of those within
// kKeyFramePreference of the least, the one with the fewest segments off a key frame.
CostPlan PlanByCost(const CostPlanRequest& request);
