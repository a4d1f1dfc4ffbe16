/*
 * Holds the scalar row decoder and the table from which a decoder is picked at run time. The
 * reference interpolates chroma for each pixel, applies the integer matrix and clamps; the
 * selector takes the table's last supported entry and keeps it.
 */
#include "YuvDecodeRow.h"

#include "PixelKernels.h"

#include <algorithm>

namespace {

BYTE Clamp(std::int32_t value) noexcept { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// Chroma of pixel i in eighths of a level.
std::int32_t Eighths(const BYTE* nearRow, const BYTE* farRow, std::size_t chromaCount, std::size_t i) noexcept
{
    const std::size_t j = i / 2;
    const std::int32_t left = 3 * nearRow[j] + farRow[j];
    if (i % 2 == 0)
        return 2 * left;
    // Past the last sample the left one repeats: a lone sample 100 in both rows gives 400 + 300 +
    // 100 = 800, again 100 in eighths.
    const std::size_t next = j + 1 < chromaCount ? j + 1 : j;
    return left + 3 * nearRow[next] + farRow[next];
}

// Order matters: SelectYuvDecodeRow takes the back of the supported list, so a slower kernel
// placed last would win.
constexpr YuvDecodeRowKernel kKernels[] = {
    {"reference", CpuLevel::Plain, YuvDecodeRowReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", CpuLevel::Sse2, YuvDecodeRowSse2},
#endif
#if defined(ORBEL_HAVE_AVX2)
    {"avx2", CpuLevel::Avx2, YuvDecodeRowAvx2},
#endif
#if defined(ORBEL_HAVE_AVX512)
    {"avx512", CpuLevel::Avx512, YuvDecodeRowAvx512},
#endif
};

} // namespace

void YuvDecodeRowReference(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                           std::size_t chromaCount, BYTE* bgra, std::size_t width, const YuvMatrix& m) noexcept
{
    for (std::size_t i = 0; i < width; ++i) {
        // Quarter levels, at most 1020; chroma reaches 2040, so both fit the vector kernels'
        // signed 16-bit lanes.
        const std::int32_t y4 = 4 * y[i];
        const std::int32_t u8 = Eighths(uNear, uFar, chromaCount, i);
        const std::int32_t v8 = Eighths(vNear, vFar, chromaCount, i);
        BYTE* out = bgra + 4 * i;
        // Clamping follows the shift because the sum may be negative or exceed 255 levels.
        out[0] = Clamp((m.m_nY * y4 + m.m_nBu * u8 + m.m_nB0) >> 16);
        out[1] = Clamp((m.m_nY * y4 + m.m_nGu * u8 + m.m_nGv * v8 + m.m_nG0) >> 16);
        out[2] = Clamp((m.m_nY * y4 + m.m_nRv * v8 + m.m_nR0) >> 16);
        out[3] = 255;
    }
}

std::span<const YuvDecodeRowKernel> YuvDecodeRowKernels() noexcept { return SupportedKernels(kKernels); }

YuvDecodeRowFunction SelectYuvDecodeRow() noexcept
{
    static const YuvDecodeRowFunction chosen = YuvDecodeRowKernels().back().m_pDecode;
    return chosen;
}
