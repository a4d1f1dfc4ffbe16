// CStageGroup: every stage runs; the first failure of any stage, the very object it
// threw, reaches the joining thread; the others are stopped however they wait.
#include "CBoundedQueue.h"
#include "CStageGroup.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

TEST(StageGroup, EveryStageRunsAndNothingIsThrownWhenNoneFails)
{
    std::atomic<int> ran{0};
    int stops = 0;
    CStageGroup group([&] { ++stops; });
    for (int i = 0; i < 3; ++i)
        group.Start([&] { ++ran; });
    group.RunAndJoin([&] { ++ran; });
    EXPECT_EQ(ran.load(), 4);
    EXPECT_EQ(stops, 0);
}

TEST(StageGroup, TheFirstFailureReachesTheCallerAndStopsStagesWaitingOnQueues)
{
    // Three stages in a row: the middle one fails at its fifth item while the first waits
    // on a full queue and the last on an empty one; which of them fails is the case.
    for (int failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        CBoundedQueue<int> first(1), second(1);
        std::atomic<int> stops{0};
        CStageGroup group([&] {
            ++stops;
            first.Abort();
            second.Abort();
        });
        const auto fail = [&](int stage, int item) {
            if (stage == failing && item == 4)
                throw CToolError("stage " + std::to_string(stage), "failed at item 4", 3 + stage);
        };
        group.Start([&] {
            for (int i = 0;; ++i) { // never closes: only the abort ends it
                fail(0, i);
                first.Push(i);
            }
        });
        group.Start([&] {
            for (int i = 0; std::optional<int> item = first.Pop(); ++i) {
                fail(1, i);
                second.Push(*item);
            }
        });
        try {
            group.RunAndJoin([&] {
                for (int i = 0; second.Pop(); ++i)
                    fail(2, i);
            });
            ADD_FAILURE() << "the failure is rethrown";
        } catch (const CToolError& error) {
            EXPECT_EQ(error.Line(), "stage " + std::to_string(failing) + ": failed at item 4");
            EXPECT_EQ(error.ExitCode(), 3 + failing);
        }
        EXPECT_EQ(stops.load(), 1) << "stopped once, by the first failure";
    }
}

TEST(StageGroup, OtherExceptionsPassUnchangedAndOnlyTheFirstIsKept)
{
    CBoundedQueue<int> gate(1);
    CStageGroup group([&] { gate.Abort(); });
    // The started stage fails only after the calling thread's stage has failed and
    // stopped the group (its Pop is aborted then), so the calling thread's is the first.
    group.Start([&] {
        try {
            gate.Pop();
        } catch (const CQueueAborted&) {
            throw std::logic_error("second");
        }
    });
    EXPECT_THROW(
        {
            try {
                group.RunAndJoin([] { throw std::runtime_error("first"); });
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "first");
                throw;
            }
        },
        std::runtime_error);
}

TEST(StageGroup, DestroyedBeforeTheJoinItStopsAndJoinsItsThreads)
{
    CBoundedQueue<int> queue(1);
    std::atomic<bool> ended{false};
    {
        CStageGroup group([&] { queue.Abort(); });
        group.Start([&] {
            queue.Pop(); // waits until the destructor stops the group
            ended = true;
        });
    }
    EXPECT_FALSE(ended.load()) << "the wait ended by the abort, not by an item";
}
