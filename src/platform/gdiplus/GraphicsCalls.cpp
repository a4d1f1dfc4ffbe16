// The flat calls that make, set up, clear, flush and delete a graphics.
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "Graphics.h"

#include <new>

using OrbelGdiplus::CBitmap;
using OrbelGdiplus::CGraphics;

namespace Gdiplus::DllExports {

// On success the caller owns the new graphics and must end it with GdipDeleteGraphics. A null
// argument returns before *graphics is written, so its old value stays.
extern "C" GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    if (!image || !graphics)
        return InvalidParameter;
    *graphics = new (std::nothrow) CGraphics(*CBitmap::From(image));
    // The nothrow new yields null when memory runs out, so no bad_alloc leaves this C call and
    // *graphics is then null.
    return *graphics ? Ok : OutOfMemory;
}

extern "C" GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    // The handle is dead after this; passing it to another call would use freed memory.
    delete CGraphics::From(graphics);
    return Ok;
}

extern "C" GpStatus WINGDIPAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color)
{
    if (!graphics)
        return InvalidParameter;
    CGraphics::From(graphics)->Clear(color);
    return Ok;
}

extern "C" GpStatus WINGDIPAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode smoothingMode)
{
    return graphics ? CGraphics::From(graphics)->SetSmoothingMode(smoothingMode) : InvalidParameter;
}

extern "C" GpStatus WINGDIPAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode interpolationMode)
{
    return graphics ? CGraphics::From(graphics)->SetInterpolationMode(interpolationMode) : InvalidParameter;
}

extern "C" GpStatus WINGDIPAPI GdipFlush(GpGraphics* graphics, GpFlushIntention intention)
{
    // Only the handle is checked: intention is not read, so every intention gets the same answer.
    return graphics ? Ok : InvalidParameter;
}

} // namespace Gdiplus::DllExports
