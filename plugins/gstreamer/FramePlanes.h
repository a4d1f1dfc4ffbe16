// Pictures between GStreamer's mapped video frames and the media components' frames:
// the components' code of a GStreamer format, a frame of the components laid out with
// GStreamer's strides, and plane-by-plane copies that stay inside both buffers.
#pragma once

#include "ComPtr.h"

#include <orbel/Media.h>

#include <gst/video/video.h>

// The components' code of a format, or 0 when they have none.
LONG CodeOfVideoFormat(GstVideoFormat nFormat) noexcept;

// info's format and size in GStreamer's default layout (planes one after another, rows
// of 4-byte multiples: packed rows for BGRA, as the overlay reads a BGRA frame); an
// unknown format when info has none.
GstVideoInfo DefaultLayout(const GstVideoInfo& info);

// Whether frame (possibly null) has the code, size and strides of info, so that it can be
// kept for the next picture of that layout.
bool FrameMatches(IVideoFrame* pFrame, const GstVideoInfo& info) noexcept;

// A new frame of the components with the code, size and plane strides of info, its bytes
// unspecified; null when info has no code, is too large or the components cannot make one.
ComPtr<IVideoFrame> NewFrameLike(const GstVideoInfo& info);

// A new frame of the components with the code, size and plane strides of info and no
// buffer; null when info has no code, a size or stride beyond LONG, or the components
// cannot make one.
ComPtr<IVideoFrame> NewShapedFrame(const GstVideoInfo& info);

// Makes nBytes at pData the buffer of pFrame (a frame of the components that FrameMatches
// info), its planes at info's offsets (IBorrowedBuffer): the caller keeps that memory alive
// while the frame holds it (until the frame gets another buffer or is released). False,
// the frame's buffer then unspecified, when info has no code or a plane's rows leave the
// memory.
bool LendMemory(IVideoFrame* pFrame, const GstVideoInfo& info, BYTE* pData, gsize nBytes);

// Copies every plane's rows between a mapped frame and a frame of the components of the
// same code and size; rows are cut to the shorter of the two strides. False when the
// layouts do not agree (nothing is copied then).
bool CopyToFrame(const GstVideoFrame& source, IVideoFrame* pTarget) noexcept;
bool CopyFromFrame(IVideoFrame* pSource, GstVideoFrame& target) noexcept;

// Writes black (opaque for BGRA) into every plane of a mapped frame of a format with a code.
void FillBlack(GstVideoFrame& frame) noexcept;
