// The media components' frame converter with its format description, as the tool uses
// it to change a frame's code or size.
#pragma once

#include "frame/FrameColour.h"
#include "media/ComPtr.h"

#include <orbel/Media.h>

class CFrameConverterHelper {
public:
    // Creates the converter and the description; throws CToolError when it cannot.
    CFrameConverterHelper();

    // A frame of that code and size showing the picture of source: source itself when it
    // already is one. A YUV result has pColour's colour when one is given (resolved: no
    // part unknown; a source whose colour resolves to it is one already), otherwise the
    // source's (the converter's rule). Throws CToolError when the conversion fails.
    ComPtr<IVideoFrame> Convert(IVideoFrame* source, LONG code, int nWidth, int nHeight,
                                const FrameColour* pColour = nullptr);

private:
    ComPtr<IFrameConverter> m_pConverter;
    ComPtr<IVideoFormat> m_pFormat;
};
