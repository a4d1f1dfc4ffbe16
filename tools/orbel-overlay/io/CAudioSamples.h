// The samples of a span of one audio stream, decoded and converted to the format, rate
// and channel layout an encoder takes, in the order they play. The span is cut to the
// sample: it begins at a given moment of the source (or at its first sample) and lasts
// a given time; where the source begins later than the span, silence fills the gap; where
// it ends sooner, the samples end with it.
#pragma once

#include "FfmpegHandles.h"
#include "StreamDecode.h"

#include <string>

struct AudioCut {
    bool m_bFromFirst = false; // the span begins at the first sample decoded
    double m_dFrom = 0.0;      // else at this moment of the source, in seconds
    double m_dLength = 0.0;    // seconds
};

class CAudioSamples {
public:
    // Decodes stream nStream of pInput, whose file sPath names in errors, into samples
    // like target's (sample_fmt, sample_rate, ch_layout). Throws CToolError when it has
    // no decoder or the decoder cannot start.
    CAudioSamples(AvInput pInput, int nStream, const AudioCut& cut, const AVCodecContext& target, std::string sPath);

    // Adds the next samples of the span to pFifo (in target's format); false once the
    // span is complete, the last samples added.
    bool ReadInto(AVAudioFifo* pFifo);

private:
    // Decodes the next frame into m_pFrame; false at the end of the stream.
    bool DecodeNext();
    // The span in the source's samples, set from the first frame decoded.
    void Begin(const AVFrame& frame);
    // The part of m_pFrame in the span, converted, into pFifo.
    void Convert(AVAudioFifo* pFifo);
    // The converter's last samples into pFifo.
    void Flush(AVAudioFifo* pFifo);
    // Up to nSamples converted samples from m_pConverted into pFifo, within the span.
    void Keep(AVAudioFifo* pFifo, int nSamples);
    void AddSilence(AVAudioFifo* pFifo);
    // m_pConverted with room for at least nSamples samples.
    void ReserveConverted(int nSamples);
    [[noreturn]] void Fail(const std::string& sCause) const;

    AvInput m_pInput;
    int m_nStream;
    AudioCut m_oCut;
    std::string m_sPath;
    AvCodec m_pDecoder;
    AvPacket m_pPacket;
    AvFrame m_pFrame;     // the frame decoded last
    AvFrame m_pConverted; // the converter's output, in the target's format
    SwrHandle m_pResampler;
    AVSampleFormat m_nFormat;  // the target's
    int m_nRate;               // the target's
    CChannelLayout m_oLayout;  // the target's
    // The source's format as the first frame gave it; a change later is refused.
    int m_nSourceFormat = -1;
    int m_nSourceRate = 0;
    int m_nSourceChannels = 0;
    StreamDecodeState m_oDecode;
    bool m_bBegun = false;
    bool m_bCutDone = false; // the source's samples of the span are all in the converter
    bool m_bDone = false;
    int64_t m_nNext = 0;       // source sample index of m_pFrame's first sample
    int64_t m_nFrom = 0;       // the span in source samples: [m_nFrom, m_nTo)
    int64_t m_nTo = 0;
    int64_t m_nLeft = 0;       // target samples still to add
    int64_t m_nSilence = 0;    // target samples of silence to add before the source's
};
