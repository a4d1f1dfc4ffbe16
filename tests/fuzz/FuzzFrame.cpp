#include "FuzzInput.h"

#include "frame/FrameLayout.h"

#include <cstring>

ComPtr<IVideoFrame> FuzzFrame(CFuzzInput& input)
{
    const LONG code = input.ColourCode();
    const LONG width = input.Byte() % 17;
    const LONG height = input.Byte() % 17;
    const std::uint8_t fill = input.Byte();
    ComPtr<IVideoFrame> frame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid())))
        return nullptr;
    frame->SetColorSpace(code);
    frame->SetWidth(width);
    frame->SetHeight(height);
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, width, height);
    if (bytes > 0 && SUCCEEDED(frame->AllocateBuffer(static_cast<LONG>(bytes)))) {
        BYTE* buffer = nullptr;
        frame->GetBuffer(&buffer);
        if (buffer)
            std::memset(buffer, fill, static_cast<std::size_t>(bytes));
    }
    return frame;
}
