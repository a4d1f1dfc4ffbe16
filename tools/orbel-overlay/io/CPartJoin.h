// The parts of one render, each a span of its frames encoded alone, joined into one video
// by copying their packets (no re-encoding) with timestamps that run on from part to part.
#pragma once

#include "CTempFile.h"
#include "FfmpegHandles.h"
#include "OutputTarget.h"
#include "PartTags.h"

#include <string>
#include <vector>

class CPartJoin {
public:
    // Opens and checks every part, in any order: each is a part of this tool, all of the
    // same render and encoder headers, segments 0 to N-1 each once, their spans
    // consecutive with no gap or overlap, each starting on a key frame and holding
    // exactly its span's frames. Throws CToolError naming the part and the cause.
    explicit CPartJoin(const std::vector<std::string>& parts);

    // Writes the joined video to sOutput (a video type whose container takes the parts'
    // codec) under a temporary name, renamed when complete. Throws CToolError naming the
    // output or a part; nothing is left under the output's name then.
    void Write(const std::string& sOutput);
    // The same into a temporary file made earlier for its final name (a render that
    // holds its output's name from its start), committed when complete.
    void WriteTo(CTempFile& file);

    // The render the parts make up (the first part's record).
    const PartInfo& Render() const noexcept { return m_oParts.front().m_oInfo; }

private:
    struct Part {
        std::string m_sPath;
        PartInfo m_oInfo;
        AvInput m_pInput;
        int m_nStream = -1;
        // The presentation index within the part of each packet, in decoding order.
        std::vector<int64_t> m_oIndexes;
    };

    // Throws CToolError naming sOutput when it is not a video type whose container takes
    // the parts' codec.
    void CheckOutput(const std::string& sOutput, const OutputTarget& target) const;
    static Part OpenPart(const std::string& sPath);
    static void ReadIndexes(Part& part);
    void CheckFit() const;
    // The frames by which decoding runs ahead of presentation: every packet's decoding
    // time is its position in decoding order less this, so never after its presentation.
    int64_t DecodingDelay() const;
    // The place for the render's audio: made with the parts' audio choice and span on the
    // muxer before its header, fed up to each video packet's time and finished at the end.
    void AddAudio(AVFormatContext* pMuxer);

    std::vector<Part> m_oParts; // in segment order
};
