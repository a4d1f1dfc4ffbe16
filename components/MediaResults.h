// Failure codes of the media components beyond the standard ones.
#pragma once

#include <orbel/Platform.h>

// A frame's code names a layout that the operation cannot handle.
inline constexpr HRESULT MEDIA_E_UNSUPPORTED_LAYOUT = static_cast<HRESULT>(0x80040201u);
// A frame's properties contradict its buffer: an unknown code, a negative size, a
// missing plane, a stride below the row bytes, or a plane reaching outside the buffer.
inline constexpr HRESULT MEDIA_E_BAD_FRAME = static_cast<HRESULT>(0x80040202u);
