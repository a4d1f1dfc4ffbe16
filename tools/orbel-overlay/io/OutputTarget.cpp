/*
 * Maps an output name's extension to a row of a constant table, and that row to a kind: video,
 * image or, when the name holds a '%', image sequence. The types handed out point into static
 * tables, so callers may keep them and must not free them. An unknown extension gives a null type,
 * while a bad sequence name throws.
 */
#include "OutputTarget.h"

#include "CSequencePattern.h"
#include "ToolError.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr OutputType kTypes[] = {
    {".mp4", true, "mp4", "libx264", AV_PIX_FMT_YUV420P, "H.264 in MP4", "aac"},
    {".mov", true, "mov", "libx264", AV_PIX_FMT_YUV420P, "H.264 in QuickTime", "aac"},
    {".mkv", true, "matroska", "libx264", AV_PIX_FMT_YUV420P, "H.264 in Matroska", "aac"},
    {".webm", true, "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "VP9 in WebM", "libopus"},
    {".png", false, nullptr, "png", AV_PIX_FMT_RGB24, "PNG image"},
    {".jpg", false, nullptr, "mjpeg", AV_PIX_FMT_YUVJ420P, "JPEG image"},
    {".jpeg", false, nullptr, "mjpeg", AV_PIX_FMT_YUVJ420P, "JPEG image"},
};

// Kept out of kTypes because the lookup there takes the last row that matches: as a later row it
// would replace the RGB one for every .png.
constexpr OutputType kPngAlphaType = {".png", false, nullptr, "png", AV_PIX_FMT_RGBA, "PNG image with alpha"};

// Empty when there is no dot or when the last dot belongs to a directory: "out.d/frame" has no
// extension, "out.d/A.PNG" gives ".png".
std::string LowerExtension(std::string_view name)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

bool IsSequencePattern(std::string_view sName) noexcept
{
    return sName.find('%') != std::string_view::npos;
}

OutputTarget OutputTargetOf(const std::string& sName)
{
    OutputTarget target;
    const std::string extension = LowerExtension(sName);
    for (const OutputType& type : kTypes)
        if (extension == type.m_sExtension)
            target.m_pType = &type;
    if (target.m_pType && IsSequencePattern(sName)) {
        if (target.m_pType->m_bVideo)
            throw CToolError(sName, "a numbered sequence must be of images (.png, .jpg), not video");
        // Called only for its throw on a malformed pattern, so that the error comes before any
        // image is written; the name for index 0 is dropped.
        SequenceFileName(sName, 0);
        target.m_nKind = OutputKind::ImageSequence;
    } else if (target.m_pType) {
        target.m_nKind = target.m_pType->m_bVideo ? OutputKind::Video : OutputKind::Image;
    }
    return target;
}

const OutputType* AlphaImageType(const OutputType& type) noexcept
{
    return type.m_sExtension == ".png" ? &kPngAlphaType : nullptr;
}

const char* AudioEncoderOf(std::string_view sMuxer) noexcept
{
    // Image rows have a null muxer, which must not reach the string comparison, so it is tested
    // first.
    for (const OutputType& type : kTypes)
        if (type.m_sMuxer && sMuxer == type.m_sMuxer)
            return type.m_sAudioEncoder;
    return nullptr;
}

std::string_view OutputTypesText()
{
    return ".mp4 .mov .mkv (H.264), .webm (VP9), .png .jpg (one image), NAME%04d.png (a sequence)";
}

std::string SequenceFileName(const std::string& sPattern, int64_t nIndex)
{
    return CSequencePattern(sPattern).FileName(nIndex);
}
