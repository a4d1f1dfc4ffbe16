/*
 * Chooses a frame for each cell up front, pastes a reduced copy as those frames pass through
 * Write, and writes the PNG in Finish. Until then the sheet exists only in memory.
 */
#include "ContactSheet.h"

#include "CImageWriter.h"

#include <algorithm>

namespace {

constexpr int kGap = 8;
constexpr int kLabel = 14;

} // namespace

CContactSheet::CContactSheet(std::string sPath, int64_t nFrames, int nColumns, int nRows, int nThumbWidth,
                             int nThumbHeight)
    : m_sPath(std::move(sPath)), m_nColumns(nColumns), m_nThumbWidth(nThumbWidth), m_nThumbHeight(nThumbHeight),
      m_oCanvas(kGap + nColumns * (nThumbWidth + kGap), kGap + nRows * (nThumbHeight + kLabel + kGap),
                Rgb{30, 30, 30})
{
    const int cells = nColumns * nRows;
    // Adding half the divisor rounds to the nearest frame: 100 frames in 4 cells give 0, 33, 66
    // and 99, so both ends are shown. A single cell takes frame 0, which avoids dividing by zero.
    for (int k = 0; k < cells; ++k)
        m_oPicks.push_back(cells > 1 ? (k * (nFrames - 1) + (cells - 1) / 2) / (cells - 1) : 0);
}

void CContactSheet::Write(IVideoFrame* pFrame, int64_t nIndex)
{
    for (size_t cell = 0; cell < m_oPicks.size(); ++cell) {
        if (m_oPicks[cell] != nIndex)
            continue;
        ComPtr<IVideoFrame> thumb = m_oConverter.Convert(pFrame, CSP_BGRA, m_nThumbWidth, m_nThumbHeight);
        BYTE* pixels = nullptr;
        LONG code = 0;
        thumb->GetPlane(0, &pixels);
        thumb->GetColorSpace(&code);
        // Cells fill row by row: with 4 columns, cell 5 is in column 1 of row 1.
        const int x = kGap + static_cast<int>(cell % static_cast<size_t>(m_nColumns)) * (m_nThumbWidth + kGap);
        const int y = kGap + static_cast<int>(cell / static_cast<size_t>(m_nColumns)) * (m_nThumbHeight + kLabel + kGap);
        if (pixels && code == CSP_BGRA)
            m_oCanvas.Blit(x, y + kLabel, pixels, m_nThumbWidth, m_nThumbHeight);
        m_oCanvas.Text(x, y + 2, "FRAME " + std::to_string(nIndex), Rgb{230, 230, 230});
        break;
    }
}

void CContactSheet::Finish()
{
    WritePng(m_sPath, m_oCanvas.Pixels(), m_oCanvas.Width(), m_oCanvas.Height());
}
