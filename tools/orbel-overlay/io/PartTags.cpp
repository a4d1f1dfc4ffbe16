/*
 * Turns a PartInfo into container tags and back, and tells whether two parts come from one render.
 * Writing and reading use the same key names, so a key changed on one side must change on the
 * other. Reading checks the form tag first, then takes each value through CTagReader, which throws
 * on a missing, malformed or out-of-range tag. Some ranges are built from values read just before,
 * so the order of those reads matters.
 */
#include "PartTags.h"

#include "ToolError.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

extern "C" {
#include <libavutil/dict.h>
}

namespace {

// The tag naming the record's form; a later form gets a new value.
constexpr const char* kFormTag = "ORBEL_PART";
// Compared as text when a part is read; any other value is refused before the remaining tags are
// looked at.
constexpr const char* kForm = "1";

// Seventeen significant digits bring a double back bit for bit, so 0.1 is written as
// 0.10000000000000001. RenderDifference depends on this, as it compares the start times with a
// plain !=.
std::string Exact(double d)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

// Keeps a reference to the path and a pointer to the dictionary without owning either, so both
// must outlive the reader. The path serves only to name the file in errors.
class CTagReader {
public:
    CTagReader(const std::string& sPath, const AVDictionary* pTags) : m_sPath(sPath), m_pTags(pTags) {}

    // With flags 0 the whole key must match but its case does not count. A tag that is present but
    // empty is accepted here; only an absent one throws.
    std::string Text(const char* sKey) const
    {
        const AVDictionaryEntry* entry = av_dict_get(m_pTags, sKey, nullptr, 0);
        if (!entry)
            throw CToolError(m_sPath, std::string("is a damaged part: it has no ") + sKey + " tag");
        return entry->value;
    }

    // from_chars takes no leading space or plus sign and reports overflow as an error. Comparing
    // end with the end of the text refuses trailing characters, so "12x" fails although 12 was
    // read from it. Both limits are inclusive.
    int64_t Whole(const char* sKey, int64_t nMin, int64_t nMax) const
    {
        const std::string text = Text(sKey);
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < nMin || value > nMax)
            throw CToolError(m_sPath, std::string("is a damaged part: its ") + sKey + " tag '" + text +
                                          "' is not a whole number from " + std::to_string(nMin) + " to " +
                                          std::to_string(nMax));
        return value;
    }

    double Real(const char* sKey) const
    {
        const std::string text = Text(sKey);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // Empty text needs its own test, since strtod then stops at the terminator just as it does
        // after a good number. The range is written as a negated "inside" test so that NaN, which
        // fails every comparison, is refused too.
        if (text.empty() || *end != '\0' || !(value >= 0.0 && value <= 1e7))
            throw CToolError(m_sPath, std::string("is a damaged part: its ") + sKey + " tag '" + text +
                                          "' is not a time from 0 to 10000000 seconds");
        return value;
    }

private:
    const std::string& m_sPath;
    const AVDictionary* m_pTags;
};

} // namespace

std::vector<std::pair<std::string, std::string>> PartTagsOf(const PartInfo& info)
{
    return {
        {kFormTag, kForm},
        {"ORBEL_WIDTH", std::to_string(info.m_nWidth)},
        {"ORBEL_HEIGHT", std::to_string(info.m_nHeight)},
        {"ORBEL_RATE_NUM", std::to_string(info.m_nRateNum)},
        {"ORBEL_RATE_DEN", std::to_string(info.m_nRateDen)},
        {"ORBEL_ENCODER", info.m_sEncoder},
        {"ORBEL_MODE", info.m_sMode},
        {"ORBEL_TIME_UNIT", info.m_sTimeUnit},
        {"ORBEL_DOCUMENT", info.m_sDocument},
        {"ORBEL_DOCUMENT_HASH", info.m_sDocumentHash},
        {"ORBEL_BACKGROUND", info.m_sBackground},
        {"ORBEL_OVERLAY", info.m_sOverlay},
        {"ORBEL_AUDIO", info.m_sAudio},
        {"ORBEL_START", Exact(info.m_dStart)},
        {"ORBEL_TOTAL_FRAMES", std::to_string(info.m_nTotalFrames)},
        {"ORBEL_SEGMENTS", std::to_string(info.m_nSegments)},
        {"ORBEL_SEGMENT", std::to_string(info.m_nSegment)},
        {"ORBEL_FIRST_FRAME", std::to_string(info.m_nFirstFrame)},
        {"ORBEL_FRAMES", std::to_string(info.m_nFrames)},
    };
}

// The form is checked before anything else, because the keys and ranges below hold for that form
// only. A file without the form tag is reported as no part at all, not as a damaged one.
PartInfo PartInfoFromTags(const std::string& sPath, const AVDictionary* pTags)
{
    const AVDictionaryEntry* form = av_dict_get(pTags, kFormTag, nullptr, 0);
    if (!form)
        throw CToolError(sPath, "is not a part written by orbel-overlay render --segment (it has no part tags)");
    if (std::string(form->value) != kForm)
        throw CToolError(sPath, std::string("is a part of another form (") + form->value + ") than this tool joins (" +
                                    kForm + ")");
    const CTagReader tags(sPath, pTags);
    constexpr int64_t kMostInt = std::numeric_limits<int>::max();
    // Two to the power 40 keeps sums of frame numbers far from overflowing 64 bits.
    constexpr int64_t kMostFrames = int64_t{1} << 40;
    PartInfo info;
    info.m_nWidth = static_cast<int>(tags.Whole("ORBEL_WIDTH", 1, kMostInt));
    info.m_nHeight = static_cast<int>(tags.Whole("ORBEL_HEIGHT", 1, kMostInt));
    info.m_nRateNum = static_cast<int>(tags.Whole("ORBEL_RATE_NUM", 1, kMostInt));
    info.m_nRateDen = static_cast<int>(tags.Whole("ORBEL_RATE_DEN", 1, kMostInt));
    info.m_sEncoder = tags.Text("ORBEL_ENCODER");
    info.m_sMode = tags.Text("ORBEL_MODE");
    info.m_sTimeUnit = tags.Text("ORBEL_TIME_UNIT");
    info.m_sDocument = tags.Text("ORBEL_DOCUMENT");
    info.m_sDocumentHash = tags.Text("ORBEL_DOCUMENT_HASH");
    info.m_sBackground = tags.Text("ORBEL_BACKGROUND");
    info.m_sOverlay = tags.Text("ORBEL_OVERLAY");
    info.m_sAudio = tags.Text("ORBEL_AUDIO");
    info.m_dStart = tags.Real("ORBEL_START");
    info.m_nTotalFrames = tags.Whole("ORBEL_TOTAL_FRAMES", 1, kMostFrames);
    // From here each limit rests on values already read, so these lines must keep their order.
    // With 100 total frames and 4 segments, the segment may be 0 to 3; with a first frame of 90,
    // the frame count may be 1 to 10, so a part never reaches past the render's end.
    info.m_nSegments = tags.Whole("ORBEL_SEGMENTS", 1, info.m_nTotalFrames);
    info.m_nSegment = tags.Whole("ORBEL_SEGMENT", 0, info.m_nSegments - 1);
    info.m_nFirstFrame = tags.Whole("ORBEL_FIRST_FRAME", 0, info.m_nTotalFrames - 1);
    info.m_nFrames = tags.Whole("ORBEL_FRAMES", 1, info.m_nTotalFrames - info.m_nFirstFrame);
    return info;
}

// Stops at the first difference, in the order tested. The segment's number, first frame and frame
// count are left out because they differ between parts of one render.
std::string RenderDifference(const PartInfo& a, const PartInfo& b)
{
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return "the size";
    // The fractions are compared as written, not reduced: 30/1 and 60/2 count as different rates.
    if (a.m_nRateNum != b.m_nRateNum || a.m_nRateDen != b.m_nRateDen)
        return "the frame rate";
    // The encoder's name is the record's first word, its settings the rest.
    if (a.m_sEncoder.substr(0, a.m_sEncoder.find(' ')) != b.m_sEncoder.substr(0, b.m_sEncoder.find(' ')))
        return "the encoder";
    // Reached only when the names agree, so what differs is the settings, and both records are
    // quoted in full.
    if (a.m_sEncoder != b.m_sEncoder)
        return "the encoder's settings (" + a.m_sEncoder + " against " + b.m_sEncoder + ")";
    if (a.m_sMode != b.m_sMode)
        return "the mode";
    if (a.m_sTimeUnit != b.m_sTimeUnit)
        return "the time unit";
    if (a.m_sDocument != b.m_sDocument || a.m_sDocumentHash != b.m_sDocumentHash)
        return "the configuration document";
    if (a.m_sBackground != b.m_sBackground)
        return "the background";
    if (a.m_sOverlay != b.m_sOverlay)
        return "the overlay";
    if (a.m_sAudio != b.m_sAudio)
        return "the audio";
    if (a.m_dStart != b.m_dStart)
        return "the start";
    if (a.m_nTotalFrames != b.m_nTotalFrames)
        return "the length";
    if (a.m_nSegments != b.m_nSegments)
        return "the segment count";
    return {};
}

// Each byte is mixed in by xor before the multiplication, so the order of the bytes counts. An
// empty text returns the starting value.
std::string TextFingerprint(const std::string& sText)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : sText)
        // Modulo 2^64 as the hash is defined, through a product that cannot wrap.
        hash = static_cast<uint64_t>(static_cast<unsigned __int128>(hash ^ c) * 1099511628211ull);
    char text[20];
    // Padded with zeros to 16 digits, so every fingerprint has the same length; the buffer also
    // holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
