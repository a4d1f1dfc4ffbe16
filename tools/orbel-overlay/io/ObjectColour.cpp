/*
 * Queries the object for IVideoColor and sets the matrix, then the range, through it; a failure at
 * any step throws the same CToolError.
 */
#include "ObjectColour.h"

#include "ToolError.h"
#include <media/ComPtr.h>

void SetColour(IUnknown* pObject, const FrameColour& colour)
{
    ComPtr<IVideoColor> pColor;
    if (FAILED(pObject->QueryInterface(IID_IVideoColor, pColor.PutVoid())) || !pColor ||
        FAILED(pColor->SetColorMatrix(colour.m_nMatrix)) || FAILED(pColor->SetColorRange(colour.m_nRange)))
        throw CToolError("media components", "a frame or format description does not take a colour");
}
