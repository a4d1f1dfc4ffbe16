// The planner's cost model and its choices: segments between key frames, shorter where
// they carry more lead-in, key frames taken where near, the segments' count against
// their start-up, and the edges (one frame, fewer frames than jobs, no key frame but the
// first, key frames past the end).
#include "SegmentCostPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

CostPlanRequest FullHd(int64_t nFrames, int nJobs, std::vector<int64_t> keys, bool bStill = false)
{
    CostPlanRequest request;
    request.m_nFrames = nFrames;
    request.m_nWidth = 1920;
    request.m_nHeight = 1080;
    request.m_nJobs = nJobs;
    request.m_nCores = nJobs;
    request.m_nFewest = 1;
    request.m_nMost = 4 * static_cast<int64_t>(nJobs);
    request.m_oKeys.m_oFrames = std::move(keys);
    request.m_oKeys.m_bStill = bStill;
    return request;
}

std::vector<int64_t> EveryNth(int64_t nStep, int64_t nFrames)
{
    std::vector<int64_t> keys;
    for (int64_t frame = nStep; frame < nFrames; frame += nStep)
        keys.push_back(frame);
    return keys;
}

std::vector<int64_t> Firsts(const CostPlan& plan)
{
    std::vector<int64_t> firsts;
    for (const SegmentSpan& span : plan.m_oSpans)
        firsts.push_back(span.m_nFirst);
    return firsts;
}

// Consecutive spans from frame 0 over every frame, none empty; the order a permutation.
void ExpectCovers(const CostPlan& plan, int64_t nFrames)
{
    ASSERT_FALSE(plan.m_oSpans.empty());
    int64_t next = 0;
    for (const SegmentSpan& span : plan.m_oSpans) {
        EXPECT_EQ(span.m_nFirst, next);
        EXPECT_GE(span.m_nFrames, 1);
        next = span.m_nFirst + span.m_nFrames;
    }
    EXPECT_EQ(next, nFrames);
    std::vector<size_t> order = plan.m_oOrder;
    std::sort(order.begin(), order.end());
    std::vector<size_t> all(plan.m_oSpans.size());
    std::iota(all.begin(), all.end(), size_t{0});
    EXPECT_EQ(order, all);
    EXPECT_GE(plan.m_nJobs, 1);
    EXPECT_LE(static_cast<size_t>(plan.m_nJobs), plan.m_oSpans.size());
}

} // namespace

TEST(SegmentCostPlan, WithoutKeyFramesLaterSegmentsBeginBetweenThemAndAreShorter)
{
    // Only frame 0 is a key frame: the segment beginning at frame f decodes f pictures first.
    CostPlanRequest request = FullHd(250, 8, {});
    request.m_nFewest = request.m_nMost = 8;
    request.m_nThreads = 1;
    const CostPlan plan = PlanByCost(request);
    ExpectCovers(plan, 250);
    ASSERT_EQ(plan.m_oSpans.size(), 8u);
    for (size_t k = 1; k < plan.m_oSpans.size(); ++k)
        EXPECT_LT(plan.m_oSpans[k].m_nFrames, plan.m_oSpans[k - 1].m_nFrames) << k;
    // Equal estimated cost: start-up, lead-in and frames even out within about a frame.
    const SegmentCosts costs = SegmentCostsFor(1920, 1080, 1);
    std::vector<double> seconds;
    for (const SegmentSpan& span : plan.m_oSpans)
        seconds.push_back(SegmentSeconds(span, request.m_oKeys, costs));
    const auto [least, most] = std::minmax_element(seconds.begin(), seconds.end());
    EXPECT_LT(*most - *least, 2 * costs.m_dFrame);
}

TEST(SegmentCostPlan, BoundariesTakeKeyFramesWhereTheyAreNear)
{
    struct Case {
        std::string m_sName;
        CostPlanRequest m_oRequest;
        std::vector<int64_t> m_oFirsts;
    };
    CostPlanRequest five = FullHd(250, 5, EveryNth(50, 250));
    five.m_nFewest = five.m_nMost = 5;
    CostPlanRequest near = FullHd(250, 5, {49, 101, 148, 202});
    near.m_nFewest = near.m_nMost = 5;
    // 160 x 90 at 25 fps with a key frame every 24 frames on three jobs, as the command's
    // tests render it: the key frames at 24 and 48 are within reach of 25 and 50.
    CostPlanRequest small = FullHd(75, 3, EveryNth(24, 75));
    small.m_nWidth = 160;
    small.m_nHeight = 90;
    small.m_nFewest = 3;
    small.m_nThreads = 1;
    const Case cases[] = {
        {"every 50 frames", five, {0, 50, 100, 150, 200}},
        {"near the even split", near, {0, 49, 101, 148, 202}},
        {"small pictures", small, {0, 24, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sName);
        const CostPlan plan = PlanByCost(c.m_oRequest);
        ExpectCovers(plan, c.m_oRequest.m_nFrames);
        EXPECT_EQ(Firsts(plan), c.m_oFirsts);
    }
}

TEST(SegmentCostPlan, TheCountOfSegmentsWeighsTheirStartUpAndLeadIn)
{
    struct Case {
        std::string m_sName;
        CostPlanRequest m_oRequest;
        size_t m_nLeast;
        size_t m_nMost;
    };
    CostPlanRequest tiny = FullHd(4, 8, {}, true);
    tiny.m_nWidth = 160;
    tiny.m_nHeight = 90;
    const auto oneThread = [](CostPlanRequest request) {
        request.m_nThreads = 1;
        return request;
    };
    const Case cases[] = {
        // Every frame starts a still background's segment; the model's start-ups, which
        // jobs starting together make longer, hold them to fewer, wider jobs.
        {"still, 15 jobs", FullHd(250, 15, {}, true), 5, 15},
        // Key frames every 2 s, one codec thread a job: more segments than key frames,
        // half of them between.
        {"key frame every 50, 15 jobs of one thread", oneThread(FullHd(250, 15, EveryNth(50, 250))), 8, 15},
        // The codec threads left to the tool: a segment a key frame, the cores shared
        // by their codecs.
        {"key frame every 50, 15 jobs", FullHd(250, 15, EveryNth(50, 250)), 5, 5},
        // Only frame 0: each segment decodes all the frames before it, which the last
        // ones' start outweighs: fewer segments than jobs.
        {"no key frame but 0, 15 jobs of one thread", oneThread(FullHd(250, 15, {})), 4, 14},
        // Four small frames: the start-up of a second segment and the join cost more
        // than it saves.
        {"4 frames of 160 x 90", tiny, 1, 1},
        {"1 frame", FullHd(1, 8, {}, true), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sName);
        const CostPlan plan = PlanByCost(c.m_oRequest);
        ExpectCovers(plan, c.m_oRequest.m_nFrames);
        EXPECT_GE(plan.m_oSpans.size(), c.m_nLeast);
        EXPECT_LE(plan.m_oSpans.size(), c.m_nMost);
        // Never estimated slower than the serial render on the same processors.
        CostPlanRequest serial = c.m_oRequest;
        serial.m_nFewest = serial.m_nMost = 1;
        EXPECT_LE(plan.m_dSeconds, PlanByCost(serial).m_dSeconds);
    }
}

TEST(SegmentCostPlan, AnExactCountIsKeptEvenWithFewerFramesThanJobs)
{
    struct Case {
        int64_t m_nFrames;
        int64_t m_nSegments;
        std::vector<int64_t> m_oKeys;
    };
    const Case cases[] = {{3, 3, {}}, {7, 5, {2, 4}}, {250, 16, EveryNth(50, 250)}, {1, 1, {}}, {10, 10, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_nFrames) + " frames in " + std::to_string(c.m_nSegments));
        CostPlanRequest request = FullHd(c.m_nFrames, 64, c.m_oKeys);
        request.m_nFewest = request.m_nMost = c.m_nSegments;
        const CostPlan plan = PlanByCost(request);
        ExpectCovers(plan, c.m_nFrames);
        EXPECT_EQ(static_cast<int64_t>(plan.m_oSpans.size()), c.m_nSegments);
    }
    // More frames asked than there are: one segment a frame at most.
    CostPlanRequest request = FullHd(3, 8, {});
    request.m_nFewest = request.m_nMost = 8;
    const CostPlan plan = PlanByCost(request);
    ExpectCovers(plan, 3);
    EXPECT_LE(plan.m_oSpans.size(), 3u);
}

TEST(SegmentCostPlan, KeyFramesPastTheEndChangeNothing)
{
    const CostPlan none = PlanByCost(FullHd(250, 8, {}));
    const CostPlan past = PlanByCost(FullHd(250, 8, {250, 300, 1000}));
    EXPECT_EQ(Firsts(past), Firsts(none));
    EXPECT_EQ(past.m_dSeconds, none.m_dSeconds);
}

TEST(SegmentCostPlan, JobsTakeTheLongestFirstAndShareTheCoresForTheirCodecs)
{
    // Five segments on key frames every 50 frames for four jobs: the queue balances them,
    // and the job count and codec threads follow what the plan uses.
    CostPlanRequest request = FullHd(250, 4, EveryNth(50, 250));
    request.m_nCores = 12;
    const CostPlan plan = PlanByCost(request);
    ExpectCovers(plan, 250);
    EXPECT_LE(plan.m_nThreads * plan.m_nJobs, 12);
    EXPECT_GE(plan.m_nThreads, 12 / plan.m_nJobs / 2);
    const SegmentCosts costs = SegmentCostsFor(1920, 1080, plan.m_nThreads);
    for (size_t n = 1; n < plan.m_oOrder.size(); ++n)
        EXPECT_GE(SegmentSeconds(plan.m_oSpans[plan.m_oOrder[n - 1]], request.m_oKeys, costs),
                  SegmentSeconds(plan.m_oSpans[plan.m_oOrder[n]], request.m_oKeys, costs));
    // The estimate of the chosen plan beats keeping one segment a key frame.
    CostPlanRequest onKeys = request;
    onKeys.m_nFewest = onKeys.m_nMost = 5;
    EXPECT_LE(plan.m_dSeconds, PlanByCost(onKeys).m_dSeconds);
    // Given codec threads are kept.
    request.m_nThreads = 2;
    EXPECT_EQ(PlanByCost(request).m_nThreads, 2);
}

TEST(SegmentCost, TheEstimateIsTheLongestJobOrTheProcessorsShare)
{
    const SegmentKeys keys{{}, true};
    const SegmentCosts costs = SegmentCostsFor(1920, 1080, 1);
    const SegmentSpan whole[] = {{0, 100}};
    const SegmentSpan halves[] = {{0, 50}, {50, 50}};
    const double one = EstimateRenderSeconds(whole, keys, costs, 1, 1);
    EXPECT_DOUBLE_EQ(one, costs.m_dStart + 100 * std::max(costs.m_dFrame, costs.m_dFrameCpu));
    // Two jobs on two processors: the processor time, which the pipeline's threads share,
    // then the join.
    EXPECT_DOUBLE_EQ(EstimateRenderSeconds(halves, keys, costs, 2, 2),
                     std::max(costs.m_dStart + 50 * costs.m_dFrame, costs.m_dStart + 50 * costs.m_dFrameCpu) +
                         2 * costs.m_dJoinPart + 100 * costs.m_dJoinFrame);
    EXPECT_EQ(JoinSeconds(1, 100, costs), 0.0);
    // One job takes both halves in turn: slower than the whole on the same processors.
    EXPECT_GT(EstimateRenderSeconds(halves, keys, costs, 1, 2), EstimateRenderSeconds(whole, keys, costs, 1, 2));
    // A segment off its key frame carries the decoding from it.
    const SegmentKeys firstOnly{{}, false};
    EXPECT_NEAR(SegmentSeconds({50, 50}, firstOnly, costs) - SegmentSeconds({50, 50}, keys, costs),
                50 * costs.m_dLeadIn, 1e-9);
    EXPECT_EQ(firstOnly.LeadIn(50), 50);
    EXPECT_EQ((SegmentKeys{{10, 40}, false}.LeadIn(50)), 10);
    EXPECT_EQ((SegmentKeys{{10, 40}, false}.LastKeyIn(10, 45)), 40);
    EXPECT_EQ((SegmentKeys{{10, 40}, false}.LastKeyIn(40, 45)), -1);
}

TEST(SegmentCostPlan, JobsLeftToThePlannerMayBeFewerWithMoreCodecThreads)
{
    // Five key frames on 15 cores: five jobs of three codec threads beat ten or more jobs
    // of one, whose start-ups compete and whose segments begin off the key frames.
    CostPlanRequest request = FullHd(250, 15, EveryNth(50, 250));
    CostPlan plan = PlanByCost(request);
    EXPECT_EQ(plan.m_oSpans.size(), 5u);
    EXPECT_EQ(plan.m_nJobs, 5);
    EXPECT_EQ(plan.m_nThreads, 3);
    // The user's jobs are kept: as many as there are segments, the cores split between them.
    request.m_bJobsGiven = true;
    request.m_nFewest = 10;
    plan = PlanByCost(request);
    EXPECT_GE(plan.m_oSpans.size(), 10u);
    EXPECT_EQ(plan.m_nJobs, static_cast<int>(std::min<size_t>(15, plan.m_oSpans.size())));
    EXPECT_EQ(plan.m_nThreads, std::max(1, 15 / plan.m_nJobs));
}
