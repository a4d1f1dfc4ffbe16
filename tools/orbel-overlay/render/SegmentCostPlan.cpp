#include "SegmentCostPlan.h"

#include "platform/gdiplus/NumberConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a span's end moves to a key frame it reaches.
enum class KeySnap { Free, Near, Always };

constexpr int64_t kNearDivisor = 8;
constexpr int kSearchSteps = 40;
// Counts of segments weighed: each up to this, then one in 16 more at a time (the
// estimates of neighbouring counts differ little; a planner of a render on hundreds of
// jobs stays within milliseconds).
constexpr int64_t kEveryCountUpTo = 64;
constexpr int64_t kCountStepDivisor = 16;
// Codec threads a job weighed when they are left to the tool, beside the cores split
// between the jobs.
constexpr int kMostThreadsWeighed = 3;

struct Candidate {
    CostPlan m_oPlan;
    int64_t m_nOffKey = 0;
};

// Spans of at most dTarget seconds each from frame 0, at most nSegments of them (the
// last takes the rest, and must fit too); empty when they cannot cover the frames.
std::vector<SegmentSpan> FillToTarget(const CostPlanRequest& request, const SegmentCosts& costs, int64_t nSegments,
                                      double dTarget, KeySnap nSnap)
{
    std::vector<SegmentSpan> spans;
    int64_t first = 0;
    while (first < request.m_nFrames && static_cast<int64_t>(spans.size()) < nSegments) {
        const double room = dTarget - costs.m_dStart -
                            static_cast<double>(request.m_oKeys.LeadIn(first)) * costs.m_dLeadIn;
        const int64_t reach = OrbelGdiplus::SaturateToInt64(std::floor(room / costs.m_dFrame));
        if (reach < 1)
            return {};
        int64_t end = request.m_nFrames - first <= reach ? request.m_nFrames : first + reach;
        if (end < request.m_nFrames && nSnap != KeySnap::Free && !request.m_oKeys.m_bStill) {
            const int64_t key = request.m_oKeys.LastKeyIn(first, end);
            if (key > 0 && (nSnap == KeySnap::Always || end - key <= reach / kNearDivisor))
                end = key;
        }
        spans.push_back({first, end - first});
        first = end;
    }
    if (first < request.m_nFrames)
        return {};
    return spans;
}

// The least target FillToTarget covers the frames with, found by bisection.
std::vector<SegmentSpan> EqualCostSpans(const CostPlanRequest& request, const SegmentCosts& costs,
                                        int64_t nSegments, KeySnap nSnap)
{
    double low = 0.0;
    double high = costs.m_dStart + static_cast<double>(request.m_nFrames) * costs.m_dFrame * 1.01;
    std::vector<SegmentSpan> best = {{0, request.m_nFrames}};
    for (int step = 0; step < kSearchSteps; ++step) {
        const double middle = (low + high) / 2;
        std::vector<SegmentSpan> spans = FillToTarget(request, costs, nSegments, middle, nSnap);
        if (spans.empty()) {
            low = middle;
        } else {
            high = middle;
            best = std::move(spans);
        }
    }
    return best;
}

// Halves the longest spans until there are nSegments (at most the frames).
void SplitToCount(std::vector<SegmentSpan>& spans, int64_t nSegments)
{
    while (static_cast<int64_t>(spans.size()) < nSegments) {
        const auto longest = std::max_element(spans.begin(), spans.end(), [](const SegmentSpan& a,
                                                                             const SegmentSpan& b) {
            return a.m_nFrames < b.m_nFrames;
        });
        const SegmentSpan whole = *longest;
        const int64_t half = whole.m_nFrames / 2;
        *longest = {whole.m_nFirst, half};
        spans.insert(longest + 1, {whole.m_nFirst + half, whole.m_nFrames - half});
    }
}

int64_t OffKeyStarts(const std::vector<SegmentSpan>& spans, const SegmentKeys& keys)
{
    int64_t count = 0;
    for (const SegmentSpan& span : spans)
        count += keys.LeadIn(span.m_nFirst) > 0 ? 1 : 0;
    return count;
}

int64_t MostOf(const CostPlanRequest& request)
{
    return std::clamp<int64_t>(request.m_nMost, 1, std::max<int64_t>(request.m_nFrames, 1));
}

int64_t FewestOf(const CostPlanRequest& request)
{
    return std::clamp<int64_t>(request.m_nFewest, 1, MostOf(request));
}

// The plan of nSegments on nJobs jobs of nThreads codec threads each.
Candidate Weigh(const CostPlanRequest& request, int64_t nSegments, KeySnap nSnap, int nJobs, int nThreads)
{
    Candidate candidate;
    CostPlan& plan = candidate.m_oPlan;
    plan.m_nJobs = static_cast<int>(std::min<int64_t>(std::max(nJobs, 1), nSegments));
    plan.m_nThreads = nThreads;
    const SegmentCosts costs = SegmentCostsFor(request.m_nWidth, request.m_nHeight, plan.m_nThreads, plan.m_nJobs);
    plan.m_oSpans = EqualCostSpans(request, costs, nSegments, nSnap);
    SplitToCount(plan.m_oSpans, std::min(nSegments, FewestOf(request)));
    plan.m_nJobs = static_cast<int>(std::min<int64_t>(plan.m_nJobs, static_cast<int64_t>(plan.m_oSpans.size())));
    plan.m_oOrder = LongestFirst(plan.m_oSpans, request.m_oKeys, costs);
    plan.m_dSeconds = EstimateRenderSeconds(plan.m_oSpans, request.m_oKeys, costs, plan.m_nJobs, request.m_nCores);
    candidate.m_nOffKey = OffKeyStarts(plan.m_oSpans, request.m_oKeys);
    return candidate;
}

// Every job count and codec threads weighed for nSegments: the threads given, else the
// cores split between the jobs, or (the jobs not given) fewer jobs of 1 ..
// kMostThreadsWeighed threads that fill the cores.
void WeighAll(const CostPlanRequest& request, int64_t nSegments, std::vector<Candidate>& candidates)
{
    const int jobs = static_cast<int>(std::min<int64_t>(std::max(request.m_nJobs, 1), nSegments));
    const int cores = std::max(request.m_nCores, 1);
    std::vector<std::pair<int, int>> splits; // jobs, threads
    if (request.m_nThreads > 0) {
        splits.emplace_back(jobs, request.m_nThreads);
    } else {
        splits.emplace_back(jobs, std::max(1, cores / jobs));
        for (int threads = 1; threads <= kMostThreadsWeighed && !request.m_bJobsGiven; ++threads)
            if (cores / threads >= 1 && cores / threads < jobs)
                splits.emplace_back(cores / threads, threads);
    }
    for (const auto& [nJobs, nThreads] : splits)
        for (const KeySnap snap : {KeySnap::Always, KeySnap::Near, KeySnap::Free})
            candidates.push_back(Weigh(request, nSegments, snap, nJobs, nThreads));
}

} // namespace

CostPlan PlanByCost(const CostPlanRequest& request)
{
    std::vector<Candidate> candidates;
    for (int64_t count = FewestOf(request); count <= MostOf(request);
         count += count < kEveryCountUpTo ? 1 : std::max<int64_t>(1, count / kCountStepDivisor))
        WeighAll(request, count, candidates);
    double least = candidates.front().m_oPlan.m_dSeconds;
    for (const Candidate& candidate : candidates)
        least = std::min(least, candidate.m_oPlan.m_dSeconds);
    const Candidate* chosen = nullptr;
    for (const Candidate& candidate : candidates) {
        if (candidate.m_oPlan.m_dSeconds > least * (1.0 + kKeyFramePreference))
            continue;
        if (!chosen || candidate.m_nOffKey < chosen->m_nOffKey ||
            (candidate.m_nOffKey == chosen->m_nOffKey && candidate.m_oPlan.m_dSeconds < chosen->m_oPlan.m_dSeconds))
            chosen = &candidate;
    }
    return chosen->m_oPlan;
}
