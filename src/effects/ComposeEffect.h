// The transitions at the start and the end of the overlay's time window. Until a
// document sets them up they are inactive: the time update and the transition stage
// leave everything as it is.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <cstdint>

class CComposeEffect {
public:
    virtual ~CComposeEffect() = default;

    void UpdateTime(double time) {}

    // Transition stage: during a transition puts the destination reference back into
    // *ppFrame and replaces *ppRefFrame by the transition's picture; otherwise both stay.
    void DrawTransition(IVideoFrame* pFrame, IVideoFrame* pRefFrame, int32_t nCenterX, int32_t nCenterY,
                        double dAngle, ComPtr<IVideoFrame>* ppFrame, ComPtr<IVideoFrame>* ppRefFrame)
    {
    }

    // Lets go of the processors and the background held for the transitions.
    void ReleaseComponents() noexcept {}

    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive = false;
};
