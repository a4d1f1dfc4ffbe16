#include "CFrameConverter.h"

#include "MediaFaults.h"
#include "MediaModule.h"
#include "MediaResults.h"
#include "frame/CVideoFrame.h"

#include <media/Strict.h>

namespace {

bool IsSide(LONG side) noexcept { return side > 0 && side <= CFrameConverter::kMaxSide; }

// Stores frame in *ppResult and releases what it held (nothing when it is frame itself).
void Store(ComPtr<IUnknown> frame, IUnknown** ppResult) noexcept
{
    ComPtr<IUnknown> previous = ComPtr<IUnknown>::Attach(*ppResult);
    *ppResult = frame.Detach();
}

// Whether p is the object whose identity is identity; a pointer that cannot be queried is not.
bool IsObject(IUnknown* p, const ComPtr<IUnknown>& identity) noexcept
{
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
        Target target;
        ThrowIfFailed(pFormat->GetWidth(&target.m_nWidth));
        ThrowIfFailed(pFormat->GetHeight(&target.m_nHeight));
        ThrowIfFailed(pFormat->GetColorSpace(&target.m_nColorSpace));
        ThrowIfFailed(pFormat->GetAspectRatioX(&target.m_nAspectX));
        ThrowIfFailed(pFormat->GetAspectRatioY(&target.m_nAspectY));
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
        const bool already = source.Layout() == FrameLayout::LayoutOf(code) &&
                             source.IsBottomUp() == FrameLayout::IsBottomUp(code) &&
                             source.Width() == m_oTarget.m_nWidth && source.Height() == m_oTarget.m_nHeight &&
                             aspectX == m_oTarget.m_nAspectX && aspectY == m_oTarget.m_nAspectY;
        if (!already) {
            Store(MakeFrame(source, code), ppResult);
            return S_OK;
        }
        ComPtr<IUnknown> identity = frame.Query<IUnknown>();
        if (!identity)
            return E_NOINTERFACE;
        if (!IsObject(*ppResult, identity))
            Store(std::move(identity), ppResult);
        return S_OK;
    });
}

HRESULT CFrameConverter::CheckTarget(const FrameView& source, LONG& code) const noexcept
{
    if (!IsSide(m_oTarget.m_nWidth) || !IsSide(m_oTarget.m_nHeight) || !IsSide(source.Width()) ||
        !IsSide(source.Height()))
        return E_INVALIDARG;
    if (FrameLayout::PlaneCount(m_oTarget.m_nColorSpace) == 0)
        return MEDIA_E_UNSUPPORTED_LAYOUT;
    code = m_oTarget.m_nColorSpace;
    if (source.IsBottomUp())
        code |= CSP_VFLIP;
    return S_OK;
}

ComPtr<IUnknown> CFrameConverter::MakeFrame(const FrameView& source, LONG code)
{
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, m_oTarget.m_nWidth, m_oTarget.m_nHeight);
    if (bytes == FrameLayout::kInvalid)
        throw ComError{E_OUTOFMEMORY, IID_NULL};
    ComPtr<CVideoFrame> frame = ComPtr<CVideoFrame>::Attach(new CVideoFrame());
    ThrowIfFailed(frame->SetColorSpace(code));
    ThrowIfFailed(frame->SetWidth(m_oTarget.m_nWidth));
    ThrowIfFailed(frame->SetHeight(m_oTarget.m_nHeight));
    ThrowIfFailed(frame->SetAspectRatioX(m_oTarget.m_nAspectX));
    ThrowIfFailed(frame->SetAspectRatioY(m_oTarget.m_nAspectY));
    ThrowIfFailed(frame->SetFrameFlags(0));
    ThrowIfFailed(frame->AllocateZeroedBuffer(static_cast<LONG>(bytes)));
    FrameView target;
    ThrowIfFailed(FrameView::Read(frame.Get(), target));
    m_oPictures.Convert(PictureOf(source), PictureOf(target));
    ComPtr<IUnknown> result;
    ThrowIfFailed(frame->QueryInterface(IID_IUnknown, result.PutVoid()));
    return result;
}
