// A source's audio stream copied as it is, packet by packet: only the times move, so that
// the source's moment dZero becomes the output's 0. The encoder's priming and padding the
// source signals travel with the packets.
#pragma once

#include "FfmpegHandles.h"
#include "IAudioPackets.h"

#include <string>

class CAudioCopy final : public IAudioPackets {
public:
    // Fills pOut's parameters from stream nStream of pInput, whose file sPath names in
    // errors.
    CAudioCopy(AvInput pInput, int nStream, double dZero, AVStream* pOut, std::string sPath);

    bool Next(AVPacket& packet) override;
    AVRational TimeBase() const noexcept override { return m_nTimeBase; }

private:
    AvInput m_pInput;
    int m_nStream;
    int64_t m_nShift; // subtracted from each time, in m_nTimeBase
    AVRational m_nTimeBase;
    std::string m_sPath;
};
