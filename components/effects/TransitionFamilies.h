// The drawing of each transition shape (TransitionCatalogue.h), one function per family
// of shapes, each drawing every pixel of the canvas's output once per frame.
#pragma once

#include "TransitionCanvas.h"
#include "TransitionCatalogue.h"

using TransitionRender = void (*)(const TransitionKind& kind, const CTransitionCanvas& canvas);

// TransitionFades.cpp
void RenderFade(const TransitionKind& kind, const CTransitionCanvas& canvas);
// At p = 0.1 the first weight is 0.9 x 0.5 x 256, rounded to 115, the second rounds to 1, and the
// colour is left with 140 of 256.
void RenderFadeThrough(const TransitionKind& kind, const CTransitionCanvas& canvas);
// The second picture's grey weight is the remainder of 256 after the other three are rounded, so
// the four sum to exactly 256.
void RenderFadeGrays(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderDistance(const TransitionKind& kind, const CTransitionCanvas& canvas);
// The level runs from 0 to 256: at p = 1/2 it is 128, and at p = 1 it exceeds every byte value, so
// no pixel keeps the first picture.
void RenderDissolve(const TransitionKind& kind, const CTransitionCanvas& canvas);

// TransitionWipes.cpp
void RenderWipe(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderSlices(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderCornerWipe(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderDiagonal(const TransitionKind& kind, const CTransitionCanvas& canvas);

// TransitionEdges.cpp
void RenderSmoothWipe(const TransitionKind& kind, const CTransitionCanvas& canvas);
// Edges travel length + soft, so at p = 1 the ramp has passed the last pixel: with length 80 and
// soft 10, its value there is (90 - 79.5) / 10 = 1.05, held to 1.
void RenderWind(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderBars(const TransitionKind& kind, const CTransitionCanvas& canvas);

// TransitionShapes.cpp
void RenderCircle(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderCircleCrop(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderRectCrop(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderRadial(const TransitionKind& kind, const CTransitionCanvas& canvas);

// TransitionMotion.cpp
void RenderMotion(const TransitionKind& kind, const CTransitionCanvas& canvas);
// For Vertical, each row of the second picture is copied whole before the squeezed columns are
// drawn over it, so that order matters.
void RenderSqueeze(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderZoom(const TransitionKind& kind, const CTransitionCanvas& canvas);

// TransitionFilters.cpp
void RenderPixelize(const TransitionKind& kind, const CTransitionCanvas& canvas);
void RenderBlur(const TransitionKind& kind, const CTransitionCanvas& canvas);
