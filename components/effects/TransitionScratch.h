// CTransitionScratch: the working storage of the transitions, kept by the effects
// processor from frame to frame so that drawing a frame allocates nothing once the first
// frame of a size has been drawn.
//
// Every accessor hands out storage of at least the asked size, growing it when needed
// (which may throw std::bad_alloc); what it held before is unspecified unless said.
// Spans stay valid until the same accessor is called again with a larger size.
#pragma once

#include "pixels/TransitionRows.h"

#include <cstdint>
#include <span>
#include <vector>

// Pixels [m_nStart, m_nEnd) of a weight row that all take the first picture (m_nWeight
// 0), all the second (256), or are mixed by their own weights (1).
struct WeightRun {
    LONG m_nStart = 0;
    LONG m_nEnd = 0;
    uint16_t m_nWeight = 0;
};

class CTransitionScratch {
public:
    static constexpr int kRows = 3;

    // Weight rows: index 0 or 1.
    std::span<uint16_t> Weights(int index, LONG width);
    // Pixel rows of 4 x width bytes: index 0 ... kRows - 1.
    std::span<BYTE> Row(int index, LONG width);
    // A row of width pixels of one colour, bytes blue, green, red, alpha.
    std::span<const BYTE> Solid(const BYTE (&colour)[4], LONG width);
    // Row y of the dissolve's noise: one threshold byte per pixel, the same for a pixel
    // (x, y) whatever the size. Made once per picture size.
    std::span<const BYTE> NoiseRow(LONG y, LONG width, LONG height);
    std::span<SampleColumn> Columns(LONG width);
    // count sums set to 0: index 0 or 1.
    std::span<uint32_t> ZeroSums(int index, std::size_t count);
    // count numbers, one per row or column of a picture.
    std::span<double> Lanes(std::size_t count);
    // The runs of a weight row.
    std::span<const WeightRun> RunsOf(std::span<const uint16_t> weights);

private:
    std::vector<uint16_t> m_oWeights[2];
    std::vector<BYTE> m_oRows[kRows];
    std::vector<BYTE> m_oSolid;
    BYTE m_nSolidColour[4] = {};
    std::vector<BYTE> m_oNoise;
    LONG m_nNoiseWidth = -1;
    LONG m_nNoiseHeight = -1;
    std::vector<SampleColumn> m_oColumns;
    std::vector<uint32_t> m_oSums[2];
    std::vector<double> m_oLanes;
    std::vector<WeightRun> m_oRuns;
};
