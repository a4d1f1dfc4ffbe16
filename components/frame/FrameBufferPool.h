// The pool of the media library's frame buffers.
#pragma once

#include <media/BufferPool.h>

CBufferPool& FrameBufferPool() noexcept;
