// What an output name asks for, chosen from its extension (case-insensitive): a video
// in a container, one still image, or a numbered image sequence ("frame-%04d.png").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/pixfmt.h>
}

enum class OutputKind : int32_t { Video, Image, ImageSequence };

struct OutputType {
    std::string_view m_sExtension; // with its dot
    bool m_bVideo;                 // a container of a video stream, else one image per file
    const char* m_sMuxer;          // FFmpeg's muxer, for videos
    const char* m_sEncoder;        // FFmpeg's encoder
    AVPixelFormat m_nPixelFormat;  // what the encoder is given
    const char* m_sDescription;
    const char* m_sAudioEncoder = nullptr; // FFmpeg's encoder of the sound, for videos
};

struct OutputTarget {
    const OutputType* m_pType = nullptr;
    OutputKind m_nKind = OutputKind::Video;
};

// The type of name; m_pType is null for an extension the tool does not write. Throws
// CToolError naming the output for a malformed sequence pattern.
OutputTarget OutputTargetOf(const std::string& sName);

// The image type that keeps an alpha channel in place of type (PNG as RGBA); null for a
// type that cannot (JPEG) or a video type.
const OutputType* AlphaImageType(const OutputType& type) noexcept;

// The sound encoder of the video type whose muxer is named sMuxer; null when there is none.
const char* AudioEncoderOf(std::string_view sMuxer) noexcept;

// Every type, for the usage text and the tests.
std::string_view OutputTypesText();

// True when the name holds a '%': it is then a sequence pattern.
bool IsSequencePattern(std::string_view sName) noexcept;

// The name of image nIndex of a sequence pattern: exactly one "%d" or "%0Nd" (N from 1
// to 9), "%%" for a percent sign. The pattern is never handed to printf. Throws
// CToolError naming the pattern otherwise.
std::string SequenceFileName(const std::string& sPattern, int64_t nIndex);
