#include "CTransparentSource.h"

#include "MediaFrames.h"

bool IsNoBackground(std::string_view sValue) noexcept
{
    return sValue == "none";
}

CTransparentSource::CTransparentSource(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

ComPtr<IVideoFrame> CTransparentSource::PictureAt(double)
{
    // A new frame's buffer is zeroed: every pixel transparent black.
    if (!m_pPicture)
        m_pPicture = NewVideoFrame(CSP_BGRA, m_nWidth, m_nHeight);
    return m_pPicture;
}
