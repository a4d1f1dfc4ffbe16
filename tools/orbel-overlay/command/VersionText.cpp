/*
 * Builds the version text from two sources: functions that ask the FFmpeg libraries loaded now,
 * and header macros fixed when the program was compiled. A difference between them shows that a
 * shared library was exchanged after the build.
 */
#include "VersionText.h"

#include "ToolVersion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavformat/version.h>
#include <libavutil/avutil.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
#include <libswresample/version.h>
#include <libswscale/swscale.h>
#include <libswscale/version.h>
}

namespace {

// "59.37.100" from AV_VERSION_INT's packing.
std::string VersionNumber(unsigned nVersion)
{
    // Major stands above bit 16, minor in bits 8 to 15 and micro in the low 8 bits, so 3876196
    // gives 59.37.100.
    return std::to_string(AV_VERSION_MAJOR(nVersion)) + "." + std::to_string(AV_VERSION_MINOR(nVersion)) + "." +
           std::to_string(AV_VERSION_MICRO(nVersion));
}

std::string LibraryLine(const char* pName, unsigned nRunning, unsigned nBuilt)
{
    std::string line = "  " + std::string(pName) + " " + VersionNumber(nRunning);
    // The packed numbers are compared whole, so a difference in micro alone is shown too.
    if (nRunning != nBuilt)
        line += " (built against " + VersionNumber(nBuilt) + ")";
    return line + "\n";
}

} // namespace

std::string VersionText()
{
    return "orbel-overlay " + std::string(kToolVersion) + "\n" + "FFmpeg " + av_version_info() + " libraries:\n" +
           LibraryLine("libavcodec", avcodec_version(), LIBAVCODEC_VERSION_INT) +
           LibraryLine("libavformat", avformat_version(), LIBAVFORMAT_VERSION_INT) +
           LibraryLine("libavutil", avutil_version(), LIBAVUTIL_VERSION_INT) +
           LibraryLine("libswscale", swscale_version(), LIBSWSCALE_VERSION_INT) +
           LibraryLine("libswresample", swresample_version(), LIBSWRESAMPLE_VERSION_INT);
}
