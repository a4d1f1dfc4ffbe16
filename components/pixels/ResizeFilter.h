// The weights of resizing along one axis of one plane.
//
// Positions are in half-pixels of the picture, which spans 0 .. 2 x length on the axis;
// pixel i covers [2i, 2i + 2). Sample i of a plane sits at i x step + offset and stands for
// the step-wide stretch centred there: a luma sample covers its pixel; a chroma sample of
// a 4:2:0 or 4:2:2 picture is horizontally co-sited with the even pixel of its pair and
// covers that pixel and half of each neighbour; a 4:2:0 chroma row sits on the boundary
// between its two pixel rows and covers both. The two pictures are laid over each other
// edge to edge, whatever their sizes.
//
// When the target's samples are at least as dense as the source's, a target sample is the
// linear interpolation of the two source samples around its site (bilinear when both axes
// are resized); otherwise it is the mean of the source samples over its stretch, each
// weighted by how much of it the stretch covers (area averaging). Positions past the
// first and last source sample take that sample. Everything is computed in 64-bit
// integers, so every platform builds the same weights; the weights of one target sample
// are 14-bit fixed point summing to exactly 1 << 14, rounded through their running sums
// (so a constant stays constant and reductions are means within the weights' precision).
#pragma once

#include <orbel/Platform.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// How one plane samples one axis of a picture.
struct SampleGrid {
    LONG m_nCount;  // samples
    LONG m_nStep;   // half-pixels between samples: 2 (one per pixel) or 4 (one per two)
    LONG m_nOffset; // half-pixels from the picture's edge to sample 0
};

inline SampleGrid PixelGrid(LONG pixels) noexcept { return {pixels, 2, 1}; }
// Chroma co-sited with the even pixels: horizontal 4:2:0 and 4:2:2, and nothing else.
inline SampleGrid CositedPairGrid(LONG pixels) noexcept { return {(pixels + 1) / 2, 4, 1}; }
// Chroma between its two pixels: the rows of 4:2:0.
inline SampleGrid CentredPairGrid(LONG pixels) noexcept { return {(pixels + 1) / 2, 4, 2}; }

// What the row kernels read: for target sample k, m_nStride weights from
// m_pWeights[k * m_nStride] applied to source samples m_pStarts[k], m_pStarts[k] + 1, ...
// Weights outside a sample's own taps are 0, and so is every weight from m_nTaps on (at
// most m_nStride; a kernel may skip them). The first TapCount() source samples of every
// target sample exist (so a vertical pass may read that many rows); a row kernel reads all
// m_nStride, so its input row carries m_nStride - TapCount() readable samples past its end.
struct ResizeTaps {
    const std::int32_t* m_pStarts;
    const std::int16_t* m_pWeights;
    std::size_t m_nStride;
    std::size_t m_nCount;
    std::size_t m_nTaps;
};

inline constexpr int kResizeWeightBits = 14;

class CResizeFilter {
public:
    // The weights from source samples to target samples, the stride rounded up to a
    // multiple of tapAlign. Both grids must have samples and both lengths pixels, the
    // source's below 2^21, the target's below 2^30. Keeps its storage for the next Build;
    // throws bad_alloc.
    void Build(const SampleGrid& source, LONG sourceLength, const SampleGrid& target, LONG targetLength,
               std::size_t tapAlign);
    // The same for target samples first ... first + count - 1 only (0 <= first, first +
    // count <= the target's samples, count >= 1): target sample k of the result has the
    // weights of target sample first + k of the whole, so a window of the resized picture
    // is the resize of its window.
    void BuildWindow(const SampleGrid& source, LONG sourceLength, const SampleGrid& target, LONG targetLength,
                     LONG first, LONG count, std::size_t tapAlign);

    ResizeTaps Taps() const noexcept;
    // Every target sample is its own source sample: resizing along this axis is a copy.
    bool IsIdentity() const noexcept { return m_bIdentity; }
    // Target sample k is the mean of source samples m_pStarts[0] + 2k and the one after,
    // at half weight each (its other weights, padding, 0): an exact halving or a window of
    // one.
    bool IsHalving() const noexcept { return m_bHalving; }
    // The most taps any target sample has (before padding).
    std::size_t TapCount() const noexcept { return m_nTaps; }
    std::size_t Stride() const noexcept { return m_nStride; }
    std::size_t SourceCount() const noexcept { return m_nSourceCount; }

private:
    // One target sample's taps: weights of source samples m_nFirst ..., clamped and merged.
    void Collect(const SampleGrid& source, LONG sourceLength, const SampleGrid& target, LONG targetLength, LONG k,
                 bool interpolate);
    void AddTap(std::int64_t index, std::int32_t weight);
    void Store(LONG k);

    std::vector<std::int32_t> m_oStarts;
    std::vector<std::int16_t> m_oWeights;
    // Taps of all target samples, before they are laid out with the common stride.
    std::vector<std::int32_t> m_oFirsts;
    std::vector<std::int32_t> m_oCounts;
    std::vector<std::int32_t> m_oAllWeights;
    // The sample being collected.
    std::vector<std::int32_t> m_oCurrent;
    std::int64_t m_nCurrentFirst = 0;
    std::size_t m_nTaps = 0;
    std::size_t m_nStride = 0;
    std::size_t m_nSourceCount = 0;
    bool m_bIdentity = false;
    bool m_bHalving = false;
};
