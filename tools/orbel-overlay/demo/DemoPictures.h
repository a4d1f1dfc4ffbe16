// The demo's generated inputs: a moving background and a green-screen overlay picture.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

inline constexpr int kDemoWidth = 640;
inline constexpr int kDemoHeight = 360;
inline constexpr int kDemoOverlaySize = 160;

// The background at t seconds: a sky gradient with stripes drifting across and a grid.
ComPtr<IVideoFrame> DemoBackground(double t);
// A badge on pure green (0x00FF00, keyed out by the demo's document): a ring, a disc and
// an arrow pointing up, so that turning shows.
ComPtr<IVideoFrame> DemoOverlay();
