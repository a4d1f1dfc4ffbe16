// IDispatch of CVideoFrame: what an automation client (a script) needs to make a frame,
// fill it and read it back. Members, each a method that may also be read as a property:
//
//   Allocate(cx, cy)          the frame becomes CSP_BGRA, cx x cy pixels, aspect cx : cy,
//                             flags 0, rows of cx x 4 bytes, with a buffer of its own whose
//                             bytes are all 0; cx and cy from 1, cx x cy x 4 at most 2^31 - 1
//   Fill(Blue, Green, Red, Alpha)  every pixel of a BGRA frame set to those bytes (0-255)
//   Pixel(x, y, Channel)      byte Channel (0 blue, 1 green, 2 red, 3 alpha) of the pixel in
//                             column x and picture row y (0 the top row, whatever the
//                             frame's row order) of a BGRA frame
//   Width, Height             the frame's size
//
// Arguments are placed and coerced by the server's Invoke rules (CDispatchArguments).
// A value out of range, or a frame that is not BGRA with its plane laid out (FrameView),
// fails with E_INVALIDARG and changes nothing.
#include "CVideoFrame.h"

#include "FrameView.h"

#include <media/Strict.h>
#include <server/DispatchArguments.h>
#include <server/DispatchNames.h>

#include <cstdint>

namespace {

enum : DISPID {
    DISPID_VideoFrame_Allocate = 1,
    DISPID_VideoFrame_Fill = 2,
    DISPID_VideoFrame_Pixel = 3,
    DISPID_VideoFrame_Width = 4,
    DISPID_VideoFrame_Height = 5,
};

constexpr CDispatchParameter kAllocateParameters[] = {{OLESTR("cx"), VT_I4}, {OLESTR("cy"), VT_I4}};
constexpr CDispatchParameter kFillParameters[] = {
    {OLESTR("Blue"), VT_I4}, {OLESTR("Green"), VT_I4}, {OLESTR("Red"), VT_I4}, {OLESTR("Alpha"), VT_I4}};
constexpr CDispatchParameter kPixelParameters[] = {{OLESTR("x"), VT_I4}, {OLESTR("y"), VT_I4}, {OLESTR("Channel"), VT_I4}};

constexpr CDispatchMethod kMembers[] = {
    {OLESTR("Allocate"), DISPID_VideoFrame_Allocate, kAllocateParameters, 2},
    {OLESTR("Fill"), DISPID_VideoFrame_Fill, kFillParameters, 4},
    {OLESTR("Pixel"), DISPID_VideoFrame_Pixel, kPixelParameters, 3},
    {OLESTR("Width"), DISPID_VideoFrame_Width, nullptr, 0},
    {OLESTR("Height"), DISPID_VideoFrame_Height, nullptr, 0},
};

constexpr LONG kBytesPerPixel = 4;

bool IsByte(LONG value) { return value >= 0 && value <= 255; }

HRESULT Allocate(CVideoFrame& frame, LONG cx, LONG cy)
{
    if (cx < 1 || cy < 1 || std::int64_t{cx} * cy * kBytesPerPixel > INT32_MAX)
        return E_INVALIDARG;
    ThrowIfFailed(frame.SetColorSpace(CSP_BGRA));
    ThrowIfFailed(frame.SetWidth(cx));
    ThrowIfFailed(frame.SetHeight(cy));
    ThrowIfFailed(frame.SetAspectRatioX(cx));
    ThrowIfFailed(frame.SetAspectRatioY(cy));
    ThrowIfFailed(frame.SetFrameFlags(0));
    ThrowIfFailed(frame.SetStride(0, cx * kBytesPerPixel));
    return frame.AllocateZeroedBuffer(cx * cy * kBytesPerPixel);
}

// The frame's picture, which must be BGRA.
FrameView BgraView(CVideoFrame& frame)
{
    FrameView view;
    ThrowIfFailed(FrameView::Read(&frame, view));
    if (view.Layout() != CSP_BGRA)
        ThrowIfFailed(E_INVALIDARG);
    return view;
}

HRESULT Fill(CVideoFrame& frame, const CDispatchArguments& arguments)
{
    BYTE pixel[kBytesPerPixel];
    for (LONG k = 0; k < kBytesPerPixel; ++k) {
        const LONG value = V_I4(&arguments[static_cast<UINT>(k)]);
        if (!IsByte(value))
            return E_INVALIDARG;
        pixel[k] = static_cast<BYTE>(value);
    }
    const FrameView view = BgraView(frame);
    for (LONG y = 0; y < view.Height(); ++y) {
        BYTE* row = view.Row(0, y);
        for (LONG x = 0; x < view.Width(); ++x)
            for (LONG k = 0; k < kBytesPerPixel; ++k)
                row[static_cast<std::size_t>(x) * kBytesPerPixel + k] = pixel[k];
    }
    return S_OK;
}

HRESULT Pixel(CVideoFrame& frame, LONG x, LONG y, LONG channel, LONG& value)
{
    const FrameView view = BgraView(frame);
    if (x < 0 || x >= view.Width() || y < 0 || y >= view.Height() || channel < 0 || channel >= kBytesPerPixel)
        return E_INVALIDARG;
    value = view.Row(0, y)[static_cast<std::size_t>(x) * kBytesPerPixel + channel];
    return S_OK;
}

// Runs one member; an integer it reads goes to *pVarResult when that is given.
HRESULT Call(CVideoFrame& frame, DISPID member, const CDispatchArguments& arguments, VARIANT* pVarResult)
{
    LONG value = 0;
    HRESULT hr = S_OK;
    switch (member) {
    case DISPID_VideoFrame_Allocate:
        return Allocate(frame, V_I4(&arguments[0]), V_I4(&arguments[1]));
    case DISPID_VideoFrame_Fill:
        return Fill(frame, arguments);
    case DISPID_VideoFrame_Pixel:
        hr = Pixel(frame, V_I4(&arguments[0]), V_I4(&arguments[1]), V_I4(&arguments[2]), value);
        break;
    case DISPID_VideoFrame_Width:
        hr = frame.GetWidth(&value);
        break;
    default:
        hr = frame.GetHeight(&value);
        break;
    }
    if (SUCCEEDED(hr) && pVarResult) {
        V_VT(pVarResult) = VT_I4;
        V_I4(pVarResult) = value;
    }
    return hr;
}

} // namespace

HRESULT CVideoFrame::GetTypeInfoCount(UINT* pctinfo) noexcept
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CVideoFrame::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) noexcept
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT CVideoFrame::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                   DISPID* rgDispId) noexcept
{
    return ComBoundary([&] { return FindDispatchIds(kMembers, rgszNames, cNames, rgDispId); });
}

HRESULT CVideoFrame::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                            VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) noexcept
{
    return ComBoundary([&] {
        return InvokeDispatchTable(kMembers, dispIdMember, pDispParams, pVarResult, pExcepInfo, puArgErr,
                                   [&](const CDispatchArguments& arguments) {
                                       return Call(*this, dispIdMember, arguments, pVarResult);
                                   });
    });
}
