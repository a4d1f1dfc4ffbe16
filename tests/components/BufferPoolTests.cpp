#include <media/BufferPool.h>
#include <media/MemoryGauge.h>
#include <media/RecentPeak.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A thread of its own that runs the steps it is handed one at a time, the caller waiting
// for each: the order of the pool's calls is then the test's, while each call comes from
// the thread the test names.
class CStepThread {
public:
    CStepThread() : m_oThread([this] { Loop(); }) {}
    CStepThread(const CStepThread&) = delete;
    CStepThread& operator=(const CStepThread&) = delete;
    ~CStepThread()
    {
        Run(nullptr);
        m_oThread.join();
    }

    // Runs fStep on the thread and returns when it is done; null ends the thread.
    void Run(std::function<void()> fStep)
    {
        std::unique_lock<std::mutex> lock(m_oLock);
        m_fStep = std::move(fStep);
        m_bPending = true;
        m_oChanged.notify_all();
        m_oChanged.wait(lock, [this] { return !m_bPending; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_oLock);
        for (;;) {
            m_oChanged.wait(lock, [this] { return m_bPending; });
            const bool bEnd = !m_fStep;
            if (m_fStep)
                m_fStep();
            m_bPending = false;
            m_oChanged.notify_all();
            if (bEnd)
                return;
        }
    }

    std::mutex m_oLock;
    std::condition_variable m_oChanged;
    std::function<void()> m_fStep;
    bool m_bPending = false;
    std::thread m_oThread; // last: it starts once the members above exist
};

} // namespace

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
    EXPECT_NE(other, again) << "only a size of the same class is reused";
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
    EXPECT_EQ(pool.KeptBytes(), 2 * CBufferPool::ClassBytes(big));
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

// Requests of the kept range get the next step of 1, 1.25, 1.5, 1.75 times a power of two:
// less than 1.25 times the request, a multiple of 32 KiB; others their own size.
TEST(BufferPool, SizeClassesBoundTheWaste)
{
    constexpr std::size_t K = std::size_t{1} << 10, M = K * K;
    struct Case {
        std::size_t nBytes;
        std::size_t nClass;
    };
    const Case cases[] = {
        {0, 1},
        {1, 1},
        {CBufferPool::kSmallest - 1, CBufferPool::kSmallest - 1},
        {CBufferPool::kSmallest, 128 * K},
        {128 * K + 1, 160 * K},
        {160 * K, 160 * K},
        {191 * K, 192 * K},
        {255 * K, 256 * K},
        {1920 * 1080 * 4, 8 * M},       // 7.91 MiB
        {1280 * 720 * 4, 4 * M},        // 3.52 MiB
        {1920 * 1080 * 3 / 2, 3 * M},   // 2.97 MiB
        {3840 * 2160 * 4, 32 * M},      // 31.6 MiB
        {48 * M + 1, 56 * M},
        {CBufferPool::kLargestKept, 64 * M},
        {CBufferPool::kLargestKept + 1, CBufferPool::kLargestKept + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nBytes);
        const std::size_t n = CBufferPool::ClassBytes(c.nBytes);
        EXPECT_EQ(n, c.nClass);
        EXPECT_GE(n, c.nBytes);
        if (c.nBytes >= CBufferPool::kSmallest && c.nBytes <= CBufferPool::kLargestKept) {
            EXPECT_LT(n, c.nBytes + c.nBytes / 4) << "waste under a quarter of the request";
            EXPECT_EQ(n % (32 * K), 0u);
        }
    }
}

// Any size of a class reuses its kept buffer; the bytes start as asked: zeroed, settled
// (what the last user wrote, zero past what that user asked for, since those may never have
// been written), or as they are when they will be overwritten.
TEST(BufferPool, ReusesAcrossSizesOfAClass)
{
    const std::size_t large = std::size_t{3} << 20, smaller = large - (std::size_t{200} << 10);
    ASSERT_EQ(CBufferPool::ClassBytes(large), CBufferPool::ClassBytes(smaller));
    struct Case {
        const char* sName;
        BufferBytes eSecond;   // how the smaller request starts
        std::size_t nSettled;  // bytes of 0xAB the larger request still sees; zero after them
    };
    const Case cases[] = {
        {"settled", BufferBytes::Settled, smaller},
        {"overwritten", BufferBytes::Overwritten, smaller},
        {"zeroed", BufferBytes::Zeroed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        CMemoryGauge gauge;
        CBufferPool pool(&gauge);
        uint8_t* p = pool.Acquire(large, BufferBytes::Settled);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xAB, large);
        pool.Release(p, large);
        uint8_t* q = pool.Acquire(smaller, c.eSecond);
        EXPECT_EQ(q, p) << "a smaller size of the class reuses the buffer";
        EXPECT_EQ(gauge.Bytes(), static_cast<std::int64_t>(smaller)) << "the gauge counts what was asked";
        const uint8_t expected = c.eSecond == BufferBytes::Zeroed ? 0 : 0xAB;
        EXPECT_TRUE(std::all_of(q, q + smaller, [&](uint8_t b) { return b == expected; }));
        pool.Release(q, smaller);
        uint8_t* r = pool.Acquire(large, BufferBytes::Settled);
        EXPECT_EQ(r, p);
        EXPECT_TRUE(std::all_of(r, r + c.nSettled, [](uint8_t b) { return b == 0xAB; }));
        EXPECT_TRUE(std::all_of(r + c.nSettled, r + large, [](uint8_t b) { return b == 0; }));
        pool.Release(r, large);
        EXPECT_EQ(gauge.Bytes(), 0);
    }
}

// A buffer given back with only its first bytes written (a maker that gave up half way)
// hands on those bytes alone: a settled request sees the rest zeroed, whatever the
// buffer held before.
TEST(BufferPool, GivesOnOnlyTheBytesWritten)
{
    const std::size_t n = std::size_t{1} << 20;
    const std::size_t written[] = {0, 1, n / 2 + 3, n, n + 5};
    for (const std::size_t nWritten : written) {
        SCOPED_TRACE(nWritten);
        CBufferPool pool;
        uint8_t* p = pool.Acquire(n, BufferBytes::Settled);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xCD, n);
        pool.Release(p, n, nWritten);
        uint8_t* q = pool.Acquire(n, BufferBytes::Settled);
        ASSERT_EQ(q, p) << "the spare is reused";
        const std::size_t kept = std::min(nWritten, n);
        EXPECT_TRUE(std::all_of(q, q + kept, [](uint8_t b) { return b == 0xCD; }));
        EXPECT_TRUE(std::all_of(q + kept, q + n, [](uint8_t b) { return b == 0; }));
        pool.Release(q, n);
    }
}

// Buffers that go round while their sizes change within a class are kept, not made anew:
// in a steady run nothing new is asked of the heap once each thread's buffers exist.
TEST(BufferPool, SteadyRunsTakeNothingNew)
{
    CBufferPool pool;
    const std::size_t sizes[] = {std::size_t{5} << 20, (std::size_t{5} << 20) + 4096, std::size_t{700} << 10};
    std::vector<uint8_t*> first;
    for (std::size_t n : sizes)
        first.push_back(pool.Acquire(n, BufferBytes::Overwritten));
    for (std::size_t i = 0; i < 3; ++i)
        pool.Release(first[i], sizes[i]);
    for (int round = 0; round < 200; ++round) {
        uint8_t* p[3];
        for (std::size_t i = 0; i < 3; ++i) {
            p[i] = pool.Acquire(sizes[(i + round) % 3] - round, BufferBytes::Overwritten);
            EXPECT_TRUE(std::find(first.begin(), first.end(), p[i]) != first.end()) << "round " << round;
        }
        for (std::size_t i = 0; i < 3; ++i)
            pool.Release(p[i], sizes[(i + round) % 3] - round);
    }
}

// A spare needed only now and then, when several users hold a buffer of its class at once
// (the frames of threads coinciding), stays while its class is asked for, however many
// buffers come back between those moments; a class no longer asked for is given back.
TEST(BufferPool, SparesOfAClassInUseTakeTurns)
{
    CBufferPool pool;
    const std::size_t frame = std::size_t{8} << 20, other = std::size_t{1} << 20;
    uint8_t* peak[3];
    for (uint8_t*& p : peak)
        ASSERT_NE(p = pool.Acquire(frame, BufferBytes::Overwritten), nullptr);
    for (uint8_t* p : peak)
        pool.Release(p, frame);
    for (std::uint64_t round = 0; round < 2 * CBufferPool::kKeptReleases; ++round) {
        pool.Release(pool.Acquire(frame, BufferBytes::Overwritten), frame);
        pool.Release(pool.Acquire(other, BufferBytes::Overwritten), other);
    }
    uint8_t* again[3];
    for (uint8_t*& p : again) {
        p = pool.Acquire(frame, BufferBytes::Overwritten);
        EXPECT_TRUE(std::find(std::begin(peak), std::end(peak), p) != std::end(peak)) << "a kept spare";
    }
    for (uint8_t* p : again)
        pool.Release(p, frame);
    for (std::uint64_t i = 0; i <= CBufferPool::kKeptReleases; ++i)
        pool.Release(pool.Acquire(other, BufferBytes::Overwritten), other);
    EXPECT_EQ(pool.KeptBytes(), CBufferPool::ClassBytes(other)) << "the frames' class is no longer asked for";
}

// Several threads taking and giving back buffers of a few classes at once: a buffer is
// never given to two holders at once (each holder's marks survive until it gives the
// buffer back), the gauge ends at zero and what is kept stays under its ceiling. Runs
// under the thread sanitizer as well.
TEST(BufferPoolThreads, HoldersNeverShareABuffer)
{
    CMemoryGauge gauge;
    CBufferPool pool(&gauge);
    constexpr int kThreads = 4, kRounds = 300;
    const std::size_t sizes[] = {std::size_t{1} << 20, (std::size_t{1} << 20) - 8192, std::size_t{300} << 10,
                                 std::size_t{2} << 20};
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const auto mark = static_cast<uint8_t>(t + 1);
            for (int round = 0; round < kRounds; ++round) {
                uint8_t* held[2];
                std::size_t bytes[2];
                for (int i = 0; i < 2; ++i) {
                    bytes[i] = sizes[(t + round + i) % 4];
                    held[i] = pool.Acquire(bytes[i], i ? BufferBytes::Overwritten : BufferBytes::Settled);
                    ASSERT_NE(held[i], nullptr);
                    for (std::size_t at = 0; at < bytes[i]; at += 4096)
                        held[i][at] = mark;
                    held[i][bytes[i] - 1] = mark;
                }
                std::this_thread::yield();
                for (int i = 0; i < 2; ++i) {
                    bool bMine = held[i][bytes[i] - 1] == mark;
                    for (std::size_t at = 0; at < bytes[i]; at += 4096)
                        bMine = bMine && held[i][at] == mark;
                    if (!bMine)
                        shared.fetch_add(1);
                    pool.Release(held[i], bytes[i]);
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(gauge.Bytes(), 0);
    EXPECT_LE(pool.KeptBytes(), CBufferPool::kKeptBytes);
    EXPECT_GT(pool.KeptBytes(), 0u);
}

// Which spare a request takes: the one the requesting thread gave back last, else the one
// any thread gave back last; never the spare kept longest, whose memory has gone cold.
TEST(BufferPoolThreads, TakesTheTakersLatestReturnFirst)
{
    struct Step {
        int nThread;
        int nBuffer; // given back, or expected when taken
    };
    struct Case {
        const char* sName;
        std::vector<Step> oReleases;
        std::vector<Step> oTakes;
    };
    const Case cases[] = {
        {"one thread: latest first", {{0, 0}, {0, 1}, {0, 2}}, {{0, 2}, {0, 1}, {0, 0}}},
        {"own return before a later one of another thread", {{0, 0}, {0, 1}, {1, 2}}, {{0, 1}, {1, 2}, {0, 0}}},
        {"none of its own: the latest of any thread", {{1, 0}, {1, 1}, {0, 2}}, {{2, 2}, {2, 1}, {2, 0}}},
        {"own first, then the latest of the others", {{0, 0}, {1, 1}, {0, 2}}, {{1, 1}, {1, 2}, {1, 0}}},
    };
    const std::size_t bytes = std::size_t{1} << 20;
    CStepThread threads[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        CBufferPool pool;
        uint8_t* buffers[3];
        for (uint8_t*& p : buffers)
            ASSERT_NE(p = pool.Acquire(bytes, BufferBytes::Zeroed), nullptr);
        for (const Step& step : c.oReleases)
            threads[step.nThread].Run([&] { pool.Release(buffers[step.nBuffer], bytes); });
        std::vector<uint8_t*> taken;
        for (const Step& step : c.oTakes) {
            uint8_t* p = nullptr;
            threads[step.nThread].Run([&] { p = pool.Acquire(bytes, BufferBytes::Settled); });
            EXPECT_EQ(p, buffers[step.nBuffer]) << "take " << taken.size() << " on thread " << step.nThread;
            taken.push_back(p);
        }
        for (uint8_t* p : taken)
            pool.Release(p, bytes);
    }
}

// Objects drawing side by side on their own threads, each taking a frame-sized and a
// smaller buffer a frame and giving them back when the frame ends, in an order that varies
// from frame to frame: after the first frame each thread gets its own buffers back, as it
// left them, and no buffer moves between threads.
TEST(BufferPoolThreads, ThreadsDrawingSideBySideKeepTheirOwnBuffers)
{
    constexpr int kThreads = 4, kFrames = 40;
    const std::size_t sizes[] = {std::size_t{2} << 20, std::size_t{1} << 20};
    CBufferPool pool;
    CStepThread threads[kThreads];
    std::vector<uint8_t*> first[kThreads], held[kThreads];
    int moved = 0, changed = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int k = 0; k < kThreads; ++k) {
            const int t = (k + frame) % kThreads;
            threads[t].Run([&, t] {
                const auto mark = static_cast<uint8_t>(t + 1);
                for (std::size_t n : sizes) {
                    uint8_t* p = pool.Acquire(n, BufferBytes::Settled);
                    ASSERT_NE(p, nullptr);
                    if (frame > 0 && (p[0] != mark || p[n - 1] != mark))
                        ++changed;
                    p[0] = p[n - 1] = mark;
                    held[t].push_back(p);
                }
            });
        }
        for (int k = 0; k < kThreads; ++k) {
            const int t = (kThreads - 1 + frame * 3 - k + kThreads * kFrames) % kThreads;
            if (frame == 0)
                first[t] = held[t];
            else if (held[t] != first[t])
                ++moved;
            threads[t].Run([&, t] {
                for (std::size_t i = 0; i < held[t].size(); ++i)
                    pool.Release(held[t][i], sizes[i]);
                held[t].clear();
            });
        }
    }
    EXPECT_EQ(moved, 0) << "frames whose buffers were not the thread's own";
    EXPECT_EQ(changed, 0) << "buffers that came back other than the thread left them";
    EXPECT_EQ(pool.KeptBytes(), kThreads * (CBufferPool::ClassBytes(sizes[0]) + CBufferPool::ClassBytes(sizes[1])));
}
