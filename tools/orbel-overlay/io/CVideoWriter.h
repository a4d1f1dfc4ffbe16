// A video file: the frames encoded with the type's encoder into its container, with the
// sound asked for (CAudioTrack) interleaved, written under a temporary name and renamed
// when finished.
#pragma once

#include "CAudioTrack.h"
#include "CFrameConverterHelper.h"
#include "CTempFile.h"
#include "FfmpegHandles.h"
#include "IFrameSink.h"
#include "OutputTarget.h"

class CVideoWriter final : public IFrameSink {
public:
    // nRateNum / nRateDen frames per second; nThreads 0 lets the encoder choose; audio
    // over span the sound, none by default. Throws CToolError naming the file when it
    // cannot be made, or naming the sound's source when that cannot be carried.
    CVideoWriter(const std::string& sPath, const OutputType& type, int nWidth, int nHeight, int nRateNum,
                 int nRateDen, int nThreads, const AudioChoice& audio = {}, const AudioSpan& span = {});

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
    std::unique_ptr<CAudioTrack> m_pAudio; // before m_pMuxer is freed
    AvFrame m_pPicture;
    AvPacket m_pPacket;
    CFrameConverterHelper m_oConverter;
};
