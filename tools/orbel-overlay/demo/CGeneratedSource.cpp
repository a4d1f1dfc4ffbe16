/*
 * Calls the painter for each picture of a moving source, but keeps a still's first picture and
 * returns it again.
 */
#include "CGeneratedSource.h"

CGeneratedSource::CGeneratedSource(int nWidth, int nHeight, bool bStill, Painter painter)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_bStill(bStill), m_oPainter(std::move(painter))
{
}

ComPtr<IVideoFrame> CGeneratedSource::PictureAt(double t)
{
    if (!m_bStill)
        return m_oPainter(t);
    if (!m_pStill)
        m_pStill = m_oPainter(0.0);
    return m_pStill;
}
