#include "CFrameConverterHelper.h"

#include "ToolError.h"

CFrameConverterHelper::CFrameConverterHelper()
{
    if (FAILED(CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                m_pConverter.PutVoid())) ||
        FAILED(CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, m_pFormat.PutVoid())))
        throw CToolError("media components", "cannot create the frame converter");
}

ComPtr<IVideoFrame> CFrameConverterHelper::Convert(IVideoFrame* source, LONG code, int nWidth, int nHeight)
{
    LONG sourceCode = 0, width = 0, height = 0;
    source->GetColorSpace(&sourceCode);
    source->GetWidth(&width);
    source->GetHeight(&height);
    if (sourceCode == code && width == nWidth && height == nHeight)
        return ComPtr<IVideoFrame>::Retain(source);
    m_pFormat->SetDefaults();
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
