// A new frame of the media components from w x h pixels of four bytes.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <cstdint>

// Makes a frame of code 64 (0x80000040 when nBottomUp is not 0) of nWidth x nHeight and
// copies nWidth x nHeight x 4 bytes from pPixels into it (none when pPixels is null).
// 1 with the frame in *ppResult; 0 with *ppResult null on failure, or untouched when
// ppResult is null or a size is below 1. AllocateBuffer is strict.
int32_t CreateFrameFromPixels(const BYTE* pPixels, int32_t nWidth, int32_t nHeight, ComPtr<IVideoFrame>* ppResult,
                              int32_t nBottomUp);

// Bytes of a w x h picture of four-byte pixels; 0 when a size is below 1 or the count
// does not fit a 32-bit signed integer (no frame of the components can hold it).
int64_t PictureBytes(int64_t w, int64_t h) noexcept;
