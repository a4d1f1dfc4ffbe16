#include <media/BufferPool.h>
#include <media/MemoryGauge.h>

#include <gtest/gtest.h>

#include <algorithm>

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
