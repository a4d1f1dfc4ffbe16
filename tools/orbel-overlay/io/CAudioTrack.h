// The sound of a render as one stream of its output file: the first audio stream of the
// background or of a separate file, over the render's span. The stream's packets are
// copied as they are when the span keeps the whole stream and the container takes its
// codec; otherwise the sound is decoded, cut to the span to the sample and encoded with
// the container's encoder (AAC; Opus for WebM). A sound shorter than the span ends where
// it ends; a longer one is cut to it. The source is opened as a file alone
// (OpenMediaFile), with a demuxer of its own.
#pragma once

#include "AudioChoice.h"
#include "FfmpegHandles.h"
#include "IAudioPackets.h"

#include <memory>
#include <string>

class CAudioTrack {
public:
    // Adds the stream to pMuxer, which has not written its header yet and outlives the
    // track; sOutput names the output in errors of writing. A background without sound,
    // or whose sound ends before the span, adds none. Throws CToolError naming the source when a file holds no sound, or its
    // sound cannot be read, decoded or encoded.
    CAudioTrack(const AudioChoice& choice, const AudioSpan& span, AVFormatContext* pMuxer, std::string sOutput);

    // Whether the output carries sound, and whether it is the source's packets.
    bool HasStream() const noexcept { return m_pPackets != nullptr; }
    bool Copies() const noexcept { return m_bCopies; }
    // Writes, interleaved, the packets due before dSeconds of output time (by decoding
    // time). After the muxer's header; throws CToolError naming the source or the output.
    void WriteUntil(double dSeconds);
    // Writes the rest of the span. Before the muxer's trailer.
    void Finish();

private:
    // Chooses copy or encoding for stream nStream of pInput, whose moment dZero is the
    // output's 0 (bFromFirst: the stream's own beginning is).
    void Choose(AvInput pInput, int nStream, double dZero, bool bFromFirst, double dLength);
    void Encode(AvInput pInput, int nStream, double dZero, bool bFromFirst, double dLength, const char* sEncoder);

    AVFormatContext* m_pMuxer;
    std::string m_sPath;
    std::string m_sOutput;
    AVStream* m_pStream = nullptr; // owned by m_pMuxer
    std::unique_ptr<IAudioPackets> m_pPackets;
    AvPacket m_pPacket;
    int64_t m_nLead = 0;     // added to every time, in the packets' time base
    bool m_bPending = false; // m_pPacket holds the next packet, not yet written
    bool m_bEnded = false;
    bool m_bCopies = false;
};
