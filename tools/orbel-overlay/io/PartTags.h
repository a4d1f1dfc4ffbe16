// What a part written by render --segment records in its container's tags, so that join
// can check that parts belong together and fit, and add the audio of the whole span.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct AVDictionary;

struct PartInfo {
    // The render the part belongs to: the same in every part of it.
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRateNum = 0;
    int m_nRateDen = 1;
    std::string m_sEncoder;       // FFmpeg's encoder of the video and its settings (EncoderSettingsText)
    std::string m_sMode;          // "bgra" or "ordinary"
    std::string m_sTimeUnit;      // of the document's times
    std::string m_sDocument;      // the configuration document's name as given
    std::string m_sDocumentHash;  // of its text, as the overlay was configured
    std::string m_sBackground;    // the inputs' names as given
    std::string m_sOverlay;
    std::string m_sAudio;         // the audio choice: "none", "background" or a file
    double m_dStart = 0.0;        // seconds into the background of global frame 0
    int64_t m_nTotalFrames = 0;   // of the whole render
    int64_t m_nSegments = 1;      // N
    // This part: segment K of N, global frames m_nFirstFrame .. + m_nFrames - 1.
    int64_t m_nSegment = 0;
    int64_t m_nFirstFrame = 0;
    int64_t m_nFrames = 0;
};

// The tags of a part, for CVideoWriter.
std::vector<std::pair<std::string, std::string>> PartTagsOf(const PartInfo& info);

// The part's record from a container's tags. Throws CToolError naming sPath when the
// tags are not a part's of this tool ("not a part"), or hold a value out of its range.
PartInfo PartInfoFromTags(const std::string& sPath, const AVDictionary* pTags);

// The first parameter of the render in which a and b differ ("the size"), empty when
// they are parts of the same render.
std::string RenderDifference(const PartInfo& a, const PartInfo& b);

// A short fingerprint of a text (64-bit FNV-1a, hexadecimal).
std::string TextFingerprint(const std::string& sText);
