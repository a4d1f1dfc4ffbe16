#include <media/BufferPool.h>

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
