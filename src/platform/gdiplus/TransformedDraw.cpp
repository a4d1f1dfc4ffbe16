#include "TransformedDraw.h"

#include "NumberConversion.h"
#include "RowSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrbelGdiplus {
namespace {

constexpr double kFixedOne = 65536.0;
constexpr double kLargestStep = 1073741824.0; // source pixels per target pixel: 2^30
constexpr double kFarthest = 1099511627776.0; // beyond any window, in pixels: 2^40

// Whole numbers of a double below 2^52 in size, by truncation and one correction: the
// values of std::floor and std::ceil without their calls on processors that lack a
// rounding instruction. False, with nothing set, for larger values, infinities and NaN.
constexpr double kModest = 4503599627370496.0; // 2^52

bool FloorIfModest(double value, std::int64_t* pWhole) noexcept
{
    if (!(std::fabs(value) < kModest))
        return false;
    const auto truncated = static_cast<std::int64_t>(value);
    *pWhole = truncated - (static_cast<double>(truncated) > value ? 1 : 0);
    return true;
}

bool CeilIfModest(double value, std::int64_t* pWhole) noexcept
{
    if (!(std::fabs(value) < kModest))
        return false;
    const auto truncated = static_cast<std::int64_t>(value);
    *pWhole = truncated + (static_cast<double>(truncated) < value ? 1 : 0);
    return true;
}

// Whole x of [lo, hi] widened by one on each side, held to +-2^62 (beyond every plane).
[[gnu::noinline]] Span WidenedFar(double lo, double hi) noexcept
{
    constexpr double kEdge = 4611686018427387904.0;
    return {SaturateToInt64(std::clamp(std::floor(lo), -kEdge, kEdge)) - 1,
            SaturateToInt64(std::clamp(std::ceil(hi), -kEdge, kEdge)) + 1};
}

// WidenedFar's span; inline for the modest values of most rows.
inline Span Widened(double lo, double hi) noexcept
{
    std::int64_t floorLo = 0;
    std::int64_t ceilHi = 0;
    if (FloorIfModest(lo, &floorLo) && CeilIfModest(hi, &ceilHi))
        return {floorLo - 1, ceilHi + 1};
    return WidenedFar(lo, hi);
}

bool Overlaps(const PixelPlane& a, const PixelPlane& b) noexcept
{
    const auto aBegin = reinterpret_cast<std::uintptr_t>(a.pRows);
    const auto bBegin = reinterpret_cast<std::uintptr_t>(b.pRows);
    return aBegin < reinterpret_cast<std::uintptr_t>(b.End()) && bBegin < reinterpret_cast<std::uintptr_t>(a.End());
}

// What a draw hands its caller instead of its own kernels; both null for a plain draw.
struct DrawHooks {
    const NearestRowHook* pNearest = nullptr;
    const BilinearSourceHook* pBilinear = nullptr;
};

// A drawing without resampling: source pixel (u, v) onto target pixel (u + dx, v + dy).
bool DrawTranslated(const PixelPlane& source, const PixelPlane& target, double dx, double dy, CDrawScratch& scratch,
                    const DrawKernels& kernels, const DrawHooks& hooks) noexcept
{
    const double left = std::max(0.0, dx);
    const double right = std::min(static_cast<double>(target.nWidth), dx + source.nWidth);
    const double top = std::max(0.0, dy);
    const double bottom = std::min(static_cast<double>(target.nHeight), dy + source.nHeight);
    if (!(left < right) || !(top < bottom))
        return true;
    // Inside the target, so the offsets are within the int32 range.
    const auto x0 = static_cast<std::int64_t>(left);
    const auto y0 = static_cast<std::int64_t>(top);
    const auto count = static_cast<std::size_t>(static_cast<std::int64_t>(right) - x0);
    const auto rows = static_cast<std::size_t>(static_cast<std::int64_t>(bottom) - y0);
    const unsigned char* from =
        source.Row(y0 - static_cast<std::int64_t>(dy)) + 4 * (x0 - static_cast<std::int64_t>(dx));
    std::ptrdiff_t fromStride = source.nStride;
    if (Overlaps(source, target)) {
        std::uint32_t* copy = scratch.Pixels(count * rows);
        if (!copy)
            return false;
        for (std::size_t r = 0; r < rows; ++r)
            std::memcpy(copy + r * count, from + static_cast<std::ptrdiff_t>(r) * fromStride, 4 * count);
        from = reinterpret_cast<const unsigned char*>(copy);
        fromStride = static_cast<std::ptrdiff_t>(4 * count);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned char* fromRow = from + static_cast<std::ptrdiff_t>(r) * fromStride;
        unsigned char* toRow = target.Row(y0 + static_cast<std::int64_t>(r)) + 4 * x0;
        if (hooks.pNearest)
            hooks.pNearest->pTranslatedRow(fromRow, toRow, count, hooks.pNearest->pContext);
        else if (hooks.pBilinear)
            hooks.pBilinear->pTranslatedRow(fromRow, toRow, count, hooks.pBilinear->pContext);
        else
            kernels.pCopyOverRow(fromRow, toRow, count);
    }
    return true;
}

struct Box {
    double dMinX;
    double dMinY;
    double dMaxX;
    double dMaxY;
};

Box MappedBox(const CAffineMatrix& matrix, double x0, double y0, double x1, double y1) noexcept
{
    const PointD corners[] = {matrix.Map({x0, y0}), matrix.Map({x1, y0}), matrix.Map({x0, y1}), matrix.Map({x1, y1})};
    Box box{corners[0].dX, corners[0].dY, corners[0].dX, corners[0].dY};
    for (const PointD& p : corners) {
        box.dMinX = std::min(box.dMinX, p.dX), box.dMaxX = std::max(box.dMaxX, p.dX);
        box.dMinY = std::min(box.dMinY, p.dY), box.dMaxY = std::max(box.dMaxY, p.dY);
    }
    return box;
}

// The source pixels a draw samples: columns nLeft .. nLeft + nWidth - 1 and rows nTop ..
// of the source, rows nPitch pixels apart. Bilinear: premultiplied, transparent where
// they lie outside the source. Nearest: the source's own pixels, all inside it.
struct Window {
    std::int64_t nLeft;
    std::int64_t nTop;
    std::int64_t nWidth;
    std::int64_t nHeight;
    const std::uint32_t* pPixels = nullptr;
    std::int64_t nPitch = 0;
};

bool FillPremultipliedWindow(const PixelPlane& source, Window& window, CDrawScratch& scratch,
                             const DrawKernels& kernels, const BilinearSourceHook* hook) noexcept
{
    const auto width = static_cast<std::size_t>(window.nWidth);
    std::uint32_t* pixels = scratch.Pixels(width * static_cast<std::size_t>(window.nHeight));
    if (!pixels)
        return false;
    window.pPixels = pixels;
    window.nPitch = window.nWidth;
    const std::int64_t inLeft = std::max<std::int64_t>(window.nLeft, 0);
    const std::int64_t inRight = std::min<std::int64_t>(window.nLeft + window.nWidth, source.nWidth);
    for (std::int64_t k = 0; k < window.nHeight; ++k) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(k) * width;
        const std::int64_t v = window.nTop + k;
        if (v < 0 || v >= source.nHeight || inLeft >= inRight) {
            std::memset(row, 0, 4 * width);
            continue;
        }
        const auto before = static_cast<std::size_t>(inLeft - window.nLeft);
        const auto inside = static_cast<std::size_t>(inRight - inLeft);
        std::memset(row, 0, 4 * before);
        if (hook)
            hook->pPremultipliedRow(source.Row(v) + 4 * inLeft, row + before, inside, hook->pContext);
        else
            kernels.pPremultiplyRow(source.Row(v) + 4 * inLeft, row + before, inside);
        std::memset(row + before + inside, 0, 4 * (width - before - inside));
    }
    return true;
}

// A nearest draw reads the source where it lies when its pixels can be read as words and
// the drawing cannot change them; otherwise from a copy.
bool FillStraightWindow(const PixelPlane& source, const PixelPlane& target, Window& window, CDrawScratch& scratch) noexcept
{
    const unsigned char* first = source.Row(window.nTop) + 4 * window.nLeft;
    if (reinterpret_cast<std::uintptr_t>(source.pRows) % alignof(std::uint32_t) == 0 && source.nStride % 4 == 0 &&
        !Overlaps(source, target)) {
        window.pPixels = reinterpret_cast<const std::uint32_t*>(first);
        window.nPitch = source.nStride / 4;
        return true;
    }
    const auto width = static_cast<std::size_t>(window.nWidth);
    std::uint32_t* pixels = scratch.Pixels(width * static_cast<std::size_t>(window.nHeight));
    if (!pixels)
        return false;
    for (std::int64_t k = 0; k < window.nHeight; ++k)
        std::memcpy(pixels + static_cast<std::size_t>(k) * width, first + k * source.nStride, 4 * width);
    window.pPixels = pixels;
    window.nPitch = window.nWidth;
    return true;
}

// One target row's pixels X = 0, 1, ... sample the window at base + step x X (pixels);
// limit bounds the whole part of the sample position (exclusive).
struct Axis {
    double dBase;
    double dStep;
    std::int64_t nLimit;
    double dInverseStep; // 1 / dStep, the same for every row of a draw
};

// The target columns whose sample lies in [0, limit), widened to cover the rounding of
// the fixed-point positions; all of them when the position barely moves along the row.
inline Span Candidates(const Axis& axis, Span columns) noexcept
{
    if (!std::isfinite(axis.dBase))
        return {1, 0};
    if (std::fabs(axis.dStep * kFixedOne) < 0.5)
        return columns;
    // A product with the inverse is within a few units in the last place of the quotient,
    // far inside the widening.
    const double a = -axis.dBase * axis.dInverseStep;
    const double b = (static_cast<double>(axis.nLimit) - axis.dBase) * axis.dInverseStep;
    return Intersect(Widened(std::min(a, b), std::max(a, b)), columns);
}

std::int64_t Fixed(double pixels) noexcept
{
    const double rounded = pixels * kFixedOne + 0.5;
    std::int64_t whole = 0;
    return FloorIfModest(rounded, &whole) ? whole : SaturateToInt64(std::floor(rounded));
}

// The run of one target row whose samples lie inside the window; false when there is none.
bool PlanRow(const Window& window, const Axis& ax, const Axis& ay, Span columns, unsigned char* targetRow,
             TransformedRow* row) noexcept
{
    const Span candidates = Intersect(Intersect(Candidates(ax, columns), Candidates(ay, columns)), columns);
    if (candidates.Empty())
        return false;
    const double x = ax.dBase + ax.dStep * static_cast<double>(candidates.nLo);
    const double y = ay.dBase + ay.dStep * static_cast<double>(candidates.nLo);
    if (!(std::fabs(x) < kFarthest) || !(std::fabs(y) < kFarthest))
        return false;
    const std::int64_t count = candidates.nHi - candidates.nLo + 1;
    const std::int64_t startX = Fixed(x), stepX = Fixed(ax.dStep);
    const std::int64_t startY = Fixed(y), stepY = Fixed(ay.dStep);
    const Span steps = Intersect(StepsWithin(startX, stepX, 0, ax.nLimit * 65536 - 1, count),
                                 StepsWithin(startY, stepY, 0, ay.nLimit * 65536 - 1, count));
    if (steps.Empty())
        return false;
    *row = TransformedRow{window.pPixels,
                               static_cast<std::size_t>(window.nWidth),
                               static_cast<std::size_t>(window.nHeight),
                               static_cast<std::size_t>(window.nPitch),
                               static_cast<std::uint64_t>(startX + steps.nLo * stepX),
                               static_cast<std::uint64_t>(startY + steps.nLo * stepY),
                               stepX,
                               stepY,
                               targetRow + 4 * (candidates.nLo + steps.nLo),
                               static_cast<std::size_t>(steps.nHi - steps.nLo + 1)};
    return true;
}

// The target pixels that can take a sample, as columns and rows: around the footprint
// where the weights are not all zero (bilinear: half a pixel around the picture).
struct Reach {
    Span oColumns;
    Span oRows;
};

Reach TargetReach(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                  bool bilinear) noexcept
{
    const double margin = bilinear ? 0.5 : 0.0;
    const Box box = MappedBox(sourceToTarget, -margin, -margin, source.nWidth + margin, source.nHeight + margin);
    return {
        Intersect(Widened(std::isnan(box.dMinX) ? 0 : box.dMinX, std::isnan(box.dMaxX) ? target.nWidth : box.dMaxX),
                  {0, target.nWidth - 1}),
        Intersect(Widened(std::isnan(box.dMinY) ? 0 : box.dMinY, std::isnan(box.dMaxY) ? target.nHeight : box.dMaxY),
                  {0, target.nHeight - 1})};
}

// The source pixels that the reach samples, widened, within what can be sampled
// (bilinear: the transparent pixels just outside the picture as well); no pixels yet.
Window SourceWindow(const PixelPlane& source, const CAffineMatrix& toSource, const Reach& reach, bool bilinear) noexcept
{
    const double offset = bilinear ? 0.5 : 0.0;
    const std::int64_t after = bilinear ? 1 : 0;
    const Box seen = MappedBox(toSource, static_cast<double>(reach.oColumns.nLo), static_cast<double>(reach.oRows.nLo),
                               static_cast<double>(reach.oColumns.nHi + 1), static_cast<double>(reach.oRows.nHi + 1));
    const Span columns =
        Intersect(Widened(seen.dMinX - offset, seen.dMaxX - offset + after), {-after, source.nWidth - 1 + after});
    const Span rows =
        Intersect(Widened(seen.dMinY - offset, seen.dMaxY - offset + after), {-after, source.nHeight - 1 + after});
    return {columns.nLo, rows.nLo, columns.Empty() ? 0 : columns.nHi - columns.nLo + 1,
            rows.Empty() ? 0 : rows.nHi - rows.nLo + 1};
}

// The offset of a map that moves whole pixels without resampling: a translation by whole
// numbers, or by any numbers when sampling nearest (rounded as the pixel centres fall).
bool WholeOffset(const CAffineMatrix& sourceToTarget, Sampling sampling, double* dx, double* dy) noexcept
{
    if (!sourceToTarget.IsTranslation())
        return false;
    *dx = sourceToTarget.Dx();
    *dy = sourceToTarget.Dy();
    if (sampling == Sampling::Nearest)
        *dx = std::ceil(*dx - 0.5), *dy = std::ceil(*dy - 0.5);
    return *dx == std::floor(*dx) && *dy == std::floor(*dy);
}

bool DrawResampled(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                   Sampling sampling, CDrawScratch& scratch, const DrawKernels& kernels, const DrawHooks& hooks) noexcept
{
    CAffineMatrix toSource;
    if (!sourceToTarget.Invert(&toSource))
        return true;
    if (!(std::fabs(toSource.M11()) <= kLargestStep && std::fabs(toSource.M12()) <= kLargestStep &&
          std::fabs(toSource.M21()) <= kLargestStep && std::fabs(toSource.M22()) <= kLargestStep))
        return true;
    const bool bilinear = sampling == Sampling::Bilinear;
    const Reach reach = TargetReach(source, target, sourceToTarget, bilinear);
    if (reach.oColumns.Empty() || reach.oRows.Empty())
        return true;
    Window window = SourceWindow(source, toSource, reach, bilinear);
    if (window.nWidth == 0 || window.nHeight == 0)
        return true;
    if (!(bilinear ? FillPremultipliedWindow(source, window, scratch, kernels, hooks.pBilinear)
                   : FillStraightWindow(source, target, window, scratch)))
        return false;

    // Bilinear positions are those of the top-left of the four pixels sampled, half a
    // pixel up and left of the point sampled.
    const double offset = bilinear ? 0.5 : 0.0;
    const std::int64_t after = bilinear ? 1 : 0;
    const TransformedRowKernel kernel = bilinear ? kernels.pBilinearRow : kernels.pNearestRow;
    // Unused where the step is 0 (Candidates takes every column then).
    const double inverseX = toSource.M11() != 0 ? 1.0 / toSource.M11() : 0.0;
    const double inverseY = toSource.M12() != 0 ? 1.0 / toSource.M12() : 0.0;
    for (std::int64_t y = reach.oRows.nLo; y <= reach.oRows.nHi; ++y) {
        const double centreY = static_cast<double>(y) + 0.5;
        const Axis ax{toSource.M11() * 0.5 + toSource.M21() * centreY + toSource.Dx() - offset -
                          static_cast<double>(window.nLeft),
                      toSource.M11(), window.nWidth - after, inverseX};
        const Axis ay{toSource.M12() * 0.5 + toSource.M22() * centreY + toSource.Dy() - offset -
                          static_cast<double>(window.nTop),
                      toSource.M12(), window.nHeight - after, inverseY};
        TransformedRow row;
        if (!PlanRow(window, ax, ay, reach.oColumns, target.Row(y), &row))
            continue;
        if (hooks.pNearest)
            hooks.pNearest->pResampledRow(row, hooks.pNearest->pContext);
        else
            kernel(row);
    }
    return true;
}

// A nearest hook takes the rows of a nearest draw in place of the kernels; a bilinear one
// gives the premultiplied window and the rows drawn without resampling.
bool DrawAny(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
             Sampling sampling, CDrawScratch& scratch, const DrawKernels& kernels, const DrawHooks& hooks) noexcept
{
    if (source.nWidth < 1 || source.nHeight < 1 || target.nWidth < 1 || target.nHeight < 1 ||
        !sourceToTarget.IsFinite())
        return true;
    double dx = 0;
    double dy = 0;
    if (WholeOffset(sourceToTarget, sampling, &dx, &dy))
        return DrawTranslated(source, target, dx, dy, scratch, kernels, hooks);
    return DrawResampled(source, target, sourceToTarget, sampling, scratch, kernels, hooks);
}

} // namespace

bool DrawTransformed(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                     Sampling sampling, CDrawScratch& scratch, const DrawKernels& kernels) noexcept
{
    return DrawAny(source, target, sourceToTarget, sampling, scratch, kernels, DrawHooks{});
}

bool DrawNearestThrough(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                        const NearestRowHook& hook, CDrawScratch& scratch) noexcept
{
    return DrawAny(source, target, sourceToTarget, Sampling::Nearest, scratch, PlainDrawKernels(),
                   DrawHooks{&hook, nullptr});
}

bool DrawBilinearThrough(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                         const BilinearSourceHook& hook, CDrawScratch& scratch, const DrawKernels& kernels) noexcept
{
    return DrawAny(source, target, sourceToTarget, Sampling::Bilinear, scratch, kernels, DrawHooks{nullptr, &hook});
}

bool DrawTransformedOntoClear(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                              Sampling sampling, const DrawKernels& kernels) noexcept
{
    double dx = 0;
    double dy = 0;
    if (source.nWidth < 1 || source.nHeight < 1 || target.nWidth < 1 || target.nHeight < 1 ||
        !sourceToTarget.IsFinite() || !WholeOffset(sourceToTarget, sampling, &dx, &dy))
        return false;
    if (!(dx <= 0 && dy <= 0 && dx + source.nWidth >= target.nWidth && dy + source.nHeight >= target.nHeight) ||
        Overlaps(source, target))
        return false;
    // Inside the source, so the offsets are within the int32 range.
    const auto left = static_cast<std::int64_t>(-dx);
    const auto top = static_cast<std::int64_t>(-dy);
    for (std::int64_t y = 0; y < target.nHeight; ++y)
        kernels.pCopyOntoClearRow(source.Row(top + y) + 4 * left, target.Row(y), static_cast<std::size_t>(target.nWidth));
    return true;
}

} // namespace OrbelGdiplus
