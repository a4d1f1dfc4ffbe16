// Frames of the real media components for end-to-end tests.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A BGRA frame (code CSP_BGRA unless given) of w x h filled from pixels (w * h * 4 bytes,
// top row first in memory order of the code).
inline ComPtr<IVideoFrame> MakeFrame(LONG w, LONG h, const std::vector<BYTE>& pixels, LONG code = CSP_BGRA)
{
    ComPtr<IVideoFrame> frame;
    EXPECT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid()), S_OK);
    if (!frame)
        return frame;
    frame->SetColorSpace(code);
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->SetStride(0, w * 4);
    EXPECT_EQ(frame->AllocateBuffer(static_cast<LONG>(pixels.size())), S_OK);
    BYTE* buffer = nullptr;
    frame->GetBuffer(&buffer);
    if (buffer && !pixels.empty())
        std::memcpy(buffer, pixels.data(), pixels.size());
    return frame;
}

inline std::vector<BYTE> FramePixels(IVideoFrame* frame)
{
    BYTE* buffer = nullptr;
    LONG size = 0;
    frame->GetBuffer(&buffer);
    frame->GetBufferSize(&size);
    return buffer ? std::vector<BYTE>(buffer, buffer + size) : std::vector<BYTE>();
}

inline std::vector<BYTE> Fill(LONG w, LONG h, BYTE b, BYTE g, BYTE r, BYTE a)
{
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
        pixels[i + 3] = a;
    }
    return pixels;
}
