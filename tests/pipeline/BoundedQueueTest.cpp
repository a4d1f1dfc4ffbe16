// CBoundedQueue: order, the end after Close, back-pressure, and Abort ending every wait.
#include "CBoundedQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Items that count how many of them exist at once.
struct Counted {
    static std::atomic<int> s_nLive;
    static std::atomic<int> s_nMostLive;
    int m_nValue = 0;

    explicit Counted(int value) : m_nValue(value) { Note(++s_nLive); }
    Counted(Counted&& other) noexcept : m_nValue(other.m_nValue) { Note(++s_nLive); }
    Counted& operator=(Counted&&) = default;
    ~Counted() { --s_nLive; }

    static void Note(int live)
    {
        int most = s_nMostLive.load();
        while (live > most && !s_nMostLive.compare_exchange_weak(most, live)) {
        }
    }
};
std::atomic<int> Counted::s_nLive{0};
std::atomic<int> Counted::s_nMostLive{0};

} // namespace

TEST(BoundedQueue, ItemsComeOutInOrderAndCloseEndsThemAfterTheLast)
{
    for (const size_t capacity : {size_t{1}, size_t{2}, size_t{4}}) {
        SCOPED_TRACE(capacity);
        CBoundedQueue<int> queue(capacity);
        constexpr int kItems = 500;
        std::thread producer([&] {
            for (int i = 0; i < kItems; ++i)
                queue.Push(i);
            queue.Close();
        });
        std::vector<int> got;
        while (std::optional<int> item = queue.Pop())
            got.push_back(*item);
        producer.join();
        ASSERT_EQ(got.size(), static_cast<size_t>(kItems));
        for (int i = 0; i < kItems; ++i)
            EXPECT_EQ(got[static_cast<size_t>(i)], i);
        EXPECT_FALSE(queue.Pop().has_value()) << "a closed and empty queue stays at its end";
    }
}

TEST(BoundedQueue, AProducerAheadOfItsConsumerNeverHoldsMoreThanTheCapacityInFlight)
{
    // The producer makes items as fast as it can and the consumer takes each in turn,
    // yielding a while: items alive at once are at most those queued, the one being
    // pushed and the one the consumer holds.
    constexpr size_t kCapacity = 3;
    Counted::s_nMostLive = 0;
    {
        CBoundedQueue<Counted> queue(kCapacity);
        std::thread producer([&] {
            for (int i = 0; i < 300; ++i)
                queue.Push(Counted(i));
            queue.Close();
        });
        int expected = 0;
        while (std::optional<Counted> item = queue.Pop()) {
            EXPECT_EQ(item->m_nValue, expected++);
            for (int spin = 0; spin < 50; ++spin)
                std::this_thread::yield();
        }
        producer.join();
        EXPECT_EQ(expected, 300);
    }
    EXPECT_EQ(Counted::s_nLive.load(), 0);
    // Moves make a second item for an instant: the one being pushed and its copy in the
    // queue, the one popped and the optional holding it.
    EXPECT_LE(Counted::s_nMostLive.load(), static_cast<int>(kCapacity) + 4);
}

TEST(BoundedQueue, AbortEndsAWaitingPushAndAWaitingPopAndDropsTheItems)
{
    CBoundedQueue<std::shared_ptr<int>> full(1);
    const auto held = std::make_shared<int>(7);
    full.Push(held);
    CBoundedQueue<int> empty(1);
    std::atomic<int> aborted{0};
    std::thread pusher([&] {
        try {
            full.Push(std::make_shared<int>(8)); // no room: waits until the abort
        } catch (const CQueueAborted&) {
            ++aborted;
        }
    });
    std::thread popper([&] {
        try {
            empty.Pop(); // nothing comes: waits until the abort
        } catch (const CQueueAborted&) {
            ++aborted;
        }
    });
    full.Abort();
    empty.Abort();
    pusher.join();
    popper.join();
    EXPECT_EQ(aborted.load(), 2);
    EXPECT_EQ(held.use_count(), 1) << "the aborted queue let go of its item";
    EXPECT_THROW(full.Push(nullptr), CQueueAborted);
    EXPECT_THROW(full.Pop(), CQueueAborted);
}

TEST(BoundedQueue, AbortOfAClosedQueueStillEndsItsConsumerAndAPushAfterCloseIsAFault)
{
    CBoundedQueue<int> queue(2);
    queue.Push(1);
    queue.Close();
    queue.Abort();
    EXPECT_THROW(queue.Pop(), CQueueAborted) << "what was left is not handed out after an abort";
    CBoundedQueue<int> closed(2);
    closed.Close();
    EXPECT_THROW(closed.Push(1), std::logic_error) << "a push after the end is a fault, not a quiet stop";
    EXPECT_EQ(queue.Capacity(), 2u);
    EXPECT_EQ(CBoundedQueue<int>(0).Capacity(), 1u) << "a capacity of 0 would never pass an item";
}
