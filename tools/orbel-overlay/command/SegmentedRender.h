// A render cut into time segments: one segment alone into a part (--segment K/N, for a
// batch engine spreading a render over machines), or every segment on parallel jobs of
// this process (--jobs N) joined into the output. A segment renders exactly the frames
// of the whole render it spans: the overlay's picture depends only on the frame's time
// and the inputs' pictures there.
#pragma once

#include "CRenderJob.h"
#include "EncoderChoice.h"
#include "OutputTarget.h"
#include "SegmentPlan.h"
#include "frame/FrameColour.h"

#include <optional>
#include <string>
#include <vector>

struct RenderRequest {
    std::string m_sConfigPath;
    std::string m_sDocument; // as the overlay is configured with it
    std::string m_sBackgroundPath; // "none" for transparency (IsNoBackground)
    std::string m_sOverlayPath;
    std::string m_sOutputPath;
    OutputTarget m_oTarget;
    std::optional<EncoderChoice> m_oEncoder; // of a video output, checked
    double m_dStart = 0.0;  // seconds into the background of global frame 0
    int m_nThreads = 0;     // codec threads as given (0: not given)
    std::string m_sAudio = "background"; // the audio choice, recorded in parts
    FrameColour m_oColour;      // the output's, from the background (OutputColourOf)
    RenderSettings m_oSettings; // of the whole render, from global frame 0
};

// The frames of the render where the background's decoder starts on a key frame
// (1 .. frames - 1, sorted, distinct); m_bStill for a background without key frames (a
// still picture), which any frame starts.
struct RenderKeyFrames {
    std::vector<int64_t> m_oFrames;
    bool m_bStill = false;
};
RenderKeyFrames KeyFramesOf(const RenderRequest& request);

// The whole render's frames cut into exactly nSegments spans (--segment K/N) by the
// segment planner (SegmentCostPlan.h) as --jobs nSegments would cut them on this
// machine: on key frames where they are near, else where the estimated costs balance.
std::vector<SegmentSpan> PlanRender(const RenderRequest& request, const RenderKeyFrames& keys, int64_t nSegments);

// Refuses (CToolError, exit 2) an output --segment cannot write: a part is Matroska,
// .mkv (H.264) or .webm (VP9).
void CheckPartOutput(const std::string& sOutput, const OutputTarget& target);

// Renders segment K of N into the part request.m_sOutputPath, its tags recording what
// join needs, and says which frames it holds unless quiet. Throws CToolError (exit 2 for
// more segments than frames).
void RenderPart(const RenderRequest& request, SegmentChoice choice);

// Removes the parts folders killed runs left for a video output, then renders the plan
// of the segment planner (SegmentCostPlan.h) and returns true, or returns false,
// rendering nothing, where nJobs is 1 or the planner estimates one segment fastest (the
// caller renders serially). Segments begin on key frames where one is near, else
// between them (their decoders decode from the key frame before, drawing nothing).
// bJobsGiven: nJobs was the user's, and the render runs that many jobs (at least one
// segment each where every segment keeps kMinSegmentFrames), the cores split between
// their codecs unless --threads is given; otherwise the planner chooses the jobs (up to
// nJobs) and their codec threads too. A video output is joined from parts in a private
// folder beside it; a sequence's segments write their own files, all renamed once every
// segment has rendered.
bool RenderInParallel(const RenderRequest& request, int nJobs, bool bJobsGiven);

// The processors this process may run on (at least 1).
int AvailableCores();
