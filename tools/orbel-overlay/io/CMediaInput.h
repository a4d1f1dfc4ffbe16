// One input file decoded with the FFmpeg libraries: any video or still picture they
// read. The file is opened exactly as named, through the file protocol alone: a name is
// never taken as a URL, a protocol, a pattern of several files or a shell word.
#pragma once

#include "AvColour.h"
#include "FfmpegHandles.h"
#include "IPictureSource.h"
#include "MediaFrames.h"
#include "StreamDecode.h"

#include <string>

class CMediaInput final : public IPictureSource {
public:
    // Opens the file, finds its first video stream, skips to nStart seconds and decodes
    // the first picture there. nThreads 0 lets the decoder choose. Throws CToolError
    // naming the file when it cannot be read or holds no picture.
    CMediaInput(const std::string& sPath, double dStart, int nThreads);

    ComPtr<IVideoFrame> PictureAt(double t) override;
    int Width() const noexcept override { return m_nWidth; }
    int Height() const noexcept override { return m_nHeight; }
    std::optional<double> Duration() const noexcept override;
    std::optional<std::pair<int, int>> FrameRate() const noexcept override;
    // The colour the first picture's tags give: what the render honours and reports.
    const PictureColour& Colour() const noexcept { return m_oColour; }
    const std::string& Path() const noexcept { return m_sPath; }

private:
    void Open(double dStart, int nThreads);
    // Decodes the next picture into m_pNext; false at the end of the stream.
    bool DecodeNext();
    double SecondsOf(const AVFrame& frame) const noexcept;
    [[noreturn]] void Fail(const std::string& sCause) const;

    std::string m_sPath;
    AvInput m_pInput;
    AvCodec m_pDecoder;
    AvPacket m_pPacket;
    int m_nStream = -1;
    StreamDecodeState m_oDecode;
    AvFrame m_pCurrent; // the picture shown now
    AvFrame m_pNext;    // the one after it, when there is one
    bool m_bHasNext = false;
    bool m_bStill = false;
    double m_dBase = 0.0; // stream seconds of the first picture shown
    double m_dStart = 0.0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    PictureColour m_oColour;
    int64_t m_nDecoded = 0;
    CScaler m_oScaler;
    ComPtr<IVideoFrame> m_pCurrentFrame; // m_pCurrent as a media frame, made when first asked
};
