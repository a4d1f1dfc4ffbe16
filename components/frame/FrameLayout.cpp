/*
 * Computes plane sizes and offsets from one table of sampling shapes. RowBytes and PlaneRows turn
 * a picture size into a plane's size through that table, PlaneExtent checks a stride against them,
 * and DefaultLayout chains the three while it stacks the planes. Failure travels as kInvalid,
 * which is negative, so a failed step fed into the next one fails there too.
 */
#include "FrameLayout.h"

namespace FrameLayout {
namespace {

// How one plane samples the picture: a unit is hUnit pixels wide and vUnit rows high
// and takes unitBytes bytes (a YUY2 unit is two pixels in four bytes).
struct PlaneShape {
    LONG m_nHUnit;
    LONG m_nVUnit;
    LONG m_nUnitBytes;
};

struct LayoutShape {
    LONG m_nLayout;
    int m_nPlanes;
    PlaneShape m_oPlanes[kMaxPlanes];
};

constexpr PlaneShape kLuma{1, 1, 1};
constexpr PlaneShape kChroma{2, 2, 1};

// I420 and YV12 share their shapes because both chroma planes have the same size; which of them
// comes first makes no difference to the arithmetic here.
constexpr LayoutShape kShapes[] = {
    {CSP_I420, 3, {kLuma, kChroma, kChroma}},
    {CSP_YV12, 3, {kLuma, kChroma, kChroma}},
    {CSP_YUY2, 1, {{2, 1, 4}}},
    {CSP_UYVY, 1, {{2, 1, 4}}},
    {CSP_BGRA, 1, {{1, 1, 4}}},
    {CSP_BGR, 1, {{1, 1, 3}}},
};

const LayoutShape* FindShape(LONG code) noexcept
{
    // Only the layout bits are compared, so a bottom-up code finds the same shape as its top-down
    // twin.
    for (const LayoutShape& shape : kShapes)
        if (shape.m_nLayout == LayoutOf(code))
            return &shape;
    return nullptr;
}

const PlaneShape* FindPlane(LONG code, int plane) noexcept
{
    const LayoutShape* shape = FindShape(code);
    if (!shape || plane < 0 || plane >= shape->m_nPlanes)
        return nullptr;
    return &shape->m_oPlanes[plane];
}

// Rounds up, so an odd edge still gets a whole unit: 5 pixels in units of 2 give (5 + 2 - 1) / 2 =
// 3. The 64-bit parameters keep the sum from overflowing at the largest LONG.
std::int64_t Units(std::int64_t pixels, std::int64_t unit) noexcept { return (pixels + unit - 1) / unit; }

std::int64_t Bounded(std::int64_t bytes) noexcept { return bytes <= kMaxBytes ? bytes : kInvalid; }

} // namespace

int PlaneCount(LONG code) noexcept
{
    const LayoutShape* shape = FindShape(code);
    return shape ? shape->m_nPlanes : 0;
}

std::int64_t RowBytes(LONG code, int plane, LONG width) noexcept
{
    const PlaneShape* shape = FindPlane(code, plane);
    if (!shape || width < 0)
        return kInvalid;
    // A YUY2 row of 5 pixels takes 3 units of 4 bytes, so 12 bytes.
    return Bounded(Units(width, shape->m_nHUnit) * shape->m_nUnitBytes);
}

std::int64_t PlaneRows(LONG code, int plane, LONG height) noexcept
{
    const PlaneShape* shape = FindPlane(code, plane);
    if (!shape || height < 0)
        return kInvalid;
    return Units(height, shape->m_nVUnit);
}

std::int64_t PlaneExtent(std::int64_t stride, std::int64_t rows, std::int64_t rowBytes) noexcept
{
    // The padding after the last row is not counted: stride 16, 3 rows and 12 row bytes need 16 *
    // 2 + 12 = 44 bytes, not 48.
    if (stride < 0 || rows < 0 || rowBytes < 0 || stride < rowBytes || stride > kMaxBytes || rowBytes > kMaxBytes)
        return kInvalid;
    if (rows == 0)
        return 0;
    // stride and rows are below 2^31, so the product cannot overflow 64 bits.
    return Bounded(stride * (rows - 1) + rowBytes);
}

bool DefaultLayout(LONG code, LONG width, LONG height, const LONG (&strides)[kMaxPlanes], PlaneLayout& layout) noexcept
{
    const int planes = PlaneCount(code);
    if (planes == 0)
        return false;
    PlaneLayout result;
    result.m_nPlanes = planes;
    std::int64_t offset = 0;
    for (int plane = 0; plane < planes; ++plane) {
        const std::int64_t rowBytes = RowBytes(code, plane, width);
        const std::int64_t rows = PlaneRows(code, plane, height);
        const std::int64_t stride = strides[plane] == 0 ? rowBytes : strides[plane];
        // This one test also catches a kInvalid from RowBytes or PlaneRows, since PlaneExtent
        // refuses negative input.
        if (PlaneExtent(stride, rows, rowBytes) == kInvalid)
            return false;
        // Advances by full rows, padding of the last one included. I420 at 5 x 3 with default
        // strides has planes of 15, 6 and 6 bytes: offsets 0, 15 and 21, total 27.
        const std::int64_t end = Bounded(offset + stride * rows);
        if (end == kInvalid)
            return false;
        result.m_nOffsets[plane] = static_cast<LONG>(offset);
        result.m_nStrides[plane] = static_cast<LONG>(stride);
        offset = end;
    }
    result.m_nTotal = static_cast<LONG>(offset);
    layout = result;
    return true;
}

std::int64_t BytesNeeded(LONG code, LONG width, LONG height) noexcept
{
    const LONG defaults[kMaxPlanes] = {};
    PlaneLayout layout;
    return DefaultLayout(code, width, height, defaults, layout) ? layout.m_nTotal : kInvalid;
}

} // namespace FrameLayout
