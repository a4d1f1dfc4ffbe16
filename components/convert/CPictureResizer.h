// CPictureResizer: resizes a picture in a working layout into another of the same family
// (BGRA to BGRA; planar 4:2:0 or 4:2:2 YUV to either), plane by plane, with the weights of
// pixels/ResizeFilter.h (bilinear when enlarging, area averaging when reducing, per axis)
// and the passes of pixels/ResizeRow.h (BGRA colours weighted by alpha). Chroma planes keep
// their siting: horizontally co-sited with the even pixels, 4:2:0 rows between their two
// pixel rows, 4:2:2 rows on theirs; so 4:2:0 and 4:2:2 convert into each other here, at
// any two sizes. A BGRA picture or a plane halved on both axes (or a window of one) is
// made in one pass over each pair of source rows, whose bytes are those of the two passes.
// Otherwise target rows are made two at a time, their row passes sharing the horizontal
// taps.
//
// Filters and row buffers are kept between calls and rebuilt only when the sizes change; a
// call that needs new ones may throw bad_alloc, before it writes anything. Both pictures
// have at least one pixel and at most 2^20 a side.
#pragma once

#include "Picture.h"

#include "pixels/ResizeFilter.h"
#include "pixels/ResizeRow.h"

#include <vector>

class CPictureResizer {
public:
    CPictureResizer() noexcept;
    // With the given kernels instead of the processor's fastest (tests and benchmarks); the
    // kernel outlives the resizer.
    explicit CPictureResizer(const ResizeRowKernel& kernel) noexcept;

    void Resize(const Picture& source, const Picture& target);
    // target is the window's part of the source resized to the window's whole size, pixel
    // for pixel what Resize into the whole would put there. The window holds the target.
    void Resize(const Picture& source, const Picture& target, const PictureWindow& window);

private:
    // The two filters of one kind of plane, with what they were built for.
    // The target grid is the whole's; m_nFirst and m_nCount its samples made.
    struct AxisKey {
        SampleGrid m_oSource;
        LONG m_nSourceLength;
        SampleGrid m_oTarget;
        LONG m_nTargetLength;
        LONG m_nFirst;
        LONG m_nCount;
        bool operator==(const AxisKey& other) const noexcept;
    };
    struct PlaneFilters {
        AxisKey m_oKeyX{}, m_oKeyY{};
        std::size_t m_nTapAlign = 0;
        bool m_bBuilt = false;
        CResizeFilter m_oX, m_oY;
        void Prepare(const AxisKey& x, const AxisKey& y, std::size_t tapAlign);
    };

    // Grows the row buffers for the filters, so that resizing itself allocates nothing.
    void Reserve(const PlaneFilters& filters, std::size_t channels);
    void ResizePlane(const PlaneRef& source, const PlaneRef& target, const PlaneFilters& filters);
    void ResizeBgra(const PlaneRef& source, const PlaneRef& target, const PlaneFilters& filters);
    // The source rows and weights of target row k, without the taps of weight 0 at either
    // end; the rows are held in m_oRows until the next call.
    struct ColumnTaps {
        const BYTE* const* m_pRows;
        const std::int16_t* m_pWeights;
        std::size_t m_nTaps;
    };
    ColumnTaps ColumnsOf(const PlaneRef& source, const CResizeFilter& vertical, std::size_t k) noexcept;

    const ResizeRowKernel* m_pKernel;
    PlaneFilters m_oMain;   // BGRA or luma
    PlaneFilters m_oChroma; // U and V
    std::vector<const BYTE*> m_oRows;
    std::vector<std::int16_t> m_oColumns;
    std::vector<std::uint16_t> m_oColumnsBgra;
};
