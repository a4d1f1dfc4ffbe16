// A span of a source's sound encoded for an output: its samples cut to the span and
// converted (CAudioSamples) are handed to the encoder frame by frame. The encoder's
// priming goes out as it makes it: packets before the output's 0 and the stream's
// initial padding, which the muxer turns into its container's signal (an edit list, a
// codec delay) so that players line the sound up with the pictures.
#pragma once

#include "CAudioSamples.h"
#include "IAudioPackets.h"

#include <memory>

class CAudioEncode final : public IAudioPackets {
public:
    // Opens the encoder named sEncoder for stream nStream of pInput, whose file sPath
    // names in errors, and fills pOut's parameters; bGlobalHeader when the container keeps
    // the codec's header apart. Throws CToolError when the encoder is missing or refuses.
    CAudioEncode(AvInput pInput, int nStream, const AudioCut& cut, const char* sEncoder, bool bGlobalHeader,
                 AVStream* pOut, const std::string& sPath);

    bool Next(AVPacket& packet) override;
    AVRational TimeBase() const noexcept override { return m_pEncoder->time_base; }

private:
    void OpenEncoder(const AVCodecParameters& source, const char* sEncoder, bool bGlobalHeader);
    // One frame of samples to the encoder, or the end of them.
    void Feed();
    [[noreturn]] void Fail(const std::string& sCause) const;

    std::string m_sPath;
    AvCodec m_pEncoder;
    AudioFifo m_pFifo;
    std::unique_ptr<CAudioSamples> m_pSamples; // made after the encoder, in its format
    int m_nFrameSize = 0;
    bool m_bSamplesDone = false;
    bool m_bFlushed = false;
    int64_t m_nSent = 0; // samples handed to the encoder, the next frame's time
};
