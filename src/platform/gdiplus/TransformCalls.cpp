// The flat calls that compose the world transform of a graphics.
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "Graphics.h"

using OrbelGdiplus::CAffineMatrix;
using OrbelGdiplus::CGraphics;

namespace Gdiplus::DllExports {

extern "C" GpStatus WINGDIPAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order)
{
    if (!graphics)
        return InvalidParameter;
    // order says on which side of the current world transform the translation is multiplied;
    // ComposeWorld's status becomes the result.
    return CGraphics::From(graphics)->ComposeWorld(CAffineMatrix::Translation(dx, dy), order);
}

extern "C" GpStatus WINGDIPAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order)
{
    if (!graphics)
        return InvalidParameter;
    // The angle is in degrees, as GDI+ callers give it, and reaches Rotation unconverted.
    return CGraphics::From(graphics)->ComposeWorld(CAffineMatrix::Rotation(angle), order);
}

} // namespace Gdiplus::DllExports
