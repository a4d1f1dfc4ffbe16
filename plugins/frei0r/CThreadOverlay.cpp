#include "CThreadOverlay.h"

#include "Bstr.h"
#include "RgbaRows.h"
#include "ServerEntry.h"

#include <cstring>
#include <stdexcept>

namespace {

ComPtr<IVideoFrame> NewBgraFrame(unsigned nWidth, unsigned nHeight, BYTE*& pPixels)
{
    // The instance holds the size to 2^31 - 1 bytes, so the product fits a LONG.
    const auto bytes = static_cast<LONG>(static_cast<int64_t>(nWidth) * nHeight * 4);
    ComPtr<IVideoFrame> frame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoFrame, frame.PutVoid())))
        throw std::runtime_error("cannot make a video frame (media components not available)");
    LONG stride = 0;
    if (FAILED(frame->SetColorSpace(CSP_BGRA)) || FAILED(frame->SetWidth(static_cast<LONG>(nWidth))) ||
        FAILED(frame->SetHeight(static_cast<LONG>(nHeight))) || FAILED(frame->SetFrameFlags(0)) ||
        FAILED(frame->AllocateBuffer(bytes)) || FAILED(frame->GetPlane(0, &pPixels)) ||
        FAILED(frame->GetStride(0, &stride)) || !pPixels || stride != static_cast<LONG>(nWidth * 4))
        throw std::runtime_error("cannot lay out a video frame");
    frame->SetAspectRatioX(static_cast<LONG>(nWidth));
    frame->SetAspectRatioY(static_cast<LONG>(nHeight));
    return frame;
}

} // namespace

double OverlayTimeOf(double dSeconds, OverlayTimeUnit nUnit, double dFrameRate) noexcept
{
    switch (nUnit) {
    case OverlayTimeUnit::Milliseconds:
        return dSeconds * 1000.0;
    case OverlayTimeUnit::Frames:
        return dSeconds * dFrameRate;
    case OverlayTimeUnit::Seconds:
        break;
    }
    return dSeconds;
}

CThreadOverlay::CThreadOverlay(CFrei0rInstance& rInstance)
    : m_rInstance(rInstance), m_nPixels(static_cast<size_t>(rInstance.Width()) * rInstance.Height())
{
    m_pBackground = NewBgraFrame(rInstance.Width(), rInstance.Height(), m_pBackgroundPixels);
    m_pOverlay = NewBgraFrame(rInstance.Width(), rInstance.Height(), m_pOverlayPixels);
}

IVideoOverlay* CThreadOverlay::Configured(const Frei0rDrawSettings& settings)
{
    if (settings.m_nGeneration == m_nGeneration)
        return m_bLoaded ? m_pObject.Get() : nullptr;
    m_nGeneration = settings.m_nGeneration;
    m_bLoaded = false;
    if (!settings.m_pDocument)
        return nullptr; // the instance has reported why
    if (!m_pObject) {
        const GetClassObjectFn entry = OverlayServerEntry();
        ComPtr<IClassFactory> factory;
        if (!entry || FAILED(entry(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid())) ||
            FAILED(factory->CreateInstance(nullptr, IID_IVideoOverlay, m_pObject.PutVoid()))) {
            m_pObject = nullptr;
            m_rInstance.Report("cannot be drawn: the overlay server library " ORBEL_OVERLAY_LIBRARY_NAME
                                                  " does not load; the background passes unchanged");
            return nullptr;
        }
    }
    const Bstr document(*settings.m_pDocument);
    m_bLoaded = m_pObject->SetXML(document.Get()) == S_OK;
    if (!m_bLoaded)
        m_rInstance.Report("is not a configuration the overlay takes; the background passes unchanged");
    return m_bLoaded ? m_pObject.Get() : nullptr;
}

void CThreadOverlay::CopyBackground(const uint8_t* pBackground, uint8_t* pOut) const noexcept
{
    if (pBackground != pOut)
        std::memcpy(pOut, pBackground, m_nPixels * 4);
}

void CThreadOverlay::Update(double dTime, const uint8_t* pBackground, const uint8_t* pOverlay, uint8_t* pOut)
{
    const Frei0rDrawSettings settings = m_rInstance.DrawSettings();
    IVideoOverlay* object = Configured(settings);
    if (!object || !pOverlay) {
        CopyBackground(pBackground, pOut);
        return;
    }
    // Three whole-picture passes, each a copy exchanging red and blue: the media frames
    // own their buffers, so the host's pictures are copied in and the result out.
    CopySwappingRedBlue(pBackground, m_pBackgroundPixels, m_nPixels);
    CopySwappingRedBlue(pOverlay, m_pOverlayPixels, m_nPixels);
    object->SetTime(OverlayTimeOf(dTime, settings.m_nUnit, settings.m_dFrameRate));
    // The frame's buffer is read back as it is after the draw, whatever the draw did to it.
    BYTE* drawn = nullptr;
    LONG bytes = 0;
    if (FAILED(object->DrawFrame(m_pBackground.Get(), m_pOverlay.Get())) ||
        FAILED(m_pBackground->GetPlane(0, &drawn)) || FAILED(m_pBackground->GetBufferSize(&bytes)) || !drawn ||
        static_cast<size_t>(bytes) < m_nPixels * 4) {
        CopyBackground(pBackground, pOut);
        return;
    }
    m_pBackgroundPixels = drawn;
    CopySwappingRedBlue(drawn, pOut, m_nPixels);
}
