/*
 * Builds a frame by setting its format, size and aspect pair first and allocating its buffer last,
 * throwing at the first step that fails.
 */
#include "OutputFrame.h"

#include "frame/CVideoFrame.h"
#include "frame/FrameLayout.h"

#include <media/Strict.h>

ComPtr<CVideoFrame> NewOutputFrame(LONG code, LONG width, LONG height, LONG aspectX, LONG aspectY,
                                   OutputBytes start)
{
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, width, height);
    if (bytes == FrameLayout::kInvalid)
        throw ComError{E_OUTOFMEMORY, IID_NULL};
    // Attach takes over the reference that new created, so the frame is released if a later step
    // throws.
    ComPtr<CVideoFrame> frame = ComPtr<CVideoFrame>::Attach(new CVideoFrame());
    ThrowIfFailed(frame->SetColorSpace(code));
    ThrowIfFailed(frame->SetWidth(width));
    ThrowIfFailed(frame->SetHeight(height));
    ThrowIfFailed(frame->SetAspectRatioX(aspectX));
    ThrowIfFailed(frame->SetAspectRatioY(aspectY));
    ThrowIfFailed(start == OutputBytes::Zeroed ? frame->AllocateZeroedBuffer(static_cast<LONG>(bytes))
                                               : frame->AllocateOverwrittenBuffer(static_cast<LONG>(bytes)));
    return frame;
}
