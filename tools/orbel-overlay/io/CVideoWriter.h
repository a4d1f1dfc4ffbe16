// A video file: the frames encoded with the type's encoder into its container, with the
// sound asked for (CAudioTrack) interleaved, written under a temporary name and renamed
// when finished. Its pictures are converted to the encoder's YUV layout with one colour,
// which its tags state (colour_range, colorspace, color_primaries, color_trc): 8-bit
// 4:2:0 by the media components, other layouts (more bits, less subsampling, alpha)
// from BGRA by libswscale.
#pragma once

#include "CAudioTrack.h"
#include "CFrameConverterHelper.h"
#include "CEncoderScaler.h"
#include "CTempFile.h"
#include "EncoderChoice.h"
#include "FfmpegHandles.h"
#include "IFrameSink.h"
#include "OutputTarget.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AVPixFmtDescriptor;

// What a video file carries besides its pictures.
struct VideoWriterOptions {
    // What it leaves unknown follows the rule by the output's height (BT.601 below 720
    // lines, BT.709 from 720, limited range).
    FrameColour m_oColour;
    AudioChoice m_oAudio; // the sound over m_oSpan; none by default
    AudioSpan m_oSpan;
    std::vector<std::pair<std::string, std::string>> m_oTags; // the container's global tags
    std::optional<EncoderChoice> m_oEncoder; // checked by ChooseEncoder; DefaultEncoder of the type if none
};

class CVideoWriter final : public IFrameSink {
public:
    // nRateNum / nRateDen frames per second; nThreads 0 lets the encoder choose. Throws
    // CToolError naming the file when it cannot be made, or naming the sound's source when
    // that cannot be carried.
    CVideoWriter(const std::string& sPath, const OutputType& type, int nWidth, int nHeight, int nRateNum,
                 int nRateDen, int nThreads, const VideoWriterOptions& options = {});

    // The colour written, resolved.
    const FrameColour& Colour() const noexcept { return m_oColour; }

    void Write(IVideoFrame* pFrame, int64_t nIndex) override;
    void Finish() override;

private:
    void OpenEncoder(int nRateNum, int nRateDen, int nThreads);
    void CheckSize(const AVPixFmtDescriptor& layout) const;
    // The picture of frame in the encoder's layout, for frame index nIndex.
    AVFrame& Picture(IVideoFrame* pFrame);
    // Sends frame (null flushes) and writes every packet the encoder has ready.
    void Encode(const AVFrame* pFrame);
    [[noreturn]] void Fail(const std::string& sCause) const;

    CTempFile m_oFile; // destroyed last: the muxer lets go of the file first
    int m_nWidth;
    int m_nHeight;
    FrameColour m_oColour;
    EncoderChoice m_oEncoder;
    AvOutput m_pMuxer;
    AvCodec m_pEncoder;
    AVStream* m_pStream = nullptr; // owned by m_pMuxer
    std::unique_ptr<CAudioTrack> m_pAudio; // before m_pMuxer is freed
    AvFrame m_pPicture; // 8-bit 4:2:0 from the components, or BGRA for m_oScaler
    std::optional<CEncoderScaler> m_oScaler; // for other layouts than 8-bit 4:2:0
    AvPacket m_pPacket;
    CFrameConverterHelper m_oConverter;
};
