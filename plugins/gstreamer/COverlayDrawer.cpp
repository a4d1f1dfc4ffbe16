/*
 * Draws the overlay picture over a background into a GStreamer output frame. NewOutputBuffer or
 * NewOutputBufferOver first makes a buffer over a component frame and keeps that frame in
 * m_pOutput; the next Draw takes it and, when it lies behind the mapped output, draws straight
 * into it. Otherwise Draw works in m_pDestination and copies the result out. The session and
 * overlay belong to the thread in m_pThread, and preparing on another thread releases them and
 * starts again.
 */
#include "COverlayDrawer.h"

#include "BackgroundInPlace.h"
#include "Bstr.h"
#include "FramePlanes.h"

namespace {

// SetXML with UTF-8 text; S_OK when the overlay is configured.
HRESULT Configure(IVideoOverlay* pOverlay, const std::string& sDocument)
{
    glong length = 0;
    // Null for text that is not valid UTF-8; length counts UTF-16 units, so a character beyond
    // U+FFFF adds 2.
    gunichar2* wide = g_utf8_to_utf16(sDocument.data(), static_cast<glong>(sDocument.size()), nullptr, &length, nullptr);
    if (!wide)
        return E_INVALIDARG;
    const Bstr text(std::u16string_view(reinterpret_cast<const char16_t*>(wide), static_cast<size_t>(length)));
    g_free(wide);
    return pOverlay->SetXML(text.Get());
}

// The frame kept in slot when it still has info's layout, a new one otherwise.
bool KeepFrameLike(ComPtr<IVideoFrame>& slot, const GstVideoInfo& info)
{
    if (!FrameMatches(slot.Get(), info))
        slot = NewFrameLike(info);
    return slot != nullptr;
}

} // namespace

COverlayDrawer::~COverlayDrawer()
{
    Release();
}

bool COverlayDrawer::HeldHere() const noexcept
{
    return m_pSession && m_pThread == g_thread_self();
}

// The frames and the overlay go before the session, whose destructor ends COM on the thread that
// made it. On any other thread, Abandon first makes the session leave that thread's COM alone.
void COverlayDrawer::Release() noexcept
{
    m_pOutput = nullptr;
    m_pPool->Clear();
    m_pBorrowers->Clear();
    m_oPicture.Release();
    m_pDestination = nullptr;
    m_pOverlay = nullptr;
    if (m_pSession && m_pThread != g_thread_self())
        m_pSession->Abandon();
    m_pSession.reset();
    m_pThread = nullptr;
}

bool COverlayDrawer::PrepareSession(std::string& sProblem)
{
    if (m_pSession && m_pThread != g_thread_self())
        Release(); // the thread that drew has left without releasing: its objects go here
    if (!m_pSession) {
        m_pSession = std::make_unique<CDrawingSession>();
        m_pThread = g_thread_self();
    }
    // A session that failed is kept, so later calls on this thread give the same problem without
    // another attempt until Release.
    if (!m_pSession->Ready()) {
        sProblem = m_pSession->Problem();
        return false;
    }
    return true;
}

GstBuffer* COverlayDrawer::NewOutputBuffer(const GstVideoInfo& info)
{
    // The problem text can be dropped here: Draw meets the same kept session and reports it.
    std::string ignored;
    m_pOutput = nullptr;
    if (!PrepareSession(ignored))
        return nullptr;
    return m_pPool->NewBuffer(info, &m_pOutput);
}

GstBuffer* COverlayDrawer::NewOutputBufferOver(GstVideoAggregatorPad* pBackground)
{
    std::string ignored;
    m_pOutput = nullptr;
    if (!PrepareSession(ignored))
        return nullptr;
    return WrapBackground(pBackground, m_pBorrowers, &m_pOutput);
}

ComPtr<IVideoFrame> COverlayDrawer::FrameBehind(const GstVideoFrame& output)
{
    // Moved out so that a frame serves one Draw; a different first plane means the output is
    // another buffer, and Draw then copies.
    ComPtr<IVideoFrame> frame = std::move(m_pOutput);
    BYTE* plane = nullptr;
    if (!frame || FAILED(frame->GetPlane(0, &plane)) || plane != GST_VIDEO_FRAME_PLANE_DATA(&output, 0))
        return {};
    return frame;
}

bool COverlayDrawer::Prepare(const std::string& sDocument, unsigned nRevision, std::string& sProblem)
{
    if (!PrepareSession(sProblem))
        return false;
    if (m_pOverlay && m_nRevision == nRevision)
        return true;
    m_pOverlay = m_pSession->NewOverlay();
    if (!m_pOverlay) {
        sProblem = "cannot create the overlay object";
        return false;
    }
    // Compared with S_OK instead of using FAILED, so other success codes also count as not loaded.
    if (Configure(m_pOverlay.Get(), sDocument) != S_OK) {
        // Without this, m_nRevision would still name the last loaded document: after 3 loaded and
        // 4 failed, a call with 3 would return true with an overlay that is not configured.
        m_pOverlay = nullptr;
        sProblem = "the overlay does not load the document";
        return false;
    }
    m_nRevision = nRevision;
    return true;
}

bool COverlayDrawer::Draw(const std::string& sDocument, unsigned nRevision, const GstVideoFrame& background,
                          const GstVideoFrame* pOverlay, double dTime, GstVideoFrame& output, std::string& sProblem)
{
    // Taken before Prepare, which may call Release and so clear m_pOutput.
    ComPtr<IVideoFrame> target = FrameBehind(output);
    if (!Prepare(sDocument, nRevision, sProblem))
        return false;
    if (target) {
        // The output's memory is a frame of the components: the background goes there
        // unless it is there already, and the overlay is drawn over it in place.
        const bool inPlace = GST_VIDEO_FRAME_PLANE_DATA(&output, 0) == GST_VIDEO_FRAME_PLANE_DATA(&background, 0);
        if (!inPlace && !gst_video_frame_copy(&output, &background)) {
            sProblem = "cannot copy the background";
            return false;
        }
        return !pOverlay || DrawOver(target.Get(), *pOverlay, dTime, sProblem);
    }
    if (!pOverlay) {
        if (!gst_video_frame_copy(&output, &background)) {
            sProblem = "cannot copy the background";
            return false;
        }
        return true;
    }
    // No component frame lies behind the output, so the drawing goes through m_pDestination, kept
    // from frame to frame while the layout stays.
    if (!KeepFrameLike(m_pDestination, DefaultLayout(background.info)) ||
        !CopyToFrame(background, m_pDestination.Get())) {
        sProblem = "cannot hand the background to the media components";
        return false;
    }
    if (!DrawOver(m_pDestination.Get(), *pOverlay, dTime, sProblem))
        return false;
    if (!CopyFromFrame(m_pDestination.Get(), output)) {
        sProblem = "cannot hand the drawn frame back";
        return false;
    }
    return true;
}

// Relies on Prepare having succeeded: m_pOverlay must not be null.
bool COverlayDrawer::DrawOver(IVideoFrame* pTarget, const GstVideoFrame& overlay, double dTime, std::string& sProblem)
{
    IVideoFrame* picture = m_oPicture.Begin(overlay);
    if (!picture) {
        sProblem = "cannot hand the overlay picture to the media components";
        return false;
    }
    m_pOverlay->SetTime(dTime);
    const HRESULT hr = m_pOverlay->DrawFrame(pTarget, picture);
    // Pairs with Begin whether or not the draw succeeded, so it comes before the check of hr.
    m_oPicture.End();
    if (FAILED(hr)) {
        sProblem = "the overlay failed to draw";
        return false;
    }
    return true;
}

bool OverlayTakesDocument(const std::string& sDocument, std::string& sProblem)
{
    // A session just for this check, on the calling thread; the overlay is declared after it and
    // so is released before COM ends.
    CDrawingSession session;
    if (!session.Ready()) {
        sProblem = session.Problem();
        return false;
    }
    const ComPtr<IVideoOverlay> overlay = session.NewOverlay();
    if (!overlay) {
        sProblem = "cannot create the overlay object";
        return false;
    }
    if (Configure(overlay.Get(), sDocument) != S_OK) {
        sProblem = "the overlay does not load it";
        return false;
    }
    return true;
}
