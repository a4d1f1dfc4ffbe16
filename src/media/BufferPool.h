// CBufferPool: large buffers let go of recently, kept for the next request of the same
// size. Video work asks for buffers of one size frame after frame; keeping a few spares
// saves taking fresh pages from the system (and faulting them in) for every frame.
// Any thread may use a pool.
//
// What is kept is bounded, so that a pool gives back what the next frames will not use:
// at most kKept buffers of at most kLargestKept bytes each and kKeptBytes in all, and a
// buffer not asked for again while kKeptReleases more buffers come back is freed.
#pragma once

#include "media/MemoryGauge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

class CBufferPool {
public:
    // pGauge, when given, counts the bytes given out and not yet given back (not those
    // kept, which the constants above bound) and must outlive the pool.
    explicit CBufferPool(CMemoryGauge* pGauge = nullptr) noexcept : m_pGauge(pGauge) {}
    CBufferPool(const CBufferPool&) = delete;
    CBufferPool& operator=(const CBufferPool&) = delete;
    ~CBufferPool()
    {
        for (Kept& kept : m_oKept)
            std::free(kept.p);
    }

    static constexpr std::size_t kSmallest = std::size_t{128} << 10;
    static constexpr std::size_t kLargestKept = std::size_t{64} << 20;
    static constexpr std::size_t kKeptBytes = std::size_t{160} << 20;
    static constexpr int kKept = 6;
    static constexpr std::uint64_t kKeptReleases = 64;

    // A buffer of exactly nBytes; null when memory runs out. Memory new to the pool reads
    // as zero; a kept buffer holds what it last held unless bZero asks for it zeroed.
    // Give it back with Release.
    uint8_t* Acquire(std::size_t nBytes, bool bZero) noexcept
    {
        if (nBytes >= kSmallest) {
            if (uint8_t* p = TakeKept(nBytes)) {
                if (bZero)
                    std::memset(p, 0, nBytes);
                Count(nBytes);
                return p;
            }
        }
        // Fresh pages come zeroed from the system; calloc costs nothing more for them.
        auto* p = static_cast<uint8_t*>(std::calloc(nBytes ? nBytes : 1, 1));
        if (p)
            Count(nBytes);
        return p;
    }

    // Takes back a buffer of nBytes that Acquire gave; keeps it when it is large, not too
    // large, and fits beside what is kept.
    void Release(uint8_t* p, std::size_t nBytes) noexcept
    {
        if (!p)
            return;
        if (m_pGauge)
            m_pGauge->Remove(static_cast<std::int64_t>(nBytes));
        if (nBytes < kSmallest || nBytes > kLargestKept) {
            std::free(p);
            return;
        }
        Kept oGivenUp[kKept + 1];
        int nGivenUp = 0;
        {
            std::lock_guard<std::mutex> guard(m_oLock);
            ++m_nReleases;
            std::size_t nKept = 0;
            for (Kept& kept : m_oKept) {
                if (kept.p && m_nReleases - kept.nStamp > kKeptReleases)
                    oGivenUp[nGivenUp++] = std::exchange(kept, Kept{});
                nKept += kept.nBytes;
            }
            Kept* pSlot = &m_oKept[m_nNext];
            for (Kept& kept : m_oKept)
                if (!kept.p) {
                    pSlot = &kept;
                    break;
                }
            if (pSlot->p) {
                m_nNext = (m_nNext + 1) % kKept;
                nKept -= pSlot->nBytes;
                oGivenUp[nGivenUp++] = *pSlot;
            }
            *pSlot = Kept{p, nBytes, m_nReleases};
            nKept += nBytes;
            // Over the byte ceiling the other buffers go, oldest first.
            while (nKept > kKeptBytes) {
                Kept* pOldest = nullptr;
                for (Kept& kept : m_oKept)
                    if (kept.p && &kept != pSlot && (!pOldest || kept.nStamp < pOldest->nStamp))
                        pOldest = &kept;
                if (!pOldest)
                    break;
                nKept -= pOldest->nBytes;
                oGivenUp[nGivenUp++] = std::exchange(*pOldest, Kept{});
            }
        }
        for (int i = 0; i < nGivenUp; ++i)
            std::free(oGivenUp[i].p);
    }

    // The bytes kept for later requests.
    std::size_t KeptBytes() noexcept
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        std::size_t n = 0;
        for (const Kept& kept : m_oKept)
            n += kept.nBytes;
        return n;
    }

private:
    struct Kept {
        uint8_t* p = nullptr;
        std::size_t nBytes = 0;
        std::uint64_t nStamp = 0; // the release that kept it
    };

    void Count(std::size_t nBytes) noexcept
    {
        if (m_pGauge)
            m_pGauge->Add(static_cast<std::int64_t>(nBytes));
    }

    uint8_t* TakeKept(std::size_t nBytes) noexcept
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        for (Kept& kept : m_oKept) {
            if (kept.p && kept.nBytes == nBytes) {
                uint8_t* p = kept.p;
                kept = Kept{};
                return p;
            }
        }
        return nullptr;
    }

    CMemoryGauge* m_pGauge;
    std::mutex m_oLock;
    Kept m_oKept[kKept];
    int m_nNext = 0; // the slot given up next when all are taken
    std::uint64_t m_nReleases = 0;
};
