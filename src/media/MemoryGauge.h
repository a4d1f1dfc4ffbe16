// CMemoryGauge: the bytes of a library's large allocations in use (pictures, bitmaps,
// working buffers; not the spares its pools keep, which the pools bound themselves) and
// the most in use since the peak was last reset, for tests that hold a draw to its memory
// budget. Any thread may use one.
#pragma once

#include <atomic>
#include <cstdint>

class CMemoryGauge {
public:
    void Add(std::int64_t nBytes) noexcept
    {
        const std::int64_t nNow = m_nBytes.fetch_add(nBytes, std::memory_order_relaxed) + nBytes;
        std::int64_t nPeak = m_nPeak.load(std::memory_order_relaxed);
        while (nNow > nPeak && !m_nPeak.compare_exchange_weak(nPeak, nNow, std::memory_order_relaxed)) {
        }
    }
    void Remove(std::int64_t nBytes) noexcept { m_nBytes.fetch_sub(nBytes, std::memory_order_relaxed); }

    std::int64_t Bytes() const noexcept { return m_nBytes.load(std::memory_order_relaxed); }
    std::int64_t Peak() const noexcept { return m_nPeak.load(std::memory_order_relaxed); }
    // The peak starts again from what is held now.
    void ResetPeak() noexcept { m_nPeak.store(Bytes(), std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> m_nBytes{0};
    std::atomic<std::int64_t> m_nPeak{0};
};
