// The encoder of a video output and its settings, as chosen on the command line and
// checked before any file is made: the codec (by default the output type's), its crf,
// its preset and the pixel layout it is given.
#pragma once

#include "CodecTable.h"
#include "OutputTarget.h"

#include <optional>
#include <string>

struct AVDictionary;

struct EncoderChoice {
    const CodecDefinition* m_pCodec = nullptr;
    AVPixelFormat m_nPixelFormat = AV_PIX_FMT_NONE;
    double m_dCrf = 0.0;     // for a codec with a crf scale
    std::string m_sPreset;   // for a codec with presets
};

// What the command line asked for; nothing where an option was not given.
struct EncoderRequest {
    std::optional<std::string> m_sCodec;
    std::optional<std::string> m_sCrf;
    std::optional<std::string> m_sPreset;
    std::optional<std::string> m_sPixelFormat;
    bool m_bAlpha = false; // the output keeps an alpha channel
};

// The choice for a video of the type's container. Throws CToolError (exit 2) naming the
// option for a codec unknown, missing from this FFmpeg or not carried by the container,
// a crf out of the codec's scale (or given to one without), a preset the codec does not
// know, a pixel layout the encoder does not take, or alpha the codec or container
// cannot carry.
EncoderChoice ChooseEncoder(const OutputType& type, const EncoderRequest& request);

// The type's own encoder with its defaults, as a render without options writes.
EncoderChoice DefaultEncoder(const OutputType& type);

// The encoder's private options for the choice (crf, preset or speed, profile).
void AddEncoderOptions(const EncoderChoice& choice, AVDictionary** ppOptions);

// The settings in one line, which parts of a render record so that a join refuses parts
// encoded otherwise: "libx264 yuv420p crf=18 preset=fast".
std::string EncoderSettingsText(const EncoderChoice& choice);

// True when the layout has an alpha plane.
bool HasAlpha(AVPixelFormat format) noexcept;
