// A queue between two threads of a render that holds at most a fixed number of items:
// a producer that runs ahead waits for room (back-pressure), so what is in flight stays
// bounded however long the render. One producer and one consumer; any thread may abort.
//
// Ownership: an item pushed belongs to the queue until popped, then to the consumer. Items
// still held when the queue is aborted are destroyed by the aborting thread, so an item
// type must be safe to destroy on any thread (media frames are: their counts are atomic).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

// Thrown by Push and Pop once the queue is aborted: the render is stopping because some
// stage failed, and that stage's own error is the one reported.
class CQueueAborted {};

template <class T>
class CBoundedQueue {
public:
    // nCapacity of at least 1.
    explicit CBoundedQueue(size_t nCapacity) : m_nCapacity(nCapacity < 1 ? 1 : nCapacity) {}
    CBoundedQueue(const CBoundedQueue&) = delete;
    CBoundedQueue& operator=(const CBoundedQueue&) = delete;

    // Waits while the queue is full. Throws CQueueAborted (the item is destroyed) once
    // aborted, and std::logic_error after Close (a fault of the producer, reported as one).
    void Push(T item)
    {
        std::unique_lock<std::mutex> lock(m_oLock);
        m_oChanged.wait(lock, [&] { return m_bAborted || m_bClosed || m_oItems.size() < m_nCapacity; });
        if (m_bAborted)
            throw CQueueAborted();
        if (m_bClosed)
            throw std::logic_error("an item pushed after the queue was closed");
        m_oItems.push_back(std::move(item));
        m_oChanged.notify_all();
    }

    // The oldest item, waiting while the queue is empty and open; nothing once it is closed
    // and every item was taken. Throws CQueueAborted once aborted.
    std::optional<T> Pop()
    {
        std::unique_lock<std::mutex> lock(m_oLock);
        m_oChanged.wait(lock, [&] { return m_bAborted || m_bClosed || !m_oItems.empty(); });
        if (m_bAborted)
            throw CQueueAborted();
        if (m_oItems.empty())
            return std::nullopt;
        std::optional<T> item(std::move(m_oItems.front()));
        m_oItems.pop_front();
        m_oChanged.notify_all();
        return item;
    }

    // The producer's last item is in: the consumer takes what is left, then gets nothing.
    void Close()
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        m_bClosed = true;
        m_oChanged.notify_all();
    }

    // Every waiting and later Push and Pop throws CQueueAborted; the items held are
    // destroyed here, outside the lock.
    void Abort()
    {
        std::deque<T> dropped;
        {
            std::lock_guard<std::mutex> guard(m_oLock);
            m_bAborted = true;
            dropped.swap(m_oItems);
            m_oChanged.notify_all();
        }
    }

    size_t Capacity() const noexcept { return m_nCapacity; }

private:
    const size_t m_nCapacity;
    std::mutex m_oLock;
    std::condition_variable m_oChanged;
    std::deque<T> m_oItems; // guarded by m_oLock, as are the two flags
    bool m_bClosed = false;
    bool m_bAborted = false;
};
