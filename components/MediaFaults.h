// Fault points of the media components: the creations and strict calls at which a test
// build of the library (OrbelMediaFaults, compiled with ORBEL_MEDIA_FAULTS) can be told
// to fail the N-th one reached, so that tests prove every caller copes. In the shipped
// library every point passes and costs nothing.
#pragma once

#include <orbel/MediaLibrary.h>

enum class MediaFault : LONG {
    None = 0,
    Creation,       // an instance made through a class factory of the library
    AllocateBuffer, // IMediaData::AllocateBuffer
    SetFormat,      // IFrameConverter::SetFormat
    SetDefaults,    // IMediaFormat::SetDefaults
    SetSource,      // IImageEffects::SetSource
    GetResult,      // IImageEffects::GetResult
    SetEffectTime,  // IImageEffects::SetEffectTime
    DrawOverlay,    // IFrameCompositor::DrawOverlay
    FrameQuery,     // QueryInterface of a frame for IVideoFrame
};

#if defined(ORBEL_MEDIA_FAULTS)
// S_OK, or the planned failure when this is the planned point.
HRESULT MediaFaultPoint(MediaFault kind) noexcept;

// The test build's exports. After OrbelMediaPlanFault(n, hr) the n-th point reached
// (counting from 1) fails with hr, once; n = 0 plans nothing. Either call restarts the
// count of points reached.
ORBEL_MEDIA_API void ORBEL_MEDIA_CALL OrbelMediaPlanFault(LONG nth, HRESULT hr);
// Points reached since the plan was made.
ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaFaultPoints();
// The kind of point that failed since the plan was made, MediaFault::None if none did.
ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaFaultFired();
#else
inline HRESULT MediaFaultPoint(MediaFault) noexcept { return S_OK; }
#endif
