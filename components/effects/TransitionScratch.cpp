/*
 * Lends out reusable vectors for drawing rows, growing them on demand and never shrinking them.
 * The solid row and the noise are also caches: each remembers the colour or picture size it was
 * made for and is refilled only when that no longer fits. The other accessors hand out working
 * storage that the caller fills, or that is rewritten on each call.
 */
#include "TransitionScratch.h"

#include "TransitionGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

std::size_t Count(LONG n) noexcept { return static_cast<std::size_t>(std::max(n, LONG(0))); }

// The span covers exactly count elements even when the storage is longer: after a row of 1920
// pixels, one of 1280 reuses the same vector without a resize.
template <class T>
std::span<T> AtLeast(std::vector<T>& storage, std::size_t count)
{
    if (storage.size() < count)
        storage.resize(count);
    return {storage.data(), count};
}

// The noise thresholds of the dissolve; the seed is fixed so that a replay is identical.
constexpr uint32_t kDissolveSeed = 0x5EED0001u;

} // namespace

std::span<uint16_t> CTransitionScratch::Weights(int index, LONG width) { return AtLeast(m_oWeights[index], Count(width)); }

std::span<BYTE> CTransitionScratch::Row(int index, LONG width) { return AtLeast(m_oRows[index], 4 * Count(width)); }

std::span<const BYTE> CTransitionScratch::Solid(const BYTE (&colour)[4], LONG width)
{
    const std::size_t bytes = 4 * Count(width);
    const bool sameColour = std::memcmp(colour, m_nSolidColour, 4) == 0;
    if (!sameColour || m_oSolid.size() < bytes) {
        // The whole vector is refilled, not just the bytes asked for, so that a later, wider
        // request within its size finds the same colour everywhere.
        m_oSolid.resize(std::max(bytes, m_oSolid.size()));
        for (std::size_t i = 0; i < m_oSolid.size(); i += 4)
            std::memcpy(&m_oSolid[i], colour, 4);
        // Recorded last: if the resize throws, the old colour still describes the old contents.
        std::memcpy(m_nSolidColour, colour, 4);
    }
    return {m_oSolid.data(), bytes};
}

std::span<const BYTE> CTransitionScratch::NoiseRow(LONG y, LONG width, LONG height)
{
    const std::size_t w = Count(width);
    if (width != m_nNoiseWidth || height != m_nNoiseHeight) {
        m_nNoiseWidth = -1; // not valid until filled
        m_oNoise.resize(w * Count(height));
        for (std::size_t row = 0; row < Count(height); ++row)
            for (std::size_t x = 0; x < w; ++x)
                m_oNoise[row * w + x] = static_cast<BYTE>(
                    TransitionGeometry::Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(row), kDissolveSeed) >> 24);
        m_nNoiseWidth = width;
        m_nNoiseHeight = height;
    }
    // Needs 0 <= y < height, as rows lie end to end: with a width of 100, row 2 starts at byte
    // 200.
    return {m_oNoise.data() + w * Count(y), w};
}

std::span<SampleColumn> CTransitionScratch::Columns(LONG width) { return AtLeast(m_oColumns, Count(width)); }

std::span<uint32_t> CTransitionScratch::ZeroSums(int index, std::size_t count)
{
    std::span<uint32_t> sums = AtLeast(m_oSums[index], count);
    std::fill(sums.begin(), sums.end(), 0u);
    return sums;
}

std::span<double> CTransitionScratch::Lanes(std::size_t count) { return AtLeast(m_oLanes, count); }

// For example, weights 0, 0, 5, 200, 256 give the runs [0, 2) of 0, [2, 4) of 1 and [4, 5) of 256.
// The next call overwrites the result.
std::span<const WeightRun> CTransitionScratch::RunsOf(std::span<const uint16_t> weights)
{
    m_oRuns.clear(); // keeps the storage, which holds a run per pixel from the first call
    m_oRuns.reserve(weights.size());
    for (std::size_t x = 0; x < weights.size(); ++x) {
        const uint16_t weight = weights[x] == 0 ? 0 : weights[x] >= 256 ? 256 : 1;
        // A new run starts empty, with its end at x; the increment below then takes in the pixel,
        // as it does for a run that continues.
        if (m_oRuns.empty() || m_oRuns.back().m_nWeight != weight)
            m_oRuns.push_back({static_cast<LONG>(x), static_cast<LONG>(x), weight});
        ++m_oRuns.back().m_nEnd;
    }
    return m_oRuns;
}
