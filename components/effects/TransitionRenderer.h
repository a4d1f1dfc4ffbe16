// Draws one frame of a transition of the catalogue.
#pragma once

#include "TransitionCanvas.h"
#include "TransitionCatalogue.h"

// Draws every output pixel of the canvas for the kind at the canvas's progress. The kind
// must not be the one of TransitionShape::None, which draws nothing (its output is an
// input). Throws std::bad_alloc when the scratch storage cannot grow.
void RenderTransition(const TransitionKind& kind, const CTransitionCanvas& canvas);
