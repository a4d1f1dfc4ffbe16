// An overlay drawn with the real frames and compositor, and helpers to look at the result.
#pragma once

#include "VideoOverlayProbe.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <orbel/MediaLibrary.h>

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { m_nLiveFrames = OrbelMediaLiveFrames(); }
    void TearDown() override
    {
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "no frame outlives the test";
    }

    HRESULT Configure(std::string_view text) { return m_pOverlay->SetXML(Document(text).Get()); }
    CVideoOverlayProbe State() const { return CVideoOverlayProbe(*m_pOverlay.Get()); }
    HRESULT Draw(double t, IVideoFrame* pDestination, IVideoFrame* pOverlay)
    {
        m_pOverlay->SetTime(t);
        return m_pOverlay->DrawFrame(pDestination, pOverlay);
    }

    // Pixel (x, y) of a top-row-first BGRA picture of width w.
    static const BYTE* Pixel(const std::vector<BYTE>& pixels, LONG w, LONG x, LONG y)
    {
        return pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
    }

    LONG m_nLiveFrames = 0;
    ScopedFrameClasses m_oClasses;
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};
