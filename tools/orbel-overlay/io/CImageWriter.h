// Still images: one file, or one file per frame of a numbered sequence. Every file is
// written under a temporary name; all are renamed when the render finishes, and none is
// left when it does not.
#pragma once

#include "CFrameConverterHelper.h"
#include "CTempFile.h"
#include "FfmpegHandles.h"
#include "IFrameSink.h"
#include "MediaFrames.h"
#include "OutputTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Encodes one picture as the type's image format.
class CImageEncoder {
public:
    explicit CImageEncoder(const OutputType& type);

    // The encoded file's bytes of frame (any code), at its own size.
    std::vector<uint8_t> Encode(IVideoFrame* pFrame);
    // The same for an RGB24 picture of w x h with rows of w x 3 bytes.
    std::vector<uint8_t> EncodeRgb(const uint8_t* pRgb, int nWidth, int nHeight);

private:
    std::vector<uint8_t> EncodePicture(const AVFrame& picture);

    const OutputType& m_oType;
    std::optional<CFrameConverterHelper> m_oConverter; // made when a frame is first encoded
    CScaler m_oScaler;
};

class CImageWriter final : public IFrameSink {
public:
    // sPath is one file's name (OutputKind::Image) or a sequence pattern, whose files are
    // numbered from 1 + nFirstNumber (frame index 0 is file 1 + nFirstNumber): a segment
    // of a sequence writes its own files.
    CImageWriter(std::string sPath, const OutputType& type, OutputKind nKind, int64_t nFirstNumber = 0);

    void Write(IVideoFrame* pFrame, int64_t nIndex) override;
    void Finish() override;

private:
    std::string m_sPath;
    OutputKind m_nKind;
    int64_t m_nFirstNumber;
    CImageEncoder m_oEncoder;
    CTempFile::Sweep m_nSweep = CTempFile::Sweep::ThisName;
    std::vector<CTempFile> m_oFiles;
};

// Writes an RGB24 picture as a PNG file, through a temporary name.
void WritePng(const std::string& sPath, const uint8_t* pRgb, int nWidth, int nHeight);
