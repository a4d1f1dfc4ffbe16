// Measures of how alike two pictures are, for the comparisons with the oracle.
#pragma once

#include "../EffectsTest.h"

#include <vector>

// The PSNR in dB of the red, green and blue bytes of b against a (alpha ignored), the same
// size; identical pictures give +infinity.
double RgbPsnr(const Picture& a, const Picture& b);

// How a picture made only of pixels of `first` and `second` took them: per pixel, whether
// it is nearer to the second's (sum of the three colour differences).
struct PixelSources {
    double m_dSecond = 0;                 // the share of pixels taken from the second
    std::vector<double> m_oTileSeconds;   // that share in each tile of a tiles x tiles grid
    double m_dNeighboursAlike = 0;        // the share of pixels whose right neighbour has its source
};
PixelSources SourcesOf(const Picture& mixed, const Picture& first, const Picture& second, int tiles);

// Two pictures of the same size, alike nowhere: smooth ramps, waves and a few shapes with
// soft and hard edges, alpha 255.
Picture OracleFirstPicture(LONG width, LONG height);
Picture OracleSecondPicture(LONG width, LONG height);
