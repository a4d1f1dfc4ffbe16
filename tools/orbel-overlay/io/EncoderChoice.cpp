/*
 * Turns the codec, crf, preset and pixel layout requests into a checked EncoderChoice, and later
 * renders that choice as FFmpeg options or as one line of text. ChooseEncoder runs the steps in a
 * fixed order: pick the codec, find its encoder, ask the container, settle the layout, then the
 * crf and preset. Requests refused here leave through Refuse, which names the option concerned.
 * AddEncoderOptions and EncoderSettingsText read the choice without checking it again, so it has
 * to come from ChooseEncoder.
 */
#include "EncoderChoice.h"

#include "ToolError.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

namespace {

// The 2 marks a request the user can change; the other throws here, for gaps in the codec table or
// in FFmpeg, pass no code. Being noreturn lets callers use the checked value right after the test.
[[noreturn]] void Refuse(const char* sOption, const std::string& sCause)
{
    throw CToolError(sOption, sCause, 2);
}

std::string Name(const CodecDefinition& codec)
{
    return codec.m_sDescription;
}

// The codec a type writes when --codec is not given: its own, or with alpha the one of
// its container that keeps an alpha channel.
const CodecDefinition& DefaultCodec(const OutputType& type, bool bAlpha)
{
    // The muxer name is a C string: as a string_view, == compares its text and not its address.
    const std::string_view muxer = type.m_sMuxer;
    if (bAlpha) {
        const char* name = muxer == "mov" ? "prores" : muxer == "webm" ? "vp9" : muxer == "matroska" ? "ffv1" : nullptr;
        if (!name)
            Refuse("--background", std::string("none keeps an alpha channel, which ") + type.m_sDescription +
                                       " cannot; write .mov (ProRes 4444), .webm (VP9), .mkv (FFV1) or NAME%04d.png");
        return *CodecNamed(name);
    }
    const CodecDefinition* codec = CodecOfEncoder(type.m_sEncoder);
    if (!codec)
        throw CToolError(type.m_sEncoder, "is not an encoder of the codec table");
    return *codec;
}

// An explicit codec wins even when alpha is asked for; whether it can keep alpha is decided later,
// in PixelFormatOf.
const CodecDefinition& CodecOf(const OutputType& type, const EncoderRequest& request)
{
    if (!request.m_sCodec)
        return DefaultCodec(type, request.m_bAlpha);
    const CodecDefinition* codec = CodecNamed(*request.m_sCodec);
    if (!codec)
        Refuse("--codec", "'" + *request.m_sCodec + "' is not a codec of the tool: " + std::string(CodecNamesText()));
    return *codec;
}

void CheckContainer(const OutputType& type, const CodecDefinition& codec, const AVCodec& encoder)
{
    const AVOutputFormat* format = av_guess_format(type.m_sMuxer, nullptr, nullptr);
    if (!format)
        throw CToolError(type.m_sMuxer, "this FFmpeg has no such muxer");
    // The query gives 1 for yes, 0 for no and a negative value when the muxer cannot tell.
    // Comparing with 1 treats "cannot tell" as a refusal, before any file exists.
    if (avformat_query_codec(format, encoder.id, FF_COMPLIANCE_NORMAL) != 1)
        Refuse("--codec", std::string(codec.m_sName) + ": " + type.m_sDescription + " (" +
                              std::string(type.m_sExtension) + ") cannot carry " + Name(codec) + " video");
}

// A planar YUV layout (with alpha or not) whose colour the output's tags state; not the "J" ones, which
// imply full range.
bool IsTaggableYuv(AVPixelFormat format) noexcept
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // Fewer than three components drops gray, with or without alpha; the RGB flag drops planar
    // gbrp, which would pass the planar test; the planar test drops packed layouts such as
    // yuyv422.
    if (!descriptor || descriptor->nb_components < 3 || (descriptor->flags & AV_PIX_FMT_FLAG_RGB) ||
        (descriptor->flags & AV_PIX_FMT_FLAG_PAL) || !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR))
        return false;
    // Three planes of their own: not the semi-planar NV layouts.
    if (descriptor->comp[1].plane == descriptor->comp[2].plane)
        return false;
    return std::string_view(descriptor->name).substr(0, 4) != "yuvj";
}

// An encoder without a layout list counts as offering nothing, so any explicit --pix-fmt is
// refused for it. The walk relies on the list ending in AV_PIX_FMT_NONE.
bool Offers(const AVCodec& encoder, AVPixelFormat format) noexcept
{
    if (!encoder.pix_fmts)
        return false;
    for (const AVPixelFormat* it = encoder.pix_fmts; *it != AV_PIX_FMT_NONE; ++it)
        if (*it == format)
            return true;
    return false;
}

// Applies the same filter as PixelFormatOf, so that the error does not suggest a layout which
// would be refused in turn.
std::string OfferedText(const AVCodec& encoder, bool bAlpha)
{
    std::string text;
    for (const AVPixelFormat* it = encoder.pix_fmts; it && *it != AV_PIX_FMT_NONE; ++it)
        if (IsTaggableYuv(*it) && (!bAlpha || HasAlpha(*it)))
            text += (text.empty() ? "" : " ") + std::string(av_get_pix_fmt_name(*it));
    return text.empty() ? "none" : text;
}

// Without --pix-fmt the codec table's layout is returned without asking Offers, so a table entry
// must name a layout its encoder takes. A named layout must pass the YUV test, the encoder's list
// and, if asked for, the alpha test.
AVPixelFormat PixelFormatOf(const CodecDefinition& codec, const AVCodec& encoder, const EncoderRequest& request)
{
    if (!request.m_sPixelFormat) {
        if (!request.m_bAlpha)
            return codec.m_nPixelFormat;
        if (codec.m_nAlphaFormat == AV_PIX_FMT_NONE)
            Refuse("--codec", std::string(codec.m_sName) + ": " + Name(codec) +
                                  " has no alpha channel, which --background none keeps; use prores, vp9 or ffv1");
        return codec.m_nAlphaFormat;
    }
    const std::string& name = *request.m_sPixelFormat;
    const AVPixelFormat format = av_get_pix_fmt(name.c_str());
    if (format == AV_PIX_FMT_NONE || !IsTaggableYuv(format) || !Offers(encoder, format))
        Refuse("--pix-fmt", "'" + name + "' is not a layout " + Name(codec) + " takes here: " +
                                OfferedText(encoder, request.m_bAlpha));
    // Reached by a layout that is valid except for alpha: yuv420p passes the test above when the
    // encoder offers it, and is refused here when the background is none.
    if (request.m_bAlpha && !HasAlpha(format))
        Refuse("--pix-fmt", "'" + name + "' has no alpha plane, which --background none keeps: " +
                                OfferedText(encoder, true));
    return format;
}

// For a codec without a crf scale the table's default is still returned, but the functions that
// read the choice look at m_pCrf first and leave it out.
double CrfOf(const CodecDefinition& codec, const EncoderRequest& request)
{
    if (!request.m_sCrf)
        return codec.m_dDefaultCrf;
    if (!codec.m_pCrf)
        Refuse("--crf", Name(codec) + " has no crf" +
                            (codec.m_nPixelFormat == AV_PIX_FMT_YUV422P10
                                 ? std::string(": its quality is its profile, 422 HQ for 4:2:2 and 4444 for 4:4:4")
                                 : std::string(": it is lossless")));
    return ParseInRange("--crf", *codec.m_pCrf, *request.m_sCrf);
}

std::string PresetNamesText()
{
    std::string text;
    for (const std::string_view name : X26xPresets())
        text += (text.empty() ? "" : " ") + std::string(name);
    return text;
}

// An empty result means the codec has no presets, and EncoderSettingsText relies on that to leave
// the word out. Codecs mapped to libvpx speeds take the same preset names as x264 and x265.
std::string PresetOf(const CodecDefinition& codec, const EncoderRequest& request)
{
    if (codec.m_nPresets == PresetKind::None) {
        if (request.m_sPreset)
            Refuse("--preset", Name(codec) + " has no presets");
        return {};
    }
    if (!request.m_sPreset)
        return std::string(kDefaultPreset);
    const auto presets = X26xPresets();
    if (std::find(presets.begin(), presets.end(), *request.m_sPreset) == presets.end())
        Refuse("--preset", "'" + *request.m_sPreset + "' is not a preset: " + PresetNamesText());
    return *request.m_sPreset;
}

// libvpx's deadline and cpu-used for an x264 preset name: realtime for the three
// fastest, best for placebo, good otherwise, with cpu-used falling as the name slows.
std::pair<const char*, int> Vp9Speed(std::string_view sPreset)
{
    // Indexed by position in X26xPresets(), so that list must run from fastest to slowest and hold
    // no more than these ten entries.
    static constexpr std::pair<const char*, int> kSpeeds[] = {{"realtime", 8}, {"realtime", 7}, {"realtime", 6},
                                                              {"good", 5},     {"good", 4},     {"good", 3},
                                                              {"good", 2},     {"good", 1},     {"good", 0},
                                                              {"best", 0}};
    const auto presets = X26xPresets();
    const auto it = std::find(presets.begin(), presets.end(), sPreset);
    // The first preset gives index 0, realtime with cpu-used 8; an unknown name falls back to
    // index 4, good with cpu-used 4.
    return kSpeeds[it == presets.end() ? 4 : it - presets.begin()];
}

// Flags of 0 make FFmpeg copy key and value, so temporaries may be passed, and replace an earlier
// entry of the same key.
void Set(AVDictionary** ppOptions, const char* sKey, const std::string& sValue)
{
    if (av_dict_set(ppOptions, sKey, sValue.c_str(), 0) < 0)
        throw std::bad_alloc();
}

// Drops trailing zeros: 18.0 becomes "18" and 23.5 stays "23.5". The options and the settings line
// share it, so both state a crf alike.
std::string CrfText(double dCrf)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", dCrf);
    return text;
}

} // namespace

bool HasAlpha(AVPixelFormat format) noexcept
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
}

EncoderChoice ChooseEncoder(const OutputType& type, const EncoderRequest& request)
{
    EncoderChoice choice;
    choice.m_pCodec = &CodecOf(type, request);
    const AVCodec& encoder = RequireEncoder(*choice.m_pCodec);
    CheckContainer(type, *choice.m_pCodec, encoder);
    choice.m_nPixelFormat = PixelFormatOf(*choice.m_pCodec, encoder, request);
    // CheckContainer asks about the codec alone, so a container may accept VP9 and still have no
    // place for its alpha, which travels beside the main picture as extra block data.
    if (request.m_bAlpha && std::string_view(choice.m_pCodec->m_sName) == "vp9" &&
        std::string_view(type.m_sMuxer) != "webm" && std::string_view(type.m_sMuxer) != "matroska")
        Refuse("--codec", std::string("vp9: its alpha channel travels in WebM or Matroska, not in ") +
                              type.m_sDescription + "; write .webm");
    choice.m_dCrf = CrfOf(*choice.m_pCodec, request);
    choice.m_sPreset = PresetOf(*choice.m_pCodec, request);
    return choice;
}

// An empty request takes the default branch of each step, but the encoder and container checks
// still run and can throw.
EncoderChoice DefaultEncoder(const OutputType& type)
{
    return ChooseEncoder(type, EncoderRequest());
}

void AddEncoderOptions(const EncoderChoice& choice, AVDictionary** ppOptions)
{
    const CodecDefinition& codec = *choice.m_pCodec;
    if (codec.m_pCrf)
        Set(ppOptions, "crf", CrfText(choice.m_dCrf));
    if (codec.m_nPresets == PresetKind::X26x)
        Set(ppOptions, "preset", choice.m_sPreset);
    // libx265 prints its own messages, past FFmpeg's log level, so it has to be quietened
    // separately.
    if (std::string_view(codec.m_sEncoder) == "libx265")
        Set(ppOptions, "x265-params", "log-level=error");
    if (codec.m_nPresets == PresetKind::Vp9Mapped) {
        const auto [deadline, cpuUsed] = Vp9Speed(choice.m_sPreset);
        // With libvpx-vp9 a crf means constant quality only when the bitrate is 0; otherwise the
        // bitrate acts as a cap.
        Set(ppOptions, "b", "0");
        Set(ppOptions, "deadline", deadline);
        Set(ppOptions, "cpu-used", std::to_string(cpuUsed));
        Set(ppOptions, "row-mt", "1");
    }
    // Must agree with the layout: 4:2:2 without alpha takes hq, and any other layout, such as
    // yuva444p10, takes 4444.
    if (std::string_view(codec.m_sEncoder) == "prores_ks")
        Set(ppOptions, "profile", choice.m_nPixelFormat == AV_PIX_FMT_YUV422P10 ? "hq" : "4444");
}

// The layout must be a real one, since FFmpeg has no name for AV_PIX_FMT_NONE and the null would
// be appended to a string.
std::string EncoderSettingsText(const EncoderChoice& choice)
{
    const CodecDefinition& codec = *choice.m_pCodec;
    std::string text = std::string(codec.m_sEncoder) + " " + av_get_pix_fmt_name(choice.m_nPixelFormat);
    if (codec.m_pCrf)
        text += " crf=" + CrfText(choice.m_dCrf);
    if (!choice.m_sPreset.empty())
        text += " preset=" + choice.m_sPreset;
    return text;
}
