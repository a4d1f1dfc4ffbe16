// Per thread: COM and the media classes set up on first use, and the overlay of each
// plugin instance drawn on the thread, released on the same thread when the thread ends,
// when the instance is destroyed there, or at the thread's first draw after the instance
// was destroyed elsewhere.
#pragma once

#include "CFrei0rInstance.h"
#include "CThreadOverlay.h"

// The calling thread's overlay of the instance, made on first use. Throws
// std::runtime_error when COM, the media classes or the frames cannot be set up.
CThreadOverlay& ThreadOverlayOf(CFrei0rInstance& rInstance);

// Releases the calling thread's overlay of the instance, if it has one.
void ForgetThreadOverlay(const CFrei0rInstance& rInstance) noexcept;
