// Decoding one row of a YUV picture into BGRA pixels, alpha 255.
//
// Chroma is sited as in MPEG-2 and H.264 4:2:0: horizontally one sample per two pixels,
// on the even pixel (co-sited with the left one of each pair); the caller chooses the two
// chroma rows around the pixel row, and the kernel weights them 3 : 1 (the near row three
// quarters, as a row half-way between chroma sites of a 4:2:0 picture needs; passing the
// same row twice gives it whole, for 4:2:2). An even pixel takes its chroma sample; an odd
// pixel the mean of the samples left and right of it, or the left one when it is the last.
// These weights are exact in eighths of a level, so the only rounding is that of the
// matrix (YuvMatrix.h).
//
//   y:        width luma samples
//   uNear...: chromaCount >= (width + 1) / 2 samples each; only the first
//             min(chromaCount, width / 2 + 1) are read
//   bgra:     width x 4 bytes written
#pragma once

#include "CpuFeatures.h"
#include "YuvMatrix.h"

#include <cstddef>
#include <span>

using YuvDecodeRowFunction = void (*)(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear,
                                      const BYTE* vFar, std::size_t chromaCount, BYTE* bgra, std::size_t width,
                                      const YuvMatrix& matrix) noexcept;

// The plain definition, one pixel at a time.
void YuvDecodeRowReference(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                           std::size_t chromaCount, BYTE* bgra, std::size_t width, const YuvMatrix& matrix) noexcept;

struct YuvDecodeRowKernel {
    const char* m_sName;
    CpuLevel m_eLevel;
    YuvDecodeRowFunction m_pDecode;
};
// Every kernel this build has and this processor runs, the reference first and the
// fastest last; Select gives the last, chosen once.
std::span<const YuvDecodeRowKernel> YuvDecodeRowKernels() noexcept;
YuvDecodeRowFunction SelectYuvDecodeRow() noexcept;
