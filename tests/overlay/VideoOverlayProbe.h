// Test access to the overlay object's state, and a fixture that makes one.
#pragma once

#include "RecordingFakes.h"
#include "media/Bstr.h"
#include "overlay/VideoOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Reads the compose-effect state through a reference: each call gives the value at that moment,
// and the probe must not outlive the overlay.
class CComposeEffectProbe {
public:
    explicit CComposeEffectProbe(const CComposeEffect& o) : m_o(o) {}

    bool Enabled() const { return m_o.m_bEnabled; }
    double CurrentTime() const { return m_o.m_dCurrentTime; }
    double BeginDuration() const { return m_o.m_dBeginDuration; }
    double EndDuration() const { return m_o.m_dEndDuration; }
    double Duration() const { return m_o.m_dDuration; }
    int32_t BeginEffectId() const { return m_o.m_nBeginEffectId; }
    int32_t EndEffectId() const { return m_o.m_nEndEffectId; }
    const std::string& BeginXml() const { return m_o.m_sBeginXml; }
    const std::string& EndXml() const { return m_o.m_sEndXml; }
    IVideoFrame* Background() const { return m_o.m_pBackground.Get(); }
    // True while any one of the three pointers is set, so false proves that both effects and the
    // background are released.
    bool HoldsComponents() const { return m_o.m_pBeginEffect || m_o.m_pEndEffect || m_o.m_pBackground; }
    bool HoldsFrames() const { return m_o.m_pDestination || m_o.m_pOverlay; }

private:
    const CComposeEffect& m_o;
};

// Holds no copy of the state, so a probe kept across a second Configure reports the new values.
class CVideoOverlayProbe {
public:
    explicit CVideoOverlayProbe(const CVideoOverlay& o) : m_o(o) {}

    bool Configured() const { return m_o.m_bConfigured; }
    bool HoldsFrames() const { return m_o.m_pFrame || m_o.m_pRefFrame; }
    bool HoldsCompositor() const { return static_cast<bool>(m_o.m_pCompositor); }
    int32_t FrameWidth() const { return m_o.m_nFrameWidth; }
    int32_t FrameHeight() const { return m_o.m_nFrameHeight; }
    double Time() const { return m_o.m_dTime; }
    double CenterX() const { return m_o.m_dCenterX; }
    double CenterY() const { return m_o.m_dCenterY; }
    double StartTime() const { return m_o.m_dStartTime; }
    double EndTime() const { return m_o.m_dEndTime; }
    double Scale() const { return m_o.m_dScale; }
    double Angle() const { return m_o.m_dAngle; }
    bool Alpha() const { return m_o.m_bAlpha; }
    int32_t AlphaLevel() const { return m_o.m_nAlpha; }
    bool BGRA() const { return m_o.m_bBGRA; }
    int32_t ChromaKey() const { return m_o.m_nChromaKey; }
    int32_t ChromaColor() const { return m_o.m_nChromaColor; }
    int32_t ChromaThreshold() const { return m_o.m_nChromaThreshold; }
    const BYTE* AlphaMask() const { return m_o.m_pAlphaMask.get(); }
    int32_t AlphaMaskSize() const { return m_o.m_nAlphaMaskSize; }
    bool RotatePath() const { return m_o.m_bRotatePath; }
    bool MoveOn() const { return m_o.m_bMove; }
    int32_t Interpolation() const { return m_o.m_nInterpolation; }
    bool BezierOn() const { return m_o.m_bBezier; }
    bool PresetActive() const { return m_o.m_oPreset.IsActive(); }
    bool ScaleOn() const { return m_o.m_bScale; }
    bool HoldsScaleComponents() const { return m_o.m_pConverter || m_o.m_pFormat; }
    // The result refers to the overlay's own member, not to this probe, so it stays usable after
    // the temporary from State() is gone.
    CComposeEffectProbe Compose() const { return CComposeEffectProbe(m_o.m_oComposeEffect); }
    // Transparency, the alpha mask, BGRA mode and the interpolation setting don't count: an
    // overlay with only those set gives false.
    bool AnyFeatureOn() const
    {
        return m_o.m_bMove || m_o.m_bScale || m_o.m_bRotatePath || m_o.m_bBezier || m_o.m_nChromaKey != 0 ||
               m_o.m_oPreset.IsActive() || m_o.m_oComposeEffect.IsActive();
    }

private:
    const CVideoOverlay& m_o;
};

// The document as a BSTR; documents in tests are ASCII.
inline Bstr Document(std::string_view text)
{
    // Each char is widened by itself, with no UTF-8 decoding, hence the ASCII rule: where char is
    // signed, byte 0xE9 would become 0xFFE9.
    return Bstr(std::u16string(text.begin(), text.end()));
}

class OverlayTest : public ::testing::Test {
protected:
    // Attach takes over the reference the new object starts with; adding another here would keep
    // the overlay from ever being destroyed.
    OverlayTest() : m_pOverlay(ComPtr<CVideoOverlay>::Attach(new CVideoOverlay)) {}

    // The temporary Bstr lives until the end of the full expression, so the string is valid
    // throughout SetXML.
    HRESULT Configure(std::string_view text) { return m_pOverlay->SetXML(Document(text).Get()); }
    CVideoOverlayProbe State() const { return CVideoOverlayProbe(*m_pOverlay.Get()); }

    FakeCompositorClass m_oCompositorClass; // registered before the overlay exists
    // Declared last, so destroyed first: the fixture's reference goes while the compositor class
    // is still there.
    ComPtr<CVideoOverlay> m_pOverlay;
};
