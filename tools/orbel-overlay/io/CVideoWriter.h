// A video file: the frames encoded with the type's encoder into its container, written
// under a temporary name and renamed when finished.
#pragma once

#include "CFrameConverterHelper.h"
#include "CTempFile.h"
#include "FfmpegHandles.h"
#include "IFrameSink.h"
#include "OutputTarget.h"

#include <span>
#include <string>
#include <utility>

class CVideoWriter final : public IFrameSink {
public:
    // nRateNum / nRateDen frames per second; nThreads 0 lets the encoder choose; tags go
    // into the container's global tags. Throws CToolError naming the file when it cannot
    // be made.
    CVideoWriter(const std::string& sPath, const OutputType& type, int nWidth, int nHeight, int nRateNum,
                 int nRateDen, int nThreads, std::span<const std::pair<std::string, std::string>> tags = {});

    void Write(IVideoFrame* pFrame, int64_t nIndex) override;
    void Finish() override;

private:
    void OpenEncoder(const OutputType& type, int nRateNum, int nRateDen, int nThreads);
    // Sends frame (null flushes) and writes every packet the encoder has ready.
    void Encode(const AVFrame* pFrame);
    [[noreturn]] void Fail(const std::string& sCause) const;

    CTempFile m_oFile; // destroyed last: the muxer lets go of the file first
    int m_nWidth;
    int m_nHeight;
    AvOutput m_pMuxer;
    AvCodec m_pEncoder;
    AVStream* m_pStream = nullptr; // owned by m_pMuxer
    AvFrame m_pPicture;
    AvPacket m_pPacket;
    CFrameConverterHelper m_oConverter;
};
