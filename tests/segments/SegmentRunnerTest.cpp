// The runner of a render's segments on several jobs: every segment once, commits only
// after every segment rendered and on the thread that rendered, the first failure
// reported and the other jobs stopped, frames counted from every thread.
#include "CSegmentRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

// Each render function records its thread and its count under the lock, then returns a commit that
// Run calls later. The commits compare what they see with what the renders left behind. The
// counters are atomic because the jobs raise them concurrently, while the vectors and the two
// flags are guarded by the mutex.
TEST(SegmentRunner, EverySegmentRendersOnceAndCommitsAfterAllOnItsOwnThread)
{
    struct Case {
        int m_nJobs;
        size_t m_nSegments;
    };
    // One job, as many segments as jobs, more segments than jobs and, with {4, 2}, more jobs than
    // segments. Even there a scope is expected per job, so 4 scopes for 2 segments.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{3, 6}, Case{4, 2}, Case{8, 40}}) {
        SCOPED_TRACE(testing::Message() << c.m_nSegments << " segments on " << c.m_nJobs << " jobs");
        CSegmentRunner runner(c.m_nJobs, static_cast<int64_t>(c.m_nSegments) * 10, true);
        std::mutex lock;
        std::vector<int> rendered(c.m_nSegments, 0);
        std::vector<std::thread::id> renderedOn(c.m_nSegments);
        std::atomic<size_t> done{0}, committed{0}, scopes{0}, scopesReleased{0};
        bool committedEarly = false, committedElsewhere = false;
        runner.Run(
            c.m_nSegments,
            [&](size_t k) {
                for (int frame = 0; frame < 10; ++frame) {
                    runner.ThrowIfStopped();
                    runner.FrameDone();
                }
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    ++rendered[k];
                    renderedOn[k] = std::this_thread::get_id();
                }
                ++done;
                return CSegmentRunner::Commit([&, k] {
                    const std::lock_guard<std::mutex> hold(lock);
                    // done is raised before a render returns its commit, so a commit that runs too
                    // soon sees a smaller count: with 6 segments, seeing 5 sets the flag. Once
                    // set, it stays set.
                    committedEarly = committedEarly || done.load() != c.m_nSegments;
                    committedElsewhere = committedElsewhere || renderedOn[k] != std::this_thread::get_id();
                    ++committed;
                });
            },
            [&] {
                ++scopes;
                // A shared_ptr runs its deleter even for a null pointer, so each scope counts its
                // own release without owning anything.
                return std::shared_ptr<void>(nullptr, [&](void*) { ++scopesReleased; });
            });
        EXPECT_EQ(rendered, std::vector<int>(c.m_nSegments, 1));
        EXPECT_EQ(committed.load(), c.m_nSegments);
        EXPECT_FALSE(committedEarly);
        EXPECT_FALSE(committedElsewhere);
        EXPECT_EQ(runner.FramesDone(), static_cast<int64_t>(c.m_nSegments) * 10);
        EXPECT_EQ(scopes.load(), static_cast<size_t>(c.m_nJobs));
        EXPECT_EQ(scopesReleased.load(), scopes.load());
    }
}

TEST(SegmentRunner, TheFirstFailureIsReportedTheOthersStopAndNothingCommits)
{
    CSegmentRunner runner(4, 1000000, true);
    std::atomic<bool> failed{false};
    std::atomic<size_t> committed{0}, started{0};
    try {
        runner.Run(16, [&](size_t k) {
            ++started;
            if (k == 1) {
                failed = true;
                throw std::runtime_error("segment 1 failed");
            }
            // The other jobs' segments would run for ever: only the stop ends them.
            for (;;) {
                runner.ThrowIfStopped();
                runner.FrameDone();
                std::this_thread::yield();
            }
            // Not reached, but it gives the lambda its return type; without it the lambda would
            // return void.
            return CSegmentRunner::Commit([&] { ++committed; });
        });
        ADD_FAILURE() << "no failure reported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "segment 1 failed");
    }
    EXPECT_TRUE(failed.load());
    EXPECT_EQ(committed.load(), 0u);
    EXPECT_LE(started.load(), 4u); // the four taken first: none is taken once a job has failed
    // The stop outlasts Run and is seen from the calling thread too, not just from the jobs.
    EXPECT_THROW(runner.ThrowIfStopped(), CSegmentsStopped);
}

TEST(SegmentRunner, AFailingCommitIsReportedAndStopsTheCommitsNotYetMade)
{
    // With one job the commits run one after another, so the vector needs no lock and its order is
    // fixed.
    CSegmentRunner runner(1, 3, true);
    std::vector<size_t> committed;
    EXPECT_THROW(runner.Run(3,
                            [&](size_t k) {
                                return CSegmentRunner::Commit([&, k] {
                                    if (k == 1)
                                        throw std::runtime_error("cannot rename");
                                    committed.push_back(k);
                                });
                            }),
                 std::runtime_error);
    // Commit 0 stays made, commit 1 throws and commit 2 is not called. The braces make one element
    // of value 0, not an empty vector.
    EXPECT_EQ(committed, std::vector<size_t>{0});
}
