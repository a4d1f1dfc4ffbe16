/*
 * Holds one constant table of codecs and answers lookups by scanning it, by the user's name or by
 * FFmpeg's encoder name. The pointers and spans handed out refer to static data and stay valid for
 * the whole run. A table entry does not mean that the linked FFmpeg has the encoder;
 * RequireEncoder settles that at run time.
 */
#include "CodecTable.h"

#include "ToolError.h"

#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr OptionRange kX26xCrf{0.0, 51.0, false, "an H.264 or H.265 crf", "(0: lossless; higher: smaller, worse)",
                               "the scale of x264 and x265"};
constexpr OptionRange kVp9Crf{0.0, 63.0, true, "a VP9 crf", "(0: best; higher: smaller, worse)",
                              "the scale of libvpx"};

// A null quality scale goes with a default crf of 0.0 that means nothing, so test the pointer
// before using the number. CodecNamesText spells out the same names in the same order and has to
// change together with the rows.
constexpr CodecDefinition kCodecs[] = {
    {"h264", "libx264", "H.264", AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE, &kX26xCrf, 18.0, PresetKind::X26x, false},
    {"h265", "libx265", "H.265", AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE, &kX26xCrf, 23.0, PresetKind::X26x, false},
    {"vp9", "libvpx-vp9", "VP9", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVA420P, &kVp9Crf, 30.0, PresetKind::Vp9Mapped,
     false},
    {"prores", "prores_ks", "ProRes", AV_PIX_FMT_YUV422P10, AV_PIX_FMT_YUVA444P10, nullptr, 0.0, PresetKind::None,
     true},
    {"ffv1", "ffv1", "FFV1", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVA444P, nullptr, 0.0, PresetKind::None, true},
};

constexpr std::array<std::string_view, 10> kPresets = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                                       "medium",    "slow",      "slower",   "veryslow", "placebo"};

} // namespace

std::span<const CodecDefinition> Codecs() noexcept
{
    return kCodecs;
}

const CodecDefinition* CodecNamed(std::string_view sName) noexcept
{
    // The match is exact and case-sensitive: "h264" is found, "H264" gives null.
    for (const CodecDefinition& codec : kCodecs)
        if (codec.m_sName == sName)
            return &codec;
    return nullptr;
}

const CodecDefinition* CodecOfEncoder(std::string_view sEncoder) noexcept
{
    for (const CodecDefinition& codec : kCodecs)
        if (sEncoder == codec.m_sEncoder)
            return &codec;
    return nullptr;
}

std::string_view CodecNamesText() noexcept
{
    return "h264|h265|vp9|prores|ffv1";
}

std::span<const std::string_view> X26xPresets() noexcept
{
    return kPresets;
}

const AVCodec& RequireEncoder(const CodecDefinition& codec)
{
    // Looked up by encoder name, not codec id, because FFmpeg can have several encoders for one
    // codec and the table's settings belong to this one.
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.m_sEncoder);
    if (!encoder)
        throw CToolError("--codec", std::string(codec.m_sName) + ": this FFmpeg has no " + codec.m_sEncoder +
                                        " encoder (ffmpeg -encoders lists those it has)",
                         2);
    return *encoder;
}
