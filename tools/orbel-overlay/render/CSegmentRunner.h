// The segments of a render run on several jobs, one thread each: a job takes the next
// segment nobody has taken until none is left, so a job whose segments went fast takes
// over from one whose went slow. One progress bar counts the frames of all of them.
// A failure in one job stops the others at their next frame; Ctrl-C stops every job
// through the render's own interruption check.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

// Thrown into a job's render when another job has failed; the runner reports the first
// failure, not this.
class CSegmentsStopped final : public std::exception {
public:
    const char* what() const noexcept override { return "stopped: another segment failed"; }
};

class CSegmentRunner {
public:
    // What completes a rendered segment's output (files renamed to their final names),
    // run on the job's thread once every segment has rendered, never after a failure.
    using Commit = std::function<void()>;
    // Renders segment nSegment on the calling job's thread; may return a Commit (which
    // keeps what it needs) or an empty one.
    using Render = std::function<Commit(size_t nSegment)>;
    // Made first on every job's thread and released last there (a COM session).
    using ThreadScope = std::function<std::shared_ptr<void>()>;

    // nTotalFrames: of all segments, for the progress bar (none when bQuiet or when
    // standard error is not a terminal).
    CSegmentRunner(int nJobs, int64_t nTotalFrames, bool bQuiet);

    // Runs nSegments segments on the jobs and returns when every job has ended; rethrows
    // the first failure, after every job has stopped.
    void Run(size_t nSegments, const Render& render, const ThreadScope& scope = {});

    // For the segments' sinks, on any thread: CSegmentsStopped once a job has failed.
    void ThrowIfStopped() const;
    // One more frame done, on any thread.
    void FrameDone() noexcept;

    int64_t FramesDone() const noexcept { return m_nDone.load(); }

private:
    void RunJob(size_t nSegments, const Render& render, const ThreadScope& scope);
    void NoteFailure(std::exception_ptr pFailure);

    int m_nJobs;
    int64_t m_nTotal;
    bool m_bQuiet;
    std::atomic<int64_t> m_nDone{0};
    std::atomic<size_t> m_nNext{0};
    std::atomic<bool> m_bStopped{false};
    std::mutex m_oLock;
    std::condition_variable m_oChanged;
    int m_nRendering = 0; // jobs still rendering, under m_oLock
    int m_nRunning = 0;   // jobs not ended, under m_oLock
    std::exception_ptr m_pFailure; // the first one, under m_oLock
};
