// CBufferPool: large buffers let go of recently, kept for the next request of the same
// size. Video work asks for buffers of one size frame after frame; keeping a few spares
// saves taking fresh pages from the system (and faulting them in) for every frame.
// Any thread may use a pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

class CBufferPool {
public:
    CBufferPool() = default;
    CBufferPool(const CBufferPool&) = delete;
    CBufferPool& operator=(const CBufferPool&) = delete;
    ~CBufferPool()
    {
        for (Kept& kept : m_oKept)
            std::free(kept.p);
    }

    // A buffer of exactly nBytes; null when memory runs out. Memory new to the pool reads
    // as zero; a kept buffer holds what it last held unless bZero asks for it zeroed.
    // Give it back with Release (or std::free).
    uint8_t* Acquire(std::size_t nBytes, bool bZero) noexcept
    {
        if (nBytes >= kSmallest) {
            if (uint8_t* p = TakeKept(nBytes)) {
                if (bZero)
                    std::memset(p, 0, nBytes);
                return p;
            }
        }
        // Fresh pages come zeroed from the system; calloc costs nothing more for them.
        return static_cast<uint8_t*>(std::calloc(nBytes ? nBytes : 1, 1));
    }

    // Takes back a buffer of nBytes that Acquire gave; keeps it when it is large.
    void Release(uint8_t* p, std::size_t nBytes) noexcept
    {
        if (!p || nBytes < kSmallest) {
            std::free(p);
            return;
        }
        uint8_t* pGivenUp = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_oLock);
            Kept* pSlot = &m_oKept[m_nNext];
            for (Kept& kept : m_oKept)
                if (!kept.p) {
                    pSlot = &kept;
                    break;
                }
            if (pSlot->p)
                m_nNext = (m_nNext + 1) % kKept;
            pGivenUp = pSlot->p;
            *pSlot = Kept{p, nBytes};
        }
        std::free(pGivenUp);
    }

private:
    // Smaller buffers come and go through malloc alone.
    static constexpr std::size_t kSmallest = std::size_t{128} << 10;
    static constexpr int kKept = 6;

    struct Kept {
        uint8_t* p = nullptr;
        std::size_t nBytes = 0;
    };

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

    std::mutex m_oLock;
    Kept m_oKept[kKept];
    int m_nNext = 0; // the slot given up next when all are taken
};
