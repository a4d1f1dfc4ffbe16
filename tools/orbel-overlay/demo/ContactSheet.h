// A contact sheet: a grid of small copies of frames spread evenly over a render, each
// labelled with its frame number, written as one PNG when the render finishes.
#pragma once

#include "CCanvas.h"
#include "CFrameConverterHelper.h"
#include "IFrameSink.h"

#include <string>
#include <vector>

class CContactSheet final : public IFrameSink {
public:
    // nFrames: frames of the render; nColumns x nRows thumbnails of nThumbWidth x
    // nThumbHeight pixels, resized by the media components' converter.
    CContactSheet(std::string sPath, int64_t nFrames, int nColumns, int nRows, int nThumbWidth, int nThumbHeight);

    void Write(IVideoFrame* pFrame, int64_t nIndex) override;
    void Finish() override;

private:
    std::string m_sPath;
    std::vector<int64_t> m_oPicks; // frame index of each cell
    int m_nColumns;
    int m_nThumbWidth;
    int m_nThumbHeight;
    CCanvas m_oCanvas;
    CFrameConverterHelper m_oConverter;
};
