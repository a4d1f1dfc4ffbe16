/*
 * Draws the host's RGBA pictures through a COM overlay object that works on BGRA video frames.
 * Update takes one snapshot of the settings, has Configured bring the object up to date with the
 * document, copies both pictures into the frames, draws into the background frame and copies that
 * to the output. When a step on the way fails, the output is the plain background.
 */
#include "CThreadOverlay.h"

#include "Bstr.h"
#include "RgbaRows.h"
#include "ServerEntry.h"

#include <cstring>
#include <stdexcept>

namespace {

// The frame's pixels when it is still an unpadded BGRA picture of nWidth x nHeight whose
// plane lies inside its buffer; null otherwise. The size is at most 2^31 - 1 bytes.
BYTE* PixelsOf(IVideoFrame* pFrame, unsigned nWidth, unsigned nHeight) noexcept
{
    BYTE* base = nullptr;
    BYTE* plane = nullptr;
    LONG size = 0, code = 0, stride = 0, width = 0, height = 0;
    // The stride must be exactly four bytes a pixel, so padded or bottom-up rows are refused and
    // callers can treat the picture as one run of pixels.
    if (FAILED(pFrame->GetBuffer(&base)) || FAILED(pFrame->GetBufferSize(&size)) ||
        FAILED(pFrame->GetPlane(0, &plane)) || FAILED(pFrame->GetColorSpace(&code)) ||
        FAILED(pFrame->GetStride(0, &stride)) || FAILED(pFrame->GetWidth(&width)) ||
        FAILED(pFrame->GetHeight(&height)) || !base || !plane || code != CSP_BGRA ||
        width != static_cast<LONG>(nWidth) || height != static_cast<LONG>(nHeight) ||
        stride != static_cast<LONG>(nWidth * 4))
        return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(plane), start = reinterpret_cast<uintptr_t>(base);
    const uint64_t bytes = static_cast<uint64_t>(nWidth) * nHeight * 4;
    // The order keeps the unsigned subtractions from wrapping: the plane must not start before the
    // buffer, then its offset must not exceed the size, and only then is the rest compared. A 4 x
    // 4 picture needs 64 bytes: in a 64-byte buffer a plane at offset 0 passes, while one at
    // offset 16 leaves 48 and fails.
    if (at < start || size < 0 || at - start > static_cast<uint64_t>(size) ||
        static_cast<uint64_t>(size) - (at - start) < bytes)
        return nullptr;
    return plane;
}

ComPtr<IVideoFrame> NewBgraFrame(unsigned nWidth, unsigned nHeight)
{
    // The instance holds the size to 2^31 - 1 bytes, so the product fits a LONG.
    const auto bytes = static_cast<LONG>(static_cast<int64_t>(nWidth) * nHeight * 4);
    ComPtr<IVideoFrame> frame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoFrame, frame.PutVoid())))
        throw std::runtime_error("cannot make a video frame (media components not available)");
    // Colour space and size are set before the buffer is allocated, and PixelsOf then checks the
    // resulting layout, so an unsuitable frame shows up here and not at the first draw.
    if (FAILED(frame->SetColorSpace(CSP_BGRA)) || FAILED(frame->SetWidth(static_cast<LONG>(nWidth))) ||
        FAILED(frame->SetHeight(static_cast<LONG>(nHeight))) || FAILED(frame->SetFrameFlags(0)) ||
        FAILED(frame->AllocateBuffer(bytes)) || !PixelsOf(frame.Get(), nWidth, nHeight))
        throw std::runtime_error("cannot lay out a video frame");
    frame->SetAspectRatioX(static_cast<LONG>(nWidth));
    frame->SetAspectRatioY(static_cast<LONG>(nHeight));
    return frame;
}

} // namespace

double OverlayTimeOf(double dSeconds, OverlayTimeUnit nUnit, double dFrameRate) noexcept
{
    // At 25 frames per second, 2.5 seconds become 2500 milliseconds or 62.5 frames; the fraction
    // is kept, not rounded.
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
    m_pBackground = NewBgraFrame(rInstance.Width(), rInstance.Height());
    m_pOverlay = NewBgraFrame(rInstance.Width(), rInstance.Height());
}

IVideoOverlay* CThreadOverlay::Configured(const Frei0rDrawSettings& settings)
{
    // The same generation repeats the earlier answer, failure included, so a refused document
    // costs one SetXML and one report, not one for each frame.
    if (settings.m_nGeneration == m_nGeneration)
        return m_bLoaded ? m_pObject.Get() : nullptr;
    // Recorded before anything can fail, so the outcome stands until the generation changes again.
    m_nGeneration = settings.m_nGeneration;
    m_bLoaded = false;
    if (!settings.m_pDocument)
        return nullptr; // the instance has reported why
    // The object is created with the first readable document and kept for later ones. After a
    // failed creation the pointer is null, so the next generation tries again.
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
    // Only S_OK counts as taken; another success code, such as S_FALSE, is treated as a refusal.
    m_bLoaded = m_pObject->SetXML(document.Get()) == S_OK;
    if (!m_bLoaded)
        m_rInstance.Report("is not a configuration the overlay takes; the background passes unchanged");
    return m_bLoaded ? m_pObject.Get() : nullptr;
}

void CThreadOverlay::CopyBackground(const uint8_t* pBackground, uint8_t* pOut) const noexcept
{
    // An in-place draw already has its background in pOut, and memcpy must not be given
    // overlapping ranges.
    if (pBackground != pOut)
        std::memcpy(pOut, pBackground, m_nPixels * 4);
}

void CThreadOverlay::Update(double dTime, const uint8_t* pBackground, const uint8_t* pOverlay, uint8_t* pOut)
{
    // One snapshot serves the whole draw, so document, unit and rate belong together even if the
    // host sets parameters meanwhile.
    const Frei0rDrawSettings settings = m_rInstance.DrawSettings();
    IVideoOverlay* object = Configured(settings);
    if (!object || !pOverlay) {
        CopyBackground(pBackground, pOut);
        return;
    }
    // Three whole-picture passes, each a copy exchanging red and blue: the media frames
    // own their buffers, so the host's pictures are copied in and the result out. The
    // planes are asked for each frame, so a draw that replaced a buffer is followed.
    const unsigned width = m_rInstance.Width(), height = m_rInstance.Height();
    BYTE* background = PixelsOf(m_pBackground.Get(), width, height);
    BYTE* overlay = PixelsOf(m_pOverlay.Get(), width, height);
    if (!background || !overlay) {
        CopyBackground(pBackground, pOut);
        return;
    }
    CopySwappingRedBlue(pBackground, background, m_nPixels);
    CopySwappingRedBlue(pOverlay, overlay, m_nPixels);
    object->SetTime(OverlayTimeOf(dTime, settings.m_nUnit, settings.m_dFrameRate));
    BYTE* drawn = nullptr;
    // The plane is looked up again after the draw because the earlier pointer may belong to a
    // buffer that has since been replaced.
    if (FAILED(object->DrawFrame(m_pBackground.Get(), m_pOverlay.Get())) ||
        !(drawn = PixelsOf(m_pBackground.Get(), width, height))) {
        CopyBackground(pBackground, pOut);
        return;
    }
    // On this path pOut is first written here, so an in-place draw that failed earlier still had
    // its background intact.
    CopySwappingRedBlue(drawn, pOut, m_nPixels);
}
