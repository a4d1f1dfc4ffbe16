// The flat calls of the GDI+ subset, reached as Gdiplus::DllExports::Gdip... as on
// Windows. Every call answers Ok or a Status saying why it did nothing; none of them
// reads or writes outside the memory it was given, whatever the arguments.
#pragma once

#include <orbel/platform/gdiplus/GdiplusTypes.h>

namespace Gdiplus::DllExports {

extern "C" {

// Bitmaps hold PixelFormat32bppARGB only: four bytes per pixel, blue, green, red, alpha,
// colours not multiplied by alpha. With scan0 null the bitmap owns width x height pixels,
// rows of width x 4 bytes, all transparent black, and stride is not looked at. With
// scan0 the bitmap reads and writes the caller's stride x height bytes there, which must
// outlive it; stride is then a positive multiple of 4 of at least width x 4. Needs an
// active GdiplusStartup.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                                                 BYTE* scan0, GpBitmap** bitmap);
// Ends the caller's hold on the image; graphics made on it keep it until they are deleted.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image);
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width);
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height);

// Locks rect (null: the whole bitmap), which must lie inside it, for ImageLockModeRead
// and/or ImageLockModeWrite in PixelFormat32bppARGB. Without ImageLockModeUserInputBuf,
// Scan0 points into the bitmap's own rows; with it, the caller's Scan0 and Stride
// receive the pixels (read) and give them back at unlock (write). One lock at a time.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipBitmapLockBits(GpBitmap* bitmap, GDIPCONST GpRect* rect, UINT flags,
                                                          PixelFormat format, BitmapData* lockedBitmapData);
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);

// RotateNoneFlipY turns the rows upside down in place (in the caller's memory for a
// bitmap over a caller's buffer); RotateNoneFlipNone does nothing; other turns are not
// part of the subset (NotImplemented).
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type);

// A drawing surface on the image, with the identity world transform, bilinear
// interpolation and source-over compositing. It keeps the image alive until deleted.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics);
// Sets every pixel of the image to color, ignoring the world transform.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Kept for vector drawing, which the subset does not do; images are unaffected.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode smoothingMode);
// InterpolationModeNearestNeighbor samples the nearest pixel; every other mode bilinear.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipSetInterpolationMode(GpGraphics* graphics,
                                                                InterpolationMode interpolationMode);
// Compose a translation (pixels) or a rotation (degrees, clockwise on the picture since
// y grows downwards) with the world transform: prepended, it acts on points first.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                                                   GpMatrixOrder order);
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);
// Draw the image at its own pixel size with its top-left corner at (x, y), or scaled
// into the rectangle (x, y, width, height), through the world transform, blended over
// the target by its alpha. A transform that is not finite or not invertible draws nothing.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                                          INT height);
// Drawing is finished when each call returns; flushing has nothing left to do.
ORBEL_PLATFORM_API GpStatus WINGDIPAPI GdipFlush(GpGraphics* graphics, GpFlushIntention intention);

} // extern "C"

} // namespace Gdiplus::DllExports
