/*
 * Computes luma and chroma one sample at a time in plain integer arithmetic, and lists these
 * scalar functions with the vector kernels in one table from which a caller gets the last
 * supported entry. The SSE2 kernels hand the end of a row to the scalar functions, so a change to
 * rounding or edge handling here must be made in the vector code too, or samples would differ
 * within one row.
 */
#include "YuvEncodeRow.h"

#include "PixelKernels.h"

namespace {

BYTE Clamp(std::int32_t value) noexcept { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Eight times the weighted mean of channel c around pixel 2j of both rows.
std::int32_t Footprint(const BYTE* row0, const BYTE* row1, std::ptrdiff_t left, std::size_t centre,
                       std::size_t right, int c) noexcept
{
    // x is signed because left may be -1, which reads the four bytes before the row.
    const auto at = [c](const BYTE* row, std::ptrdiff_t x) { return static_cast<std::int32_t>(row[4 * x + c]); };
    const std::ptrdiff_t mid = static_cast<std::ptrdiff_t>(centre), next = static_cast<std::ptrdiff_t>(right);
    return at(row0, left) + 2 * at(row0, mid) + at(row0, next) + at(row1, left) + 2 * at(row1, mid) + at(row1, next);
}

// Keep the entries from slowest to fastest, since selection takes the last.
constexpr YuvEncodeRowKernel kKernels[] = {
    {"reference", CpuLevel::Plain, YuvEncodeLumaReference, YuvEncodeChromaReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", CpuLevel::Sse2, YuvEncodeLumaSse2, YuvEncodeChromaSse2},
#endif
#if defined(ORBEL_HAVE_AVX2)
    {"avx2", CpuLevel::Avx2, YuvEncodeLumaAvx2, YuvEncodeChromaAvx2},
#endif
#if defined(ORBEL_HAVE_AVX512)
    {"avx512", CpuLevel::Avx512, YuvEncodeLumaAvx512, YuvEncodeChromaAvx512},
#endif
};

} // namespace

// Limited-range white: the weights sum to 28142, and (28142 * 255 + 540672) >> 15 = 235.
void YuvEncodeLumaReference(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& m) noexcept
{
    for (std::size_t i = 0; i < width; ++i) {
        const BYTE* p = bgra + 4 * i;
        // The weights add up to at most 2^15 and the bias to at most 16.5 levels: no clamp
        // is needed, the result is 16..235 (limited range) or 0..255 (full range).
        y[i] = static_cast<BYTE>((m.m_nYb * p[0] + m.m_nYg * p[1] + m.m_nYr * p[2] + m.m_nLumaBias) >> 15);
    }
}

void YuvEncodeChromaReference(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v,
                              std::size_t width, const YuvMatrix& m) noexcept
{
    // An odd width still gets its last sample: width 5 gives j = 0, 1, 2, the last with right
    // equal to centre.
    for (std::size_t j = 0; 2 * j < width; ++j) {
        const std::size_t centre = 2 * j;
        const std::ptrdiff_t left = centre > 0 || leftContext ? static_cast<std::ptrdiff_t>(centre) - 1 : 0;
        const std::size_t right = centre + 1 < width ? centre + 1 : centre;
        const std::int32_t b8 = Footprint(row0, row1, left, centre, right, 0);
        const std::int32_t g8 = Footprint(row0, row1, left, centre, right, 1);
        const std::int32_t r8 = Footprint(row0, row1, left, centre, right, 2);
        // The shift of 18 removes 15 bits of weight scale and 3 of the eight-fold footprint.
        u[j] = Clamp((m.m_nUb * b8 + m.m_nUg * g8 + m.m_nUr * r8 + kChromaBias) >> 18);
        v[j] = Clamp((m.m_nVb * b8 + m.m_nVg * g8 + m.m_nVr * r8 + kChromaBias) >> 18);
    }
}

std::span<const YuvEncodeRowKernel> YuvEncodeRowKernels() noexcept { return SupportedKernels(kKernels); }

const YuvEncodeRowKernel& SelectYuvEncodeRow() noexcept
{
    static const YuvEncodeRowKernel& chosen = YuvEncodeRowKernels().back();
    return chosen;
}
