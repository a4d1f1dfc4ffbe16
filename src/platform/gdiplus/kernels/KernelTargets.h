// Which optimised kernel families this build contains: SSE2 wherever the compiler
// targets it, AVX2 where the build compiles the AVX2 files (it defines
// ORBEL_GDIPLUS_BUILD_AVX2 and enables the instruction set for those files only).
#pragma once

#if defined(__SSE2__)
#  define ORBEL_GDIPLUS_SSE2 1
#endif
#if defined(ORBEL_GDIPLUS_BUILD_AVX2) && defined(ORBEL_GDIPLUS_SSE2)
#  define ORBEL_GDIPLUS_AVX2 1
#endif
// AVX-512 (F, BW, VL) likewise, in files of its own, beside the AVX2 ones.
#if defined(ORBEL_GDIPLUS_BUILD_AVX512) && defined(ORBEL_GDIPLUS_AVX2)
#  define ORBEL_GDIPLUS_AVX512 1
#endif

// The vector helpers of a kernel are inlined into its loop, whatever the compiler's
// weighing, so that vectors stay in registers.
#if defined(__GNUC__)
#  define ORBEL_GDIPLUS_INLINE [[gnu::always_inline]] inline
#else
#  define ORBEL_GDIPLUS_INLINE inline
#endif
