// PackedRow.h with SSE2: eight units (sixteen pixels) per step, by masks, shifts and
// byte interleaves.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

namespace {

ORBEL_KERNEL_INLINE __m128i Load(const BYTE* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Takes whole steps of sixteen pixels and leaves the last 0 to 15 to tail, which must be the
// reference for the same byte order. As i stays a multiple of 16, i / 2 is exact and tail starts
// on a unit boundary.
template <bool LumaFirst>
ORBEL_KERNEL_INLINE void UnpackSse2(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width, UnpackYuvRowFunction tail) noexcept
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    std::size_t i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m128i a = Load(packed + 2 * i), b = Load(packed + 2 * i + 16);
        // The pack saturates signed words, so each must be 0 to 255 first: bytes 0x10 0x80 form
        // the word 0x8010, which masks to 0x10 but would pack to 0 unmasked.
        const __m128i evens = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
        const __m128i odds = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
        const __m128i luma = LumaFirst ? evens : odds;
        const __m128i chroma = LumaFirst ? odds : evens;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i), luma);
        // chroma alternates U and V, so the mask keeps U and the shift keeps V. low only fills the
        // upper half of the pack, which the eight-byte store drops.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + i / 2), _mm_packus_epi16(_mm_and_si128(chroma, low), low));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + i / 2), _mm_packus_epi16(_mm_srli_epi16(chroma, 8), low));
    }
    tail(packed + 2 * i, y + i, u + i / 2, v + i / 2, width - i);
}

template <bool LumaFirst>
ORBEL_KERNEL_INLINE void PackSse2(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width, PackYuvRowFunction tail) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m128i luma = Load(y + i);
        // Eight-byte loads keep the reads inside the chroma rows. Interleaving U0 V0 U1 V1 with
        // luma then makes Y0 U0 Y1 V0, or U0 Y0 V0 Y1 when LumaFirst is false.
        const __m128i chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + i / 2)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i / 2)));
        const __m128i first = LumaFirst ? _mm_unpacklo_epi8(luma, chroma) : _mm_unpacklo_epi8(chroma, luma);
        const __m128i second = LumaFirst ? _mm_unpackhi_epi8(luma, chroma) : _mm_unpackhi_epi8(chroma, luma);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(packed + 2 * i), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(packed + 2 * i + 16), second);
    }
    // For width 35, i stops at 32 and tail packs three pixels into two units from packed + 64.
    tail(y + i, u + i / 2, v + i / 2, packed + 2 * i, width - i);
}

} // namespace

void UnpackYuy2RowSse2(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept
{
    UnpackSse2<true>(packed, y, u, v, width, UnpackYuy2RowReference);
}

void UnpackUyvyRowSse2(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept
{
    UnpackSse2<false>(packed, y, u, v, width, UnpackUyvyRowReference);
}

void PackYuy2RowSse2(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept
{
    PackSse2<true>(y, u, v, packed, width, PackYuy2RowReference);
}

void PackUyvyRowSse2(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept
{
    PackSse2<false>(y, u, v, packed, width, PackUyvyRowReference);
}

#endif
