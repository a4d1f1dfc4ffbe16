/*
 * Draws a transition frame by looking up the kind's shape in a constant table and passing the kind
 * and canvas on to the function found there. It keeps no state, so the chosen function does all
 * the drawing, and a shape without an entry leaves the output pixels as they were.
 */
#include "TransitionRenderer.h"

#include "TransitionFamilies.h"

namespace {

struct ShapeRender {
    TransitionShape m_nShape;
    TransitionRender m_pRender;
};

// Shapes that share a function, such as CircleOpen and CircleClose, stay distinct because the
// function gets the whole kind: RenderCircle reads m_nShape again to choose its direction.
constexpr ShapeRender kRenders[] = {
    {TransitionShape::Fade, RenderFade},
    {TransitionShape::FadeThrough, RenderFadeThrough},
    {TransitionShape::FadeGrays, RenderFadeGrays},
    {TransitionShape::Distance, RenderDistance},
    {TransitionShape::Dissolve, RenderDissolve},
    {TransitionShape::Wipe, RenderWipe},
    {TransitionShape::SmoothWipe, RenderSmoothWipe},
    {TransitionShape::Slices, RenderSlices},
    {TransitionShape::Wind, RenderWind},
    {TransitionShape::CornerWipe, RenderCornerWipe},
    {TransitionShape::Diagonal, RenderDiagonal},
    {TransitionShape::BarsOpen, RenderBars},
    {TransitionShape::BarsClose, RenderBars},
    {TransitionShape::CircleOpen, RenderCircle},
    {TransitionShape::CircleClose, RenderCircle},
    {TransitionShape::CircleCrop, RenderCircleCrop},
    {TransitionShape::RectCrop, RenderRectCrop},
    {TransitionShape::Radial, RenderRadial},
    {TransitionShape::Slide, RenderMotion},
    {TransitionShape::Cover, RenderMotion},
    {TransitionShape::Reveal, RenderMotion},
    {TransitionShape::Squeeze, RenderSqueeze},
    {TransitionShape::Zoom, RenderZoom},
    {TransitionShape::Pixelize, RenderPixelize},
    {TransitionShape::Blur, RenderBlur},
};

} // namespace

void RenderTransition(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    // The search stops at the first match, so a second entry for a shape would never run.
    for (const ShapeRender& entry : kRenders)
        if (entry.m_nShape == kind.m_nShape) {
            entry.m_pRender(kind, canvas);
            return;
        }
}
