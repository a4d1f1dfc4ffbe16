// The flat calls that draw an image through the world transform.
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "Graphics.h"

using OrbelGdiplus::CAffineMatrix;
using OrbelGdiplus::CBitmap;
using OrbelGdiplus::CGraphics;

namespace Gdiplus::DllExports {

extern "C" GpStatus WINGDIPAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y)
{
    if (!graphics || !image)
        return InvalidParameter;
    // One image pixel covers one world unit here; DrawImage applies the world transform after this
    // map.
    return CGraphics::From(graphics)->DrawImage(*CBitmap::From(image), CAffineMatrix::Translation(x, y));
}

extern "C" GpStatus WINGDIPAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                                  INT height)
{
    if (!graphics || !image)
        return InvalidParameter;
    CBitmap* bitmap = CBitmap::From(image);
    // The cast keeps the fraction: 100 pixels drawn 50 wide scale by 0.5, where integer division
    // would give 0. The divisors are at least 1, as Create refuses smaller sizes.
    const CAffineMatrix scale = CAffineMatrix::Scaling(static_cast<double>(width) / bitmap->Plane().nWidth,
                                                       static_cast<double>(height) / bitmap->Plane().nHeight);
    // Scaling comes first so that x and y are not scaled: at scale 0.5 and x = 10, image position
    // 100 lands on 60, not 55.
    return CGraphics::From(graphics)->DrawImage(*bitmap, CAffineMatrix::Then(scale, CAffineMatrix::Translation(x, y)));
}

} // namespace Gdiplus::DllExports
