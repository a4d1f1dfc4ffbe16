#include <media/BufferPool.h>
#include <media/MemoryGauge.h>
#include <media/RecentPeak.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Kept buffers come back zeroed when asked, as they were otherwise; new memory is zero
// either way.
TEST(BufferPool, LargeBuffersComeBackForTheSameSize)
{
    CBufferPool pool;
    const std::size_t large = std::size_t{3} << 20; // well above what is kept
    uint8_t* p = pool.Acquire(large, true);
    ASSERT_NE(p, nullptr);
    std::fill(p, p + large, uint8_t{0xAB});
    pool.Release(p, large);
    uint8_t* again = pool.Acquire(large, true);
    EXPECT_EQ(again, p) << "the kept buffer is reused";
    EXPECT_TRUE(std::all_of(again, again + large, [](uint8_t b) { return b == 0; }));
    uint8_t* other = pool.Acquire(large + 4, false);
    EXPECT_NE(other, again) << "only an exact size is reused";
    EXPECT_TRUE(std::all_of(other, other + large + 4, [](uint8_t b) { return b == 0; })) << "new memory";
    std::fill(again, again + large, uint8_t{0xCD});
    pool.Release(again, large);
    uint8_t* kept = pool.Acquire(large, false);
    EXPECT_EQ(kept, again);
    EXPECT_TRUE(std::all_of(kept, kept + large, [](uint8_t b) { return b == 0xCD; })) << "as it was";
    pool.Release(other, large + 4);
    pool.Release(kept, large);
}

// What a pool keeps is bounded: a buffer above the largest kept size is freed at once, the
// kept bytes stay under their ceiling, a buffer not asked for again while many others come
// back is freed, and the gauge counts the bytes given out, kept ones reused included.
TEST(BufferPool, KeepsABoundedSetOfRecentBuffers)
{
    CMemoryGauge gauge;
    CBufferPool pool(&gauge);
    const std::size_t huge = CBufferPool::kLargestKept + 4096;
    uint8_t* p = pool.Acquire(huge, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gauge.Bytes(), static_cast<std::int64_t>(huge));
    pool.Release(p, huge);
    EXPECT_EQ(pool.KeptBytes(), 0u) << "too large to keep";
    EXPECT_EQ(gauge.Bytes(), 0);
    EXPECT_EQ(gauge.Peak(), static_cast<std::int64_t>(huge));

    // Three buffers of 60 MiB: the third goes over the ceiling, and the oldest goes.
    const std::size_t big = std::size_t{60} << 20;
    uint8_t* bigs[3];
    for (uint8_t*& b : bigs)
        ASSERT_NE(b = pool.Acquire(big, false), nullptr);
    for (uint8_t* b : bigs)
        pool.Release(b, big);
    EXPECT_EQ(pool.KeptBytes(), 2 * big);
    EXPECT_LE(pool.KeptBytes(), CBufferPool::kKeptBytes);
    EXPECT_EQ(gauge.Bytes(), 0) << "kept buffers are not in use";

    // A reused buffer counts as given out again.
    gauge.ResetPeak();
    uint8_t* again = pool.Acquire(big, false);
    EXPECT_TRUE(again == bigs[1] || again == bigs[2]);
    EXPECT_EQ(gauge.Peak(), static_cast<std::int64_t>(big));
    pool.Release(again, big);

    // Small buffers coming and going, many times more than the age a kept buffer may
    // reach: the big ones are given back.
    const std::size_t small = CBufferPool::kSmallest;
    for (std::uint64_t i = 0; i <= CBufferPool::kKeptReleases; ++i)
        pool.Release(pool.Acquire(small, false), small);
    EXPECT_EQ(pool.KeptBytes(), small) << "only the buffer still in use frame after frame";
}

// Kept storage follows its recent uses: one large use is given back after a run of small
// ones; alternating sizes keep the larger; a small idle part is kept.
TEST(RecentPeak, GivesBackWhatRecentUsesLeaveIdle)
{
    constexpr std::size_t M = std::size_t{1} << 20;
    struct Case {
        const char* sName;
        std::vector<std::size_t> oUses; // repeated to fill three runs of uses
        std::size_t nFirst;             // the first use, before the runs
        std::size_t nHeld;              // held after them
    };
    const Case cases[] = {
        {"one large use, then small ones", {1 * M}, 100 * M, 1 * M},
        {"alternating sizes", {8 * M, 1 * M}, 8 * M, 8 * M},
        {"idle, but within the spare", {3 * M}, 3 * M + M / 2, 3 * M + M / 2},
        {"idle, but not half", {60 * M}, 100 * M, 100 * M},
        {"growing", {5 * M}, 1 * M, 5 * M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        CRecentPeak recent;
        std::size_t held = recent.Use(c.nFirst, 0, M);
        EXPECT_EQ(held, c.nFirst);
        for (int i = 1; i < 3 * CRecentPeak::kUses; ++i) {
            held = recent.Use(c.oUses[i % c.oUses.size()], held, M);
            EXPECT_GE(held, c.oUses[i % c.oUses.size()]) << "always enough for the use";
        }
        EXPECT_EQ(held, c.nHeld);
    }
}
