// The element's overlay object and the frames it draws with, kept on the thread that
// draws: made there on the first draw, configured there (SetXML), drawn there, released
// there by Release(). When a draw comes on another thread, or with another document,
// everything is made again; SetXML and SetTime make a picture depend only on the time and
// the two inputs, so the result is the same.
#pragma once

#include "CBorrowerPool.h"
#include "CDrawingSession.h"
#include "COutputFramePool.h"
#include "COverlayPicture.h"

#include <orbel/Media.h>

#include <gst/video/video.h>

#include <memory>
#include <string>

class COverlayDrawer {
public:
    COverlayDrawer()
        : m_pPool(std::make_shared<COutputFramePool>()), m_pBorrowers(std::make_shared<CBorrowerPool>())
    {
    }
    ~COverlayDrawer();
    COverlayDrawer(const COverlayDrawer&) = delete;
    COverlayDrawer& operator=(const COverlayDrawer&) = delete;

    // A new output buffer of info's layout over a frame of the components, which the next
    // Draw into that buffer draws into in place; null when none can be made (the caller
    // then gives Draw a buffer of its own, and the drawn frame is copied into it).
    GstBuffer* NewOutputBuffer(const GstVideoInfo& info);

    // A new output buffer over the memory of the background pad's current buffer (see
    // BackgroundInPlace.h for when it may be), which the next Draw draws into in place;
    // null when it cannot be made.
    GstBuffer* NewOutputBufferOver(GstVideoAggregatorPad* pBackground);

    // Draws pOverlay (BGRA, null for none) over background at the time into output (the
    // background's format and size). nRevision names the document: another revision
    // than the last one drawn is configured anew. False with the reason in sProblem when
    // the overlay cannot be made or configured, or the frames cannot be handed over.
    bool Draw(const std::string& sDocument, unsigned nRevision, const GstVideoFrame& background,
              const GstVideoFrame* pOverlay, double dTime, GstVideoFrame& output, std::string& sProblem);

    // Releases the overlay, the frames and the session; call it on the thread that drew.
    // On another thread the session's COM and class registration of the drawing thread
    // are left as they are (CDrawingSession::Abandon).
    void Release() noexcept;

    // Whether the objects are held for the calling thread.
    bool HeldHere() const noexcept;

private:
    bool PrepareSession(std::string& sProblem);
    bool Prepare(const std::string& sDocument, unsigned nRevision, std::string& sProblem);
    // SetTime and DrawFrame of the overlay picture into pTarget.
    bool DrawOver(IVideoFrame* pTarget, const GstVideoFrame& overlay, double dTime, std::string& sProblem);
    // The frame behind output when it is the buffer NewOutputBuffer made last; null otherwise.
    ComPtr<IVideoFrame> FrameBehind(const GstVideoFrame& output);

    std::unique_ptr<CDrawingSession> m_pSession;
    ComPtr<IVideoOverlay> m_pOverlay;
    ComPtr<IVideoFrame> m_pDestination;
    COverlayPicture m_oPicture;
    std::shared_ptr<COutputFramePool> m_pPool;
    std::shared_ptr<CBorrowerPool> m_pBorrowers;
    ComPtr<IVideoFrame> m_pOutput; // the frame of the last buffer made, until it is drawn
    GThread* m_pThread = nullptr;
    unsigned m_nRevision = 0;
};

// Whether the overlay takes the document, tried with an object made, configured and
// released on the calling thread. False with the reason in sProblem when it does not.
bool OverlayTakesDocument(const std::string& sDocument, std::string& sProblem);
