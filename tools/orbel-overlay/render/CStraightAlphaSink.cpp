/*
 * Turns premultiplied BGRA frames into straight alpha on their way to another sink. Write checks
 * the colour code, deep-copies the frame, checks that the copy's plane fits its buffer, runs
 * StraightenRow over each row and passes the copy on under the same index.
 */
#include "CStraightAlphaSink.h"

#include "ToolError.h"
#include "media/ComPtr.h"

#include <algorithm>
#include <cstdint>

CStraightAlphaSink::CStraightAlphaSink(IFrameSink& target) : m_rTarget(target) {}

void StraightenRow(unsigned char* pPixels, int64_t nPixels) noexcept
{
    for (int64_t i = 0; i < nPixels; ++i) {
        unsigned char* pixel = pPixels + 4 * i;
        const unsigned alpha = pixel[3];
        // Alpha 0 would divide by zero, and 255 would leave the colour unchanged.
        if (alpha == 0 || alpha == 255)
            continue;
        // Adding half the alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // A colour above its alpha would pass 255 and is capped.
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<unsigned char>(std::min(255u, (pixel[channel] * 255u + alpha / 2) / alpha));
    }
}

void CStraightAlphaSink::Write(IVideoFrame* pFrame, int64_t nIndex)
{
    LONG code = 0, width = 0, height = 0, stride = 0, size = 0;
    pFrame->GetColorSpace(&code);
    if (code != CSP_BGRA)
        throw CToolError("media components", "a frame over transparency is not BGRA");
    // Other sinks may read the same frame, so the division is done on a copy.
    ComPtr<IUnknown> copy;
    ComPtr<IVideoFrame> frame;
    if (FAILED(pFrame->Duplicate(DUPLICATE_DEEP, copy.Put())) || !(frame = copy.Query<IVideoFrame>()))
        throw CToolError("media components", "cannot copy a frame");
    BYTE* pixels = nullptr;
    frame->GetWidth(&width);
    frame->GetHeight(&height);
    frame->GetStride(0, &stride);
    frame->GetPlane(0, &pixels);
    BYTE* buffer = nullptr;
    frame->GetBuffer(&buffer);
    frame->GetBufferSize(&size);
    // The plane must lie inside the buffer: compared as addresses, not as pointers.
    const int64_t rowBytes = int64_t{width} * 4;
    const auto first = reinterpret_cast<std::uintptr_t>(pixels), start = reinterpret_cast<std::uintptr_t>(buffer);
    // The last row needs its pixels but not its padding: 2 x 2 pixels with stride 16 need 16 + 8 =
    // 24 bytes.
    if (!pixels || !buffer || width <= 0 || height <= 0 || stride < rowBytes || first < start ||
        first - start > static_cast<std::uintptr_t>(size) ||
        static_cast<int64_t>(first - start) + int64_t{stride} * (height - 1) + rowBytes > size)
        throw CToolError("media components", "a frame's plane is not laid out as its code says");
    for (LONG row = 0; row < height; ++row)
        StraightenRow(pixels + int64_t{stride} * row, width);
    m_rTarget.Write(frame.Get(), nIndex);
}

void CStraightAlphaSink::Finish()
{
    m_rTarget.Finish();
}
