/*
 * Converts frames to a stored target description. SetFormat fills m_oTarget, and Convert checks it
 * against the source, works out the result's code and colour from both, and then either hands back
 * the source or has MakeFrame build a new frame through m_oPictures. *ppResult is changed only by
 * Store, after everything that can fail has succeeded. Both methods hold m_oLock, so the target
 * cannot change during a conversion.
 */
#include "CFrameConverter.h"

#include "MediaFaults.h"
#include "MediaModule.h"
#include "MediaResults.h"
#include "frame/CVideoFrame.h"

#include <media/Strict.h>

#include <cstdint>

namespace {

bool IsSide(LONG side) noexcept { return side > 0 && side <= CFrameConverter::kMaxSide; }

// Whether a code this library knows is one of RGB pictures, which have no colour.
bool IsRgbCode(LONG code) noexcept
{
    // The initial value only gives the lookup something to fill; it is not consulted for an
    // unknown code, which counts as not RGB.
    PixelLayout layout = PixelLayout::Bgra;
    return LayoutOfCode(code, layout) && IsRgb(layout);
}

// first .. first + count - 1 inside 0 .. whole - 1, first even.
bool IsWindowSpan(LONG first, LONG count, LONG whole) noexcept
{
    // The sum is taken in 64 bits because first can be close to the largest LONG. In a whole of
    // 100, first 90 with count 10 fits, while count 11 does not.
    return first >= 0 && first % 2 == 0 && IsSide(count) && whole > 0 && whole <= CFrameConverter::kMaxWholeSide &&
           std::int64_t{first} + count <= whole;
}

// Stores frame in *ppResult and releases what it held (nothing when it is frame itself).
void Store(ComPtr<IUnknown> frame, IUnknown** ppResult) noexcept
{
    // The old reference is taken over without adding one and released on return, after the new
    // pointer is in place. If both are the same object, frame's own reference keeps it alive.
    ComPtr<IUnknown> previous = ComPtr<IUnknown>::Attach(*ppResult);
    *ppResult = frame.Detach();
}

// Whether p is the object whose identity is identity; a pointer that cannot be queried is not.
bool IsObject(IUnknown* p, const ComPtr<IUnknown>& identity) noexcept
{
    // COM guarantees equal pointers for one object only when both are queried for IUnknown, so p
    // is queried rather than compared directly. Retain takes a reference of its own, leaving the
    // caller's count balanced.
    return p && ComPtr<IUnknown>::Retain(p).Query<IUnknown>() == identity;
}

} // namespace

CFrameConverter::CFrameConverter() noexcept : FreeThreadedComObject(nullptr, &MediaModule::Objects()) {}

HRESULT CFrameConverter::SetFormat(IVideoFormat* pFormat) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        ThrowIfFailed(MediaFaultPoint(MediaFault::SetFormat));
        if (!pFormat)
            return E_POINTER;
        // Filled aside and copied to m_oTarget only at the end, so a getter that fails midway
        // cannot leave a mixture of two formats.
        Target target;
        ThrowIfFailed(pFormat->GetWidth(&target.m_nWidth));
        ThrowIfFailed(pFormat->GetHeight(&target.m_nHeight));
        ThrowIfFailed(pFormat->GetColorSpace(&target.m_nColorSpace));
        ThrowIfFailed(pFormat->GetAspectRatioX(&target.m_nAspectX));
        ThrowIfFailed(pFormat->GetAspectRatioY(&target.m_nAspectY));
        ComPtr<IVideoFormatWindow> window;
        // A description without this interface is fine and leaves the window at 0 x 0, meaning
        // none; one that offers it but fails to report its window fails the call.
        if (SUCCEEDED(pFormat->QueryInterface(IID_IVideoFormatWindow, window.PutVoid())) && window)
            ThrowIfFailed(window->GetWindow(&target.m_nWindowLeft, &target.m_nWindowTop, &target.m_nWindowWidth,
                                            &target.m_nWindowHeight));
        target.m_oColour = ReadColour(pFormat);
        m_oTarget = target;
        return S_OK;
    });
}

HRESULT CFrameConverter::Convert(IUnknown* pSource, IUnknown** ppResult) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!pSource || !ppResult)
            return E_POINTER;
        ComPtr<IVideoFrame> frame;
        HRESULT hr = pSource->QueryInterface(IID_IVideoFrame, frame.PutVoid());
        if (FAILED(hr))
            return hr;
        FrameView source;
        ThrowIfFailed(FrameView::Read(frame.Get(), source));
        LONG code = 0;
        hr = CheckTarget(source, code);
        if (FAILED(hr))
            return hr;
        LONG aspectX = 0, aspectY = 0;
        ThrowIfFailed(frame->GetAspectRatioX(&aspectX));
        ThrowIfFailed(frame->GetAspectRatioY(&aspectY));
        const FrameColour colour = ResultColour(source, code);
        // code already carries the source's row order where the target left it open, so a
        // bottom-up source can match a target without CSP_VFLIP. Colour is not compared for RGB
        // codes, since such results have none.
        const bool already = !m_oTarget.HasWindow() && source.Layout() == FrameLayout::LayoutOf(code) &&
                             source.IsBottomUp() == FrameLayout::IsBottomUp(code) &&
                             source.Width() == m_oTarget.m_nWidth && source.Height() == m_oTarget.m_nHeight &&
                             aspectX == m_oTarget.m_nAspectX && aspectY == m_oTarget.m_nAspectY &&
                             (IsRgbCode(code) || source.Colour() == colour);
        if (!already) {
            // MakeFrame finishes before Store runs, so if it throws, *ppResult still holds what
            // the caller put there.
            Store(MakeFrame(source, code, colour), ppResult);
            return S_OK;
        }
        ComPtr<IUnknown> identity = frame.Query<IUnknown>();
        if (!identity)
            return E_NOINTERFACE;
        // When the caller already holds this object, its pointer is kept even if it is another
        // interface of it, and the reference in identity is dropped on return.
        if (!IsObject(*ppResult, identity))
            Store(std::move(identity), ppResult);
        return S_OK;
    });
}

HRESULT CFrameConverter::CheckTarget(const FrameView& source, LONG& code) const noexcept
{
    if (!IsSide(source.Width()) || !IsSide(source.Height()))
        return E_INVALIDARG;
    // With a window, the whole may be up to kMaxWholeSide because it is never made, and only the
    // window is held to kMaxSide. Without one, the target itself is the frame made and gets the
    // smaller limit.
    if (m_oTarget.HasWindow()
            ? !IsWindowSpan(m_oTarget.m_nWindowLeft, m_oTarget.m_nWindowWidth, m_oTarget.m_nWidth) ||
                  !IsWindowSpan(m_oTarget.m_nWindowTop, m_oTarget.m_nWindowHeight, m_oTarget.m_nHeight)
            : !IsSide(m_oTarget.m_nWidth) || !IsSide(m_oTarget.m_nHeight))
        return E_INVALIDARG;
    if (FrameLayout::PlaneCount(m_oTarget.m_nColorSpace) == 0)
        return MEDIA_E_UNSUPPORTED_LAYOUT;
    code = m_oTarget.m_nColorSpace;
    // The flag is only ever added: a target that asks for bottom-up keeps it even when the source
    // is top-down.
    if (source.IsBottomUp())
        code |= CSP_VFLIP;
    return S_OK;
}

FrameColour CFrameConverter::ResultColour(const FrameView& source, LONG code) const noexcept
{
    if (IsRgbCode(code))
        return {};
    // An RGB source passes an unknown colour, whatever its frame states, so only the target can
    // give the result one.
    return ConvertedColour(m_oTarget.m_oColour, IsRgbCode(source.Layout()) ? FrameColour() : source.Colour());
}

ComPtr<IUnknown> CFrameConverter::MakeFrame(const FrameView& source, LONG code, const FrameColour& colour)
{
    const LONG width = m_oTarget.MadeWidth(), height = m_oTarget.MadeHeight();
    // Uses the made size, which is the window's when there is one, and not the size of the whole.
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, width, height);
    if (bytes == FrameLayout::kInvalid)
        throw ComError{E_OUTOFMEMORY, IID_NULL};
    ComPtr<CVideoFrame> frame = ComPtr<CVideoFrame>::Attach(new CVideoFrame());
    ThrowIfFailed(frame->SetColorSpace(code));
    ThrowIfFailed(frame->SetWidth(width));
    ThrowIfFailed(frame->SetHeight(height));
    ThrowIfFailed(frame->SetAspectRatioX(m_oTarget.m_nAspectX));
    ThrowIfFailed(frame->SetAspectRatioY(m_oTarget.m_nAspectY));
    ThrowIfFailed(frame->SetFrameFlags(0));
    ThrowIfFailed(frame->SetColorMatrix(colour.m_nMatrix));
    ThrowIfFailed(frame->SetColorRange(colour.m_nRange));
    // The conversion writes every byte of the planes, which fill the buffer; a conversion
    // that fails half way gives the buffer back unwritten with the frame.
    ThrowIfFailed(frame->AllocateOverwrittenBuffer(static_cast<LONG>(bytes)));
    // The view can be read only now, as it needs the code, the size and the buffer set above.
    FrameView target;
    ThrowIfFailed(FrameView::Read(frame.Get(), target));
    const PictureWindow window{m_oTarget.m_nWidth, m_oTarget.m_nHeight, m_oTarget.m_nWindowLeft,
                               m_oTarget.m_nWindowTop};
    if (m_oTarget.HasWindow())
        m_oPictures.Convert(PictureOf(source), PictureOf(target), window);
    else
        m_oPictures.Convert(PictureOf(source), PictureOf(target));
    // Reached only when the conversion has returned normally; an exception skips it and releases
    // the frame.
    frame->MarkBufferWritten();
    ComPtr<IUnknown> result;
    ThrowIfFailed(frame->QueryInterface(IID_IUnknown, result.PutVoid()));
    return result;
}
