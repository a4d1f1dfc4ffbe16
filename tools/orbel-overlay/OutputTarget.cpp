/*
 * Decides from an output name what is to be written, and builds the file names of a numbered
 * sequence. OutputTargetOf matches the extension against kTypes, then uses the "%" test to tell a
 * sequence from a single image. SequenceFileName both checks a pattern and fills it in, so the two
 * cannot disagree on what is valid.
 */
#include "OutputTarget.h"

#include "ToolError.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr OutputType kTypes[] = {
    {".mp4", true, "mp4", "libx264", AV_PIX_FMT_YUV420P, "H.264 in MP4"},
    {".mov", true, "mov", "libx264", AV_PIX_FMT_YUV420P, "H.264 in QuickTime"},
    {".mkv", true, "matroska", "libx264", AV_PIX_FMT_YUV420P, "H.264 in Matroska"},
    {".webm", true, "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "VP9 in WebM"},
    {".png", false, nullptr, "png", AV_PIX_FMT_RGB24, "PNG image"},
    {".jpg", false, nullptr, "mjpeg", AV_PIX_FMT_YUVJ420P, "JPEG image"},
    {".jpeg", false, nullptr, "mjpeg", AV_PIX_FMT_YUVJ420P, "JPEG image"},
};

// A dot before the last slash belongs to a folder, so "a.b/clip" has no extension.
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

// An escaped "%%" counts too, so "50%%.png" is treated as a sequence and then refused for want of
// a number.
bool IsSequencePattern(std::string_view sName) noexcept
{
    return sName.find('%') != std::string_view::npos;
}

OutputTarget OutputTargetOf(const std::string& sName)
{
    // m_pType points into the static table and stays valid. An unknown extension does not throw;
    // the target is returned with no type set, so callers must test for that.
    OutputTarget target;
    const std::string extension = LowerExtension(sName);
    for (const OutputType& type : kTypes)
        if (extension == type.m_sExtension)
            target.m_pType = &type;
    if (target.m_pType && IsSequencePattern(sName)) {
        if (target.m_pType->m_bVideo)
            throw CToolError(sName, "a numbered sequence must be of images (.png, .jpg), not video");
        // Called only for its check: a bad pattern throws here, before any frame is made.
        SequenceFileName(sName, 0);
        target.m_nKind = OutputKind::ImageSequence;
    } else if (target.m_pType) {
        target.m_nKind = target.m_pType->m_bVideo ? OutputKind::Video : OutputKind::Image;
    }
    return target;
}

std::string_view OutputTypesText()
{
    return ".mp4 .mov .mkv (H.264), .webm (VP9), .png .jpg (one image), NAME%04d.png (a sequence)";
}

// "a%04d.png" with 7 gives "a0007.png" and with 12345 gives "a12345.png", as the width pads but
// never cuts.
std::string SequenceFileName(const std::string& sPattern, int64_t nIndex)
{
    std::string result;
    int conversions = 0;
    for (size_t i = 0; i < sPattern.size(); ++i) {
        if (sPattern[i] != '%') {
            result += sPattern[i];
            continue;
        }
        if (i + 1 < sPattern.size() && sPattern[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        int width = 0;
        // Without the leading zero, as in "%4d", nothing is skipped and the test for "d" below
        // fails.
        if (j + 1 < sPattern.size() && sPattern[j] == '0' && sPattern[j + 1] >= '1' && sPattern[j + 1] <= '9') {
            width = sPattern[j + 1] - '0';
            j += 2;
        }
        if (j >= sPattern.size() || sPattern[j] != 'd' || ++conversions > 1)
            throw CToolError(sPattern, "a sequence name needs exactly one %d or %0Nd (N from 1 to 9); write %% for %");
        std::string digits = std::to_string(nIndex);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
        result += digits;
        // Leaves i on the "d"; the loop then steps past it.
        i = j;
    }
    if (conversions != 1)
        throw CToolError(sPattern, "a sequence name needs exactly one %d or %0Nd (N from 1 to 9); write %% for %");
    return result;
}
