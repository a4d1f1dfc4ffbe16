// The optimised kernels of the conversion and resizing families, one set per instruction
// set, and the plain range helpers they finish their rows with. The contracts are those of
// the family headers; every optimised kernel gives its reference's bytes.
#pragma once

#include "PackedRow.h"
#include "ResizeRow.h"
#include "YuvDecodeRow.h"
#include "YuvEncodeRow.h"

// Helpers of the optimised kernels are inlined whatever the optimiser thinks: vectors
// passed and returned through memory would cost more than the work they carry.
#define ORBEL_KERNEL_INLINE inline __attribute__((always_inline))

// Values [from, to) of a row, exactly as the references compute them.
void ResizeColumnsRange(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                        std::size_t from, std::size_t to) noexcept;
void ResizeRowRange(const std::int16_t* in, const ResizeTaps& taps, BYTE* out, std::size_t from, std::size_t to) noexcept;
void ResizeColumnsBgraRange(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                            std::size_t from, std::size_t to) noexcept;
void ResizeRowBgraRange(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out, std::size_t from, std::size_t to) noexcept;
void HalveBgraRange(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t from, std::size_t to) noexcept;
void HalvePlaneRange(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t from, std::size_t to) noexcept;

#if defined(__SSE2__)
#  define ORBEL_HAVE_SSE2 1
void YuvDecodeRowSse2(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                      std::size_t chromaCount, BYTE* bgra, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeLumaSse2(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeChromaSse2(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v, std::size_t width,
                         const YuvMatrix& matrix) noexcept;
void UnpackYuy2RowSse2(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept;
void UnpackUyvyRowSse2(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept;
void PackYuy2RowSse2(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept;
void PackUyvyRowSse2(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept;
void ResizeColumnsSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                       std::size_t count) noexcept;
void ResizeRowSse2(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void ResizeColumnsBgraSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                           std::size_t pixels) noexcept;
void ResizeRowBgraSse2(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void HalveBgraSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept;
void HalvePlaneSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept;
// The columns passes from value (pixel) from on, for wider kernels to finish with.
void ResizeColumnsSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                       std::size_t count, std::size_t from) noexcept;
void ResizeColumnsBgraSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                           std::size_t pixels, std::size_t from) noexcept;
void HalveBgraSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels, std::size_t from) noexcept;
void HalvePlaneSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count, std::size_t from) noexcept;
#endif

// AVX2 kernels: 64-bit Linux builds have them (the build defines ORBEL_BUILD_AVX2). Only
// their own functions are compiled for AVX2 (ORBEL_AVX2), so that no inline function shared
// with other files is ever emitted with AVX2 instructions; they run only where
// DetectedCpuLevel() says so.
#if defined(ORBEL_BUILD_AVX2) && defined(ORBEL_HAVE_SSE2)
#  define ORBEL_HAVE_AVX2 1
#  define ORBEL_AVX2 __attribute__((target("avx2")))
void YuvDecodeRowAvx2(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                      std::size_t chromaCount, BYTE* bgra, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeLumaAvx2(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeChromaAvx2(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v, std::size_t width,
                         const YuvMatrix& matrix) noexcept;
void ResizeColumnsAvx2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                       std::size_t count) noexcept;
void ResizeRowAvx2(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void ResizeRowBgraAvx2(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void HalveBgraAvx2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept;
void HalvePlaneAvx2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept;
void ResizeColumnsBgraAvx2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                           std::size_t pixels) noexcept;
#endif

// AVX-512 (F, BW, VL) kernels, where the AVX2 ones are built; compiled function by
// function as those are, and run only where DetectedCpuLevel() says Avx512.
#if defined(ORBEL_HAVE_AVX2)
#  define ORBEL_HAVE_AVX512 1
#  define ORBEL_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
void YuvDecodeRowAvx512(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                        std::size_t chromaCount, BYTE* bgra, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeLumaAvx512(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& matrix) noexcept;
void YuvEncodeChromaAvx512(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v,
                           std::size_t width, const YuvMatrix& matrix) noexcept;
void ResizeColumnsAvx512(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                         std::size_t count) noexcept;
void ResizeRowAvx512(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void ResizeRowPairAvx512(const std::int16_t* in0, const std::int16_t* in1, const ResizeTaps& taps, BYTE* out0,
                         BYTE* out1) noexcept;
void ResizeColumnsBgraAvx512(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                             std::uint16_t* out, std::size_t pixels) noexcept;
void ResizeRowBgraAvx512(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void ResizeRowBgraPairAvx512(const std::uint16_t* in0, const std::uint16_t* in1, const ResizeTaps& taps, BYTE* out0,
                             BYTE* out1) noexcept;
#endif
