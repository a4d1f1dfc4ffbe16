// The video codecs the tool encodes, by the names users give them (--codec), with what
// each accepts: its quality scale (--crf), its speed presets (--preset), its pixel
// layouts (--pix-fmt) and whether it carries an alpha channel.
#pragma once

#include "CommandLine.h"

#include <span>
#include <string_view>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodec;

// How a codec reads the x264 preset names: its own names, mapped, or none at all.
enum class PresetKind : int { None, X26x, Vp9Mapped };

struct CodecDefinition {
    std::string_view m_sName;        // "h264", as --codec takes it
    const char* m_sEncoder;          // FFmpeg's encoder ("libx264")
    const char* m_sDescription;      // "H.264", for messages
    AVPixelFormat m_nPixelFormat;    // the default layout
    AVPixelFormat m_nAlphaFormat;    // the default layout with alpha; AV_PIX_FMT_NONE: no alpha
    const OptionRange* m_pCrf;       // the quality scale, null for none
    double m_dDefaultCrf;
    PresetKind m_nPresets;
    bool m_bIntraOnly;               // every picture stands alone
};

// Every codec, in the order the help lists them.
std::span<const CodecDefinition> Codecs() noexcept;
// The codec named by --codec, or null.
const CodecDefinition* CodecNamed(std::string_view sName) noexcept;
// The codec whose FFmpeg encoder is sEncoder, or null.
const CodecDefinition* CodecOfEncoder(std::string_view sEncoder) noexcept;
// "h264|h265|vp9|prores|ffv1".
std::string_view CodecNamesText() noexcept;

// The x264 preset names, fastest first.
std::span<const std::string_view> X26xPresets() noexcept;
// The default preset of a codec with presets ("fast").
inline constexpr std::string_view kDefaultPreset = "fast";

// This FFmpeg's encoder of the codec. Throws CToolError (exit 2) naming the codec and the
// missing encoder when this build of FFmpeg lacks it.
const AVCodec& RequireEncoder(const CodecDefinition& codec);
