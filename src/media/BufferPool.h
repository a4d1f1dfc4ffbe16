// CBufferPool: large buffers let go of recently, kept for the next request of about the
// same size. Video work asks for buffers of a few sizes frame after frame, often from
// several threads at once; keeping spares saves taking fresh pages from the system (and
// faulting them in) for every frame.
// Any thread may use a pool; one lock guards the list of kept buffers and is held only to
// take or put an entry (never while bytes are allocated, zeroed or freed).
//
// Sizes: a request of at least kSmallest and at most kLargestKept bytes gets a buffer of
// its size class, the next of the steps 1, 1.25, 1.5, 1.75 times a power of two (so a class
// is a multiple of 32 KiB and less than 1.25 times the request), and any request of the
// same class may reuse it. Smaller requests go to the C heap, whose per-thread caches
// serve them well; larger ones get their exact size and are freed when given back.
//
// Which spare: a request takes the spare of its class that the requesting thread gave back
// last, else the one any thread gave back last. The memory written most recently, and by
// this thread's core, is the likeliest to be still in its caches; a frame's buffers then
// come back hot instead of rotating through every spare of the class, and threads drawing
// side by side keep to their own buffers rather than taking lines another core holds.
//
// What is kept is bounded, so that a pool gives back what the next frames will not use:
// at most kKept buffers of at most kLargestKept bytes each and kKeptBytes in all (counted
// by class size; what a process keeps is that times its pools), and a spare whose class is
// not asked for while kKeptReleases more buffers come back is freed. Spares of a class in
// use stay within those bounds even when only frames of several threads coinciding need
// them; a class no longer asked for is given back within kKeptReleases releases.
#pragma once

#include "media/MemoryGauge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

// How the bytes of a buffer start.
enum class BufferBytes {
    Zeroed,      // every byte zero
    Settled,     // unspecified but never uninitialised: zero, or what another user left
    Overwritten, // may be raw memory: the caller writes every byte before anything reads one
                 // and before giving the buffer back
};

class CBufferPool {
public:
    // pGauge, when given, counts the bytes given out and not yet given back (as asked, not
    // the class sizes; not those kept, which the constants below bound) and must outlive
    // the pool.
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
    static constexpr int kKept = 24;
    static constexpr std::uint64_t kKeptReleases = 64;

    // The bytes a buffer asked for with nBytes occupies: its class size within the kept
    // range, nBytes itself outside it (0 takes 1 byte).
    static constexpr std::size_t ClassBytes(std::size_t nBytes) noexcept
    {
        if (nBytes < kSmallest || nBytes > kLargestKept)
            return nBytes ? nBytes : 1;
        std::size_t power = kSmallest;
        while (power * 2 <= nBytes)
            power *= 2;
        const std::size_t quarter = power / 4;
        return power + (nBytes - power + quarter - 1) / quarter * quarter;
    }

    // A buffer of nBytes, its bytes as eBytes says; null when memory runs out. Give it back
    // with Release and the same nBytes.
    uint8_t* Acquire(std::size_t nBytes, BufferBytes eBytes) noexcept
    {
        const std::size_t nClass = ClassBytes(nBytes);
        uint8_t* p = nullptr;
        if (IsKeptClass(nBytes)) {
            std::size_t nSettled = 0;
            if ((p = TakeKept(nClass, nSettled)) != nullptr)
                Settle(p, nBytes, nSettled, eBytes);
        }
        if (!p)
            p = static_cast<uint8_t*>(eBytes == BufferBytes::Overwritten ? std::malloc(nClass)
                                                                          : std::calloc(nClass, 1));
        if (p && m_pGauge)
            m_pGauge->Add(static_cast<std::int64_t>(nBytes));
        return p;
    }

    // Acquire zeroed when bZero, otherwise settled.
    uint8_t* Acquire(std::size_t nBytes, bool bZero) noexcept
    {
        return Acquire(nBytes, bZero ? BufferBytes::Zeroed : BufferBytes::Settled);
    }

    // Takes back a buffer Acquire gave for nBytes, whose first nBytes are initialised;
    // keeps it when its class is kept and it fits beside what is kept.
    void Release(uint8_t* p, std::size_t nBytes) noexcept { Release(p, nBytes, nBytes); }

    // Release of a buffer of which only the first nWritten bytes (at most nBytes) are
    // initialised or may be handed on: one an overwriting maker gave up before writing it
    // all gives back 0, so that no later request sees its bytes, raw or stale (a settled
    // request gets them zeroed).
    void Release(uint8_t* p, std::size_t nBytes, std::size_t nWritten) noexcept
    {
        if (!p)
            return;
        if (m_pGauge)
            m_pGauge->Remove(static_cast<std::int64_t>(nBytes));
        if (!IsKeptClass(nBytes)) {
            std::free(p);
            return;
        }
        const std::thread::id oGiver = std::this_thread::get_id();
        Kept oGivenUp[kKept + 1];
        int nGivenUp = 0;
        {
            std::lock_guard<std::mutex> guard(m_oLock);
            ++m_nReleases;
            nGivenUp = Keep(Kept{p, ClassBytes(nBytes), std::min(nWritten, nBytes), m_nReleases, m_nReleases, oGiver},
                            oGivenUp);
        }
        for (int i = 0; i < nGivenUp; ++i)
            std::free(oGivenUp[i].p);
    }

    // The bytes kept for later requests, by class size.
    std::size_t KeptBytes() noexcept
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        std::size_t n = 0;
        for (const Kept& kept : m_oKept)
            n += kept.nClass;
        return n;
    }

private:
    struct Kept {
        uint8_t* p = nullptr;
        std::size_t nClass = 0;   // the bytes it occupies
        std::size_t nSettled = 0; // its first nSettled bytes are initialised
        std::uint64_t nStamp = 0; // the release that kept it
        std::uint64_t nAsked = 0; // the count of releases when its class was last asked for
        std::thread::id oGiver;   // the thread that gave it back
    };

    static constexpr bool IsKeptClass(std::size_t nBytes) noexcept
    {
        return nBytes >= kSmallest && nBytes <= kLargestKept;
    }

    // Makes a kept buffer's first nBytes what eBytes asks, given that its first nSettled
    // are initialised.
    static void Settle(uint8_t* p, std::size_t nBytes, std::size_t nSettled, BufferBytes eBytes) noexcept
    {
        if (eBytes == BufferBytes::Zeroed)
            std::memset(p, 0, nBytes);
        else if (eBytes == BufferBytes::Settled && nSettled < nBytes)
            std::memset(p + nSettled, 0, nBytes - nSettled);
    }

    // The kept buffer of class nClass to hand out next (see the header), taken off the
    // list; null when none. Every spare of the class counts as asked for now.
    uint8_t* TakeKept(std::size_t nClass, std::size_t& nSettled) noexcept
    {
        const std::thread::id oTaker = std::this_thread::get_id();
        std::lock_guard<std::mutex> guard(m_oLock);
        Kept* pBest = nullptr;
        for (Kept& kept : m_oKept) {
            if (!kept.p || kept.nClass != nClass)
                continue;
            kept.nAsked = m_nReleases;
            if (!pBest || Precedes(kept, *pBest, oTaker))
                pBest = &kept;
        }
        if (!pBest)
            return nullptr;
        nSettled = pBest->nSettled;
        return std::exchange(*pBest, Kept{}).p;
    }

    // Whether oTaker should take a before b: its own returns first, then the later return.
    static bool Precedes(const Kept& a, const Kept& b, std::thread::id oTaker) noexcept
    {
        const bool bMineA = a.oGiver == oTaker, bMineB = b.oGiver == oTaker;
        if (bMineA != bMineB)
            return bMineA;
        return a.nStamp > b.nStamp;
    }

    // Under the lock: puts entry on the list, moving what it displaces (idle too long, the
    // one released longest ago when every slot is taken, the ones released longest ago
    // over the byte ceiling) into oGivenUp for the caller to free. Returns how many it moved.
    int Keep(const Kept& entry, Kept (&oGivenUp)[kKept + 1]) noexcept
    {
        int nGivenUp = 0;
        std::size_t nKept = 0;
        Kept* pSlot = nullptr;
        for (Kept& kept : m_oKept) {
            if (kept.p && entry.nStamp - std::max(kept.nStamp, kept.nAsked) > kKeptReleases)
                oGivenUp[nGivenUp++] = std::exchange(kept, Kept{});
            nKept += kept.nClass;
            if (!kept.p && !pSlot)
                pSlot = &kept;
        }
        if (!pSlot) {
            pSlot = Oldest(nullptr);
            nKept -= pSlot->nClass;
            oGivenUp[nGivenUp++] = *pSlot;
        }
        *pSlot = entry;
        nKept += entry.nClass;
        while (nKept > kKeptBytes) {
            Kept* pOldest = Oldest(pSlot);
            if (!pOldest)
                break;
            nKept -= pOldest->nClass;
            oGivenUp[nGivenUp++] = std::exchange(*pOldest, Kept{});
        }
        return nGivenUp;
    }

    // The kept entry released longest ago other than pExcept; null when none.
    Kept* Oldest(const Kept* pExcept) noexcept
    {
        Kept* pOldest = nullptr;
        for (Kept& kept : m_oKept)
            if (kept.p && &kept != pExcept && (!pOldest || kept.nStamp < pOldest->nStamp))
                pOldest = &kept;
        return pOldest;
    }

    CMemoryGauge* m_pGauge;
    std::mutex m_oLock;
    Kept m_oKept[kKept];
    std::uint64_t m_nReleases = 0;
};
