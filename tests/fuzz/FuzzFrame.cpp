#include "FuzzInput.h"

#include "frame/FrameLayout.h"

#include <cstring>

ComPtr<IVideoFrame> FuzzFrame(CFuzzInput& input)
{
    const LONG code = input.ColourCode();
    // Mostly tiny; one frame in eight up to 16 times larger, so that scales, keys and
    // transitions work on pictures whose size the memory budget is made of.
    const LONG width = input.Byte() % 17;
    const LONG height = input.Byte() % 17;
    const std::uint8_t larger = input.Byte();
    const LONG factor = larger % 8 == 0 ? 1 + larger / 16 : 1;
    const std::uint8_t fill = input.Byte();
    ComPtr<IVideoFrame> frame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid())))
        return nullptr;
    frame->SetColorSpace(code);
    frame->SetWidth(width * factor);
    frame->SetHeight(height * factor);
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, width * factor, height * factor);
    if (bytes > 0 && SUCCEEDED(frame->AllocateBuffer(static_cast<LONG>(bytes)))) {
        BYTE* buffer = nullptr;
        frame->GetBuffer(&buffer);
        if (buffer)
            std::memset(buffer, fill, static_cast<std::size_t>(bytes));
    }
    return frame;
}
