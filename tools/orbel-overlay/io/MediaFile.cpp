/*
 * Opens a media file by its literal path and turns each kind of failure into a CToolError naming
 * that path. The file system is asked first, then FFmpeg opens the file and probes its streams.
 */
#include "MediaFile.h"

#include "ToolError.h"

#include <sys/stat.h>

#include <cerrno>

extern "C" {
#include <libavutil/dict.h>
}

namespace {

// Frees the options on every way out, including the throws after the open.
struct DictionaryOwner {
    AVDictionary* m_p = nullptr;
    ~DictionaryOwner() { av_dict_free(&m_p); }
};

} // namespace

AvInput OpenMediaFile(const std::string& sPath, const std::string& sWhat)
{
    struct stat info {};
    if (stat(sPath.c_str(), &info) != 0)
        throw CToolError(sPath, "cannot open: " + ErrnoText(errno));
    if (S_ISDIR(info.st_mode))
        throw CToolError(sPath, "cannot open: is a directory");
    DictionaryOwner options;
    av_dict_set(&options.m_p, "protocol_whitelist", "file", 0);
    // Keeps the image demuxer from expanding a name such as shot%03d.png into a series.
    av_dict_set(&options.m_p, "pattern_type", "none", 0);
    AVFormatContext* context = nullptr;
    // "file:" makes the whole name a path, even one that looks like "name:rest".
    const std::string url = "file:" + sPath;
    const int result = avformat_open_input(&context, url.c_str(), nullptr, &options.m_p);
    // On failure the context is already freed and null, so owning it here is harmless.
    AvInput input(context);
    if (result == AVERROR_INVALIDDATA)
        throw CToolError(sPath, "not " + sWhat + " that FFmpeg can read");
    if (result < 0)
        throw CToolError(sPath, "cannot open: " + AvErrorText(result));
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        throw CToolError(sPath, "not " + sWhat + " that FFmpeg can read");
    return input;
}
