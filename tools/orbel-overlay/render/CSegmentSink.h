// A segment's sink inside a parallel render: counts each frame for the runner's one
// progress bar, stops the segment once another has failed, and either finishes its
// output at once or leaves that to the runner's commit (files that must not carry
// their final names before every segment has rendered).
#pragma once

#include "CSegmentRunner.h"
#include "IFrameSink.h"

class CSegmentSink final : public IFrameSink {
public:
    enum class Finishing { Now, OnCommit };

    // Both must outlive the sink.
    CSegmentSink(IFrameSink& sink, CSegmentRunner& runner, Finishing nFinishing)
        : m_oSink(sink), m_oRunner(runner), m_nFinishing(nFinishing)
    {
    }

    void Write(IVideoFrame* pFrame, int64_t nIndex) override
    {
        m_oRunner.ThrowIfStopped();
        m_oSink.Write(pFrame, nIndex);
        m_oRunner.FrameDone();
    }

    void Finish() override
    {
        m_oRunner.ThrowIfStopped();
        if (m_nFinishing == Finishing::Now)
            m_oSink.Finish();
    }

private:
    IFrameSink& m_oSink;
    CSegmentRunner& m_oRunner;
    Finishing m_nFinishing;
};
