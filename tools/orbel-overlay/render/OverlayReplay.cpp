#include "OverlayReplay.h"

#include "Interrupt.h"

void ReplayOverlayTimes(IVideoOverlay* pOverlay, TimeUnit nUnit, int64_t nFirstFrame, int nRateNum, int nRateDen)
{
    for (int64_t i = 0; i < nFirstFrame; ++i) {
        // A long render's last segment replays many frames: Ctrl-C is heard meanwhile.
        if (i % 4096 == 0)
            ThrowIfInterrupted();
        pOverlay->SetTime(OverlayTime(nUnit, i, nRateNum, nRateDen));
    }
}
