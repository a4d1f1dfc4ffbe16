// Encoding BGRA pixels into YUV rows; alpha is ignored.
//
// Luma: one sample per pixel. Chroma: one sample per two pixels, sited on the even pixel
// (co-sited with the left one of each pair, as in MPEG-2 and H.264 4:2:0), averaged over
// the area it stands for: pixels 2j - 1, 2j and 2j + 1 weighted 1 : 2 : 1, in each of two
// rows weighted equally (the two rows of a 4:2:0 chroma row; the same row twice for 4:2:2).
// The weighted sums are exact, so the only rounding is that of the matrix (YuvMatrix.h).
// A column left of the row is pixel 0 unless leftContext says that the row's pixel -1 may
// be read; a column past the end is the last pixel.
//
//   bgra, row0, row1: width x 4 bytes (and the 4 before them with leftContext)
//   y:                width samples written
//   u, v:             (width + 1) / 2 samples written
#pragma once

#include "CpuFeatures.h"
#include "YuvMatrix.h"

#include <cstddef>
#include <span>

using YuvEncodeLumaFunction = void (*)(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& matrix) noexcept;
using YuvEncodeChromaFunction = void (*)(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v,
                                         std::size_t width, const YuvMatrix& matrix) noexcept;

// The plain definitions, one sample at a time.
void YuvEncodeLumaReference(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeChromaReference(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v,
                              std::size_t width, const YuvMatrix& matrix) noexcept;

struct YuvEncodeRowKernel {
    const char* m_sName;
    CpuLevel m_eLevel;
    YuvEncodeLumaFunction m_pLuma;
    YuvEncodeChromaFunction m_pChroma;
};
// Every kernel this build has and this processor runs, the reference first and the
// fastest last; Select gives the last, chosen once.
std::span<const YuvEncodeRowKernel> YuvEncodeRowKernels() noexcept;
const YuvEncodeRowKernel& SelectYuvEncodeRow() noexcept;
