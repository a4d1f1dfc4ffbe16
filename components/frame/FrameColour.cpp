/*
 * Reads a colour from any object and fills in the parts left unknown. Matrix and range are settled
 * separately throughout, so one may be known while the other is not. ReadColour keeps only values
 * that pass the two code checks, which lets the other functions compare against unknown alone.
 */
#include "FrameColour.h"

#include <media/ComPtr.h>

bool IsColorMatrix(LONG matrix) noexcept
{
    return matrix == COLOR_MATRIX_UNKNOWN || matrix == COLOR_MATRIX_BT601 || matrix == COLOR_MATRIX_BT709;
}

bool IsColorRange(LONG range) noexcept
{
    return range == COLOR_RANGE_UNKNOWN || range == COLOR_RANGE_LIMITED || range == COLOR_RANGE_FULL;
}

FrameColour ReadColour(IUnknown* pObject) noexcept
{
    FrameColour colour;
    ComPtr<IVideoColor> pColor;
    // The last test covers an object that reports success but hands out no interface.
    if (!pObject || FAILED(pObject->QueryInterface(IID_IVideoColor, pColor.PutVoid())) || !pColor)
        return colour;
    LONG matrix = COLOR_MATRIX_UNKNOWN, range = COLOR_RANGE_UNKNOWN;
    if (SUCCEEDED(pColor->GetColorMatrix(&matrix)) && IsColorMatrix(matrix))
        colour.m_nMatrix = matrix;
    if (SUCCEEDED(pColor->GetColorRange(&range)) && IsColorRange(range))
        colour.m_nRange = range;
    return colour;
}

FrameColour ConvertedColour(const FrameColour& target, const FrameColour& source) noexcept
{
    return {target.m_nMatrix != COLOR_MATRIX_UNKNOWN ? target.m_nMatrix : source.m_nMatrix,
            target.m_nRange != COLOR_RANGE_UNKNOWN ? target.m_nRange : source.m_nRange};
}

FrameColour ResolvedColour(const FrameColour& colour, LONG height) noexcept
{
    // The height decides only an unknown matrix: 719 lines give BT.601, 720 give BT.709.
    const LONG byHeight = height >= 720 ? COLOR_MATRIX_BT709 : COLOR_MATRIX_BT601;
    return {colour.m_nMatrix != COLOR_MATRIX_UNKNOWN ? colour.m_nMatrix : byHeight,
            colour.m_nRange != COLOR_RANGE_UNKNOWN ? colour.m_nRange : COLOR_RANGE_LIMITED};
}
