// The transitions at the start and the end of the overlay's time window. Each is drawn
// by its own effects processor from the overlay frame and the picture that lies under
// the placed overlay. Until a document sets them up they are inactive: the time update
// and the transition stage leave everything as it is.
//
// Times are in the unit of SetTime, counted from the overlay's start. The start window
// is the times up to the start length; the end window runs from the duration less the
// end length to the duration. Each processor is given the time since the start of its
// own transition, not a fraction.
#pragma once

#include "effects/DrawBudget.h"
#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <cstdint>
#include <string>

class CComposeEffect {
public:
    CComposeEffect() = default;
    CComposeEffect(const CComposeEffect&) = delete;
    CComposeEffect& operator=(const CComposeEffect&) = delete;
    // Releases both processors and the background.
    virtual ~CComposeEffect();

    // Keeps the lengths and effect numbers of the two sections and the overlay's window,
    // then sets the processors up anew; the transitions are on when that succeeds. The
    // stored time is kept.
    void LoadSections(double dBeginDuration, double dEndDuration, int32_t nBeginEffectId, int32_t nEndEffectId,
                      double dOverlayStart, double dOverlayEnd);
    // Lets go of what an earlier set-up made, then makes both processors with their
    // descriptions loaded and an empty background frame. False when any of that fails;
    // nothing made is then kept.
    bool CreateEffects();

    // Accepts t (below 0.0001 is no time) and tells the processor of the window holding
    // it its effect time. SetEffectTime is strict.
    void UpdateTime(double t);

    // Transition stage. During a transition the two frame references move from *ppFrame
    // and *ppRefFrame into this object and back again, the overlay's replaced by the
    // transition's picture when the processor gives one; they are back however the stage
    // ends. Outside a transition both stay untouched. pFrame and pRefFrame are the frames
    // *ppFrame and *ppRefFrame hold; the centre is in whole destination pixels.
    // However the stage ends, the processors hold no frame of the draw afterwards: a
    // processor lets go of its inputs when it processes them and of its output when it
    // hands it out, and a transition that fails before processing clears its inputs.
    bool DrawTransition(IVideoFrame* pFrame, IVideoFrame* pRefFrame, int32_t nCenterX, int32_t nCenterY,
                        double dAngle, ComPtr<IVideoFrame>* ppFrame, ComPtr<IVideoFrame>* ppRefFrame);

    // What the next DrawTransition may allocate: a capture larger than its picture limit
    // is not made, as when its canvas cannot be created.
    void SetDrawBudget(const CDrawBudget& oBudget) noexcept { m_oDrawBudget = oBudget; }
    // Tests only: capture from a conversion of the whole destination instead of its box.
    void SetWholeFrame(bool bWholeFrame) noexcept { m_bWholeFrame = bWholeFrame; }

    // Lets go of the processors and the background and switches the transitions off.
    void ReleaseComponents() noexcept;

    bool IsActive() const { return m_bEnabled; }

private:
    enum class ETransitionPhase { None, Begin, End };
    ETransitionPhase PhaseAt(double t) const noexcept;
    // The end window's first time.
    double EndWindowStart() const noexcept { return m_dDuration - m_dEndDuration; }

    // An overlay-sized picture of the destination under the placed, turned overlay into
    // m_pBackground.
    bool CaptureBackground();
    // Runs the processor of the current window and takes its result as the overlay frame.
    void ApplyTransition();
    // Replaces m_pOverlay by the processor's output. A failing GetResult is raised when
    // bStrict, and leaves the overlay as it was otherwise.
    void TakeResult(IImageEffects* pEffect, bool bStrict);

    bool m_bEnabled = false;
    ComPtr<IImageEffects> m_pBeginEffect;
    ComPtr<IImageEffects> m_pEndEffect;
    double m_dCurrentTime = 0.0;
    double m_dBeginDuration = 0.0;
    double m_dEndDuration = 0.0;
    double m_dDuration = 0.0;
    double m_dOverlayStart = 0.0;
    double m_dOverlayEnd = 0.0;
    std::string m_sBeginXml;
    std::string m_sEndXml;
    int32_t m_nBeginEffectId = 0;
    int32_t m_nEndEffectId = 0;
    double m_dDrawAngle = 0.0;
    ComPtr<IVideoFrame> m_pBackground;
    // The caller's frames, during one DrawTransition only.
    ComPtr<IVideoFrame> m_pDestination;
    ComPtr<IVideoFrame> m_pOverlay;
    double m_dPosX = 0.0;
    double m_dPosY = 0.0;
    int32_t m_nOverlayHeight = 0;
    int32_t m_nOverlayWidth = 0;
    int32_t m_nDestWidth = 0;
    int32_t m_nDestHeight = 0;
    CDrawBudget m_oDrawBudget;
    bool m_bWholeFrame = false;

    friend class CComposeEffectProbe; // tests read the state through it
};
