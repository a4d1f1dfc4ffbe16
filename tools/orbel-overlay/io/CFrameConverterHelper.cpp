/*
 * Keeps one converter and one format description for its lifetime, and for each request either
 * hands back the source or fills the description anew and converts.
 */
#include "CFrameConverterHelper.h"

#include "ObjectColour.h"
#include "ToolError.h"

CFrameConverterHelper::CFrameConverterHelper()
{
    if (FAILED(CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                m_pConverter.PutVoid())) ||
        FAILED(CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, m_pFormat.PutVoid())))
        throw CToolError("media components", "cannot create the frame converter");
}

ComPtr<IVideoFrame> CFrameConverterHelper::Convert(IVideoFrame* source, LONG code, int nWidth, int nHeight,
                                                   const FrameColour* pColour)
{
    LONG sourceCode = 0, width = 0, height = 0;
    source->GetColorSpace(&sourceCode);
    source->GetWidth(&width);
    source->GetHeight(&height);
    // Colour counts only for codes other than BGR and BGRA; for those two a given pColour is
    // neither compared nor set.
    const bool yuv = (code & CSP_LAYOUT_MASK) != CSP_BGRA && (code & CSP_LAYOUT_MASK) != CSP_BGR;
    // The source's colour is resolved before comparing, because *pColour has no unknown part and
    // an unresolved one could differ from it merely by being incomplete.
    const bool colourHeld = !pColour || !yuv || ResolvedColour(ReadColour(source), height) == *pColour;
    if (sourceCode == code && width == nWidth && height == nHeight && colourHeld)
        return ComPtr<IVideoFrame>::Retain(source);
    // The description is kept between calls, so it starts from the defaults: a colour set for one
    // frame must not linger in a call that gives none.
    m_pFormat->SetDefaults();
    if (pColour && yuv)
        SetColour(m_pFormat.Get(), *pColour);
    m_pFormat->SetWidth(nWidth);
    m_pFormat->SetHeight(nHeight);
    m_pFormat->SetColorSpace(code);
    m_pFormat->SetAspectRatioX(nWidth);
    m_pFormat->SetAspectRatioY(nHeight);
    ComPtr<IUnknown> result;
    if (FAILED(m_pConverter->SetFormat(m_pFormat.Get())) || FAILED(m_pConverter->Convert(source, result.Put())))
        throw CToolError("media components", "the frame converter cannot make a " + std::to_string(nWidth) + "x" +
                                                 std::to_string(nHeight) + " frame");
    ComPtr<IVideoFrame> frame = result.Query<IVideoFrame>();
    if (!frame)
        throw CToolError("media components", "the frame converter handed back no frame");
    return frame;
}
