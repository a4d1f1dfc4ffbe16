// The media components' frame converter with its format description, as the tool uses
// it to change a frame's code or size.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

class CFrameConverterHelper {
public:
    // Creates the converter and the description; throws CToolError when it cannot.
    CFrameConverterHelper();

    // A frame of that code and size showing the picture of source: source itself when it
    // already is one. Throws CToolError when the conversion fails.
    ComPtr<IVideoFrame> Convert(IVideoFrame* source, LONG code, int nWidth, int nHeight);

private:
    ComPtr<IFrameConverter> m_pConverter;
    ComPtr<IVideoFormat> m_pFormat;
};
