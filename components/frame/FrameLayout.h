// Layout arithmetic of video frames: pure functions of a colour-space code, a size and
// strides. Planes are indexed in memory order (I420: Y, U, V; YV12: Y, V, U); packed
// layouts have one plane. Computations are done in 64 bits; a result that would not fit
// a frame's buffer (more than kMaxBytes) is a failure like any invalid input, so callers
// never see an overflowed size.
#pragma once

#include <orbel/Media.h>

#include <cstdint>

namespace FrameLayout {

inline constexpr int kMaxPlanes = 3;
// The largest buffer a frame can describe: its size is a LONG.
inline constexpr std::int64_t kMaxBytes = 0x7FFFFFFF;
// The result of every function below for an invalid input or an oversized result.
inline constexpr std::int64_t kInvalid = -1;

inline LONG LayoutOf(LONG code) noexcept { return code & CSP_LAYOUT_MASK; }
inline bool IsBottomUp(LONG code) noexcept { return (code & CSP_VFLIP) != 0; }

// 1 for packed layouts, 3 for planar ones, 0 for a code this library does not know.
int PlaneCount(LONG code) noexcept;

// Bytes of picture data in one row of the plane: the smallest stride it may have.
// kInvalid for an unknown code, a plane index outside the code's planes or a negative
// width.
std::int64_t RowBytes(LONG code, int plane, LONG width) noexcept;

// Rows of the plane (chroma planes of planar layouts have ceil(height / 2)); kInvalid as
// for RowBytes.
std::int64_t PlaneRows(LONG code, int plane, LONG height) noexcept;

// Bytes from a plane's start to the end of its last row's picture data: stride x (rows -
// 1) + rowBytes, 0 for no rows. kInvalid when stride < rowBytes or an input is negative.
std::int64_t PlaneExtent(std::int64_t stride, std::int64_t rows, std::int64_t rowBytes) noexcept;

// Where the planes of a frame lie in its buffer; every value fits a LONG.
struct PlaneLayout {
    int m_nPlanes = 0;
    LONG m_nOffsets[kMaxPlanes] = {};
    LONG m_nStrides[kMaxPlanes] = {};
    LONG m_nTotal = 0; // bytes the buffer needs: the end of the last plane's last full row
};

// The default layout: planes one after the other from offset 0, each stride x rows bytes
// long, with the stride given for that plane or, where it is 0, the plane's row bytes.
// False (and layout untouched) for an unknown code, a negative size, a stride that is
// negative or below the row bytes, or a total above kMaxBytes.
bool DefaultLayout(LONG code, LONG width, LONG height, const LONG (&strides)[kMaxPlanes], PlaneLayout& layout) noexcept;

// The buffer size DefaultLayout needs with default strides; kInvalid when it fails.
std::int64_t BytesNeeded(LONG code, LONG width, LONG height) noexcept;

} // namespace FrameLayout
