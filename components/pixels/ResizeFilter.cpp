#include "ResizeFilter.h"

#include <algorithm>

namespace {

constexpr std::int64_t kOne = std::int64_t(1) << kResizeWeightBits;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// round(part / whole x 2^14), halves up; 0 <= part <= whole.
std::int64_t Fixed(std::int64_t part, std::int64_t whole) noexcept { return (part * 2 * kOne + whole) / (2 * whole); }

} // namespace

void CResizeFilter::Build(const SampleGrid& source, LONG sourceLength, const SampleGrid& target, LONG targetLength,
                          std::size_t tapAlign)
{
    BuildWindow(source, sourceLength, target, targetLength, 0, target.m_nCount, tapAlign);
}

void CResizeFilter::BuildWindow(const SampleGrid& source, LONG sourceLength, const SampleGrid& target,
                                LONG targetLength, LONG first, LONG count, std::size_t tapAlign)
{
    m_nSourceCount = static_cast<std::size_t>(source.m_nCount);
    // The target's spacing in source samples is at most one: interpolate.
    const bool interpolate = std::int64_t(target.m_nStep) * sourceLength <= std::int64_t(source.m_nStep) * targetLength;
    m_oFirsts.clear();
    m_oCounts.clear();
    m_oAllWeights.clear();
    m_nTaps = 0;
    // Only the whole of a target as dense as its source can be a copy.
    m_bIdentity = source.m_nCount == target.m_nCount && first == 0 && count == target.m_nCount;
    for (LONG k = first; k - first < count; ++k) {
        Collect(source, sourceLength, target, targetLength, k, interpolate);
        Store(k);
    }
    const std::size_t align = std::max<std::size_t>(tapAlign, 1);
    m_nStride = (m_nTaps + align - 1) / align * align;
    m_oStarts.resize(m_oFirsts.size());
    m_oWeights.assign(m_oFirsts.size() * m_nStride, 0);
    // Every sample's first TapCount() source samples exist (a vertical pass reads that
    // many rows): a sample near the end starts earlier, its weights further in.
    const std::int32_t lastStart = static_cast<std::int32_t>(m_nSourceCount - m_nTaps);
    std::size_t next = 0;
    for (std::size_t k = 0; k < m_oFirsts.size(); ++k) {
        m_oStarts[k] = std::min(m_oFirsts[k], lastStart);
        const std::size_t shift = static_cast<std::size_t>(m_oFirsts[k] - m_oStarts[k]);
        for (std::int32_t t = 0; t < m_oCounts[k]; ++t)
            m_oWeights[k * m_nStride + shift + static_cast<std::size_t>(t)] = static_cast<std::int16_t>(m_oAllWeights[next++]);
    }
    // Two taps of half weight each (the padding's weights are then 0), two apart.
    m_bHalving = m_nTaps == 2;
    for (std::size_t k = 0; m_bHalving && k < m_oStarts.size(); ++k)
        m_bHalving = m_oWeights[k * m_nStride] == kOne / 2 && m_oWeights[k * m_nStride + 1] == kOne / 2 &&
                     std::int64_t(m_oStarts[k]) == std::int64_t(m_oStarts[0]) + 2 * std::int64_t(k);
}

void CResizeFilter::Collect(const SampleGrid& source, LONG sourceLength, const SampleGrid& target, LONG targetLength,
                            LONG k, bool interpolate)
{
    m_oCurrent.clear();
    // The target site in source positions times targetLength, and source samples in those
    // units: den per sample.
    const std::int64_t site = std::int64_t(k) * target.m_nStep + target.m_nOffset;
    const std::int64_t den = std::int64_t(source.m_nStep) * targetLength;
    if (interpolate) {
        const std::int64_t num = site * sourceLength - std::int64_t(source.m_nOffset) * targetLength;
        const std::int64_t i0 = FloorDiv(num, den);
        const std::int64_t right = Fixed(num - i0 * den, den);
        AddTap(i0, static_cast<std::int32_t>(kOne - right));
        AddTap(i0 + 1, static_cast<std::int32_t>(right));
        return;
    }
    // The stretch of the target sample in source cells, cell i being [i den, (i + 1) den).
    // Steps are even, so the half steps are whole.
    const std::int64_t low = (site - target.m_nStep / 2) * sourceLength -
                             (std::int64_t(source.m_nOffset) - source.m_nStep / 2) * targetLength;
    const std::int64_t length = std::int64_t(target.m_nStep) * sourceLength;
    const std::int64_t high = low + length;
    std::int64_t covered = 0, given = 0;
    for (std::int64_t cell = FloorDiv(low, den); cell * den < high; ++cell) {
        covered += std::min(high, (cell + 1) * den) - std::max(low, cell * den);
        const std::int64_t total = Fixed(covered, length);
        AddTap(cell, static_cast<std::int32_t>(total - given));
        given = total;
    }
}

void CResizeFilter::AddTap(std::int64_t index, std::int32_t weight)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(m_nSourceCount) - 1);
    if (m_oCurrent.empty())
        m_nCurrentFirst = clamped;
    const std::size_t slot = static_cast<std::size_t>(clamped - m_nCurrentFirst);
    if (slot >= m_oCurrent.size())
        m_oCurrent.resize(slot + 1, 0);
    m_oCurrent[slot] += weight;
}

void CResizeFilter::Store(LONG k)
{
    // Zero weights at either end are no taps.
    std::size_t begin = 0, end = m_oCurrent.size();
    while (end > begin + 1 && m_oCurrent[end - 1] == 0)
        --end;
    while (begin + 1 < end && m_oCurrent[begin] == 0)
        ++begin;
    const std::int64_t first = m_nCurrentFirst + static_cast<std::int64_t>(begin);
    m_oFirsts.push_back(static_cast<std::int32_t>(first));
    m_oCounts.push_back(static_cast<std::int32_t>(end - begin));
    m_oAllWeights.insert(m_oAllWeights.end(), m_oCurrent.begin() + begin, m_oCurrent.begin() + end);
    m_nTaps = std::max(m_nTaps, end - begin);
    m_bIdentity = m_bIdentity && end - begin == 1 && first == k;
}

ResizeTaps CResizeFilter::Taps() const noexcept
{
    return {m_oStarts.data(), m_oWeights.data(), m_nStride, m_oStarts.size(), m_nTaps};
}
