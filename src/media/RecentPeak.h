// CRecentPeak: for storage that is kept from use to use, the size it should have: what it
// holds, grown to what a use asks for, and cut to the largest size of the last kUses uses
// when that leaves more than half of it and more than a spare allowance idle. So storage
// that one large picture grew gives its memory back after a run of smaller uses, while
// uses of alternating sizes keep the larger.
#pragma once

#include <algorithm>
#include <cstddef>

class CRecentPeak {
public:
    static constexpr int kUses = 32;

    // The size for a use of nSize with nCapacity held now.
    std::size_t Use(std::size_t nSize, std::size_t nCapacity, std::size_t nSpare) noexcept
    {
        m_nPeak = std::max(m_nPeak, nSize);
        std::size_t nTarget = std::max(nCapacity, nSize);
        if (++m_nUses >= kUses) {
            const std::size_t nIdle = nTarget - m_nPeak;
            if (nIdle > m_nPeak && nIdle > nSpare)
                nTarget = m_nPeak;
            m_nUses = 0;
            m_nPeak = 0;
        }
        return nTarget;
    }

private:
    std::size_t m_nPeak = 0;
    int m_nUses = 0;
};
