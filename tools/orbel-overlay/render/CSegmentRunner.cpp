/*
 * Spreads segments over threads and holds back their commits until all rendering is over. Run
 * starts the jobs and updates the progress while they work; each RunJob claims indexes from a
 * shared counter, waits at a barrier for the other jobs, then runs its own commits. The first
 * failure is kept under the lock and raises a stop flag that the jobs read between segments and
 * the segments' sinks through ThrowIfStopped.
 */
#include "CSegmentRunner.h"

#include "CProgressBar.h"

#include <chrono>
#include <thread>
#include <vector>

CSegmentRunner::CSegmentRunner(int nJobs, int64_t nTotalFrames, bool bQuiet)
    : m_nJobs(nJobs < 1 ? 1 : nJobs), m_nTotal(nTotalFrames), m_bQuiet(bQuiet)
{
}

void CSegmentRunner::ThrowIfStopped() const
{
    if (m_bStopped.load())
        throw CSegmentsStopped();
}

void CSegmentRunner::FrameDone() noexcept
{
    m_nDone.fetch_add(1);
}

void CSegmentRunner::NoteFailure(std::exception_ptr pFailure)
{
    const std::lock_guard<std::mutex> hold(m_oLock);
    if (!m_pFailure)
        m_pFailure = std::move(pFailure);
    m_bStopped.store(true);
}

void CSegmentRunner::RunJob(size_t nSegments, const Render& render, const ThreadScope& scope)
{
    std::shared_ptr<void> scoped;
    std::vector<Commit> commits;
    try {
        if (scope)
            scoped = scope();
        while (!m_bStopped.load()) {
            // With 3 segments and 2 jobs, claims 0 to 2 are rendered and claims 3 and 4 end the
            // jobs.
            const size_t k = m_nNext.fetch_add(1);
            if (k >= nSegments)
                break;
            if (Commit commit = render(k))
                commits.push_back(std::move(commit));
        }
    } catch (const CSegmentsStopped&) {
    } catch (...) {
        NoteFailure(std::current_exception());
    }
    {
        // A failed job passes here too: if it did not count itself out, the others would wait for
        // ever.
        std::unique_lock<std::mutex> hold(m_oLock);
        --m_nRendering;
        m_oChanged.notify_all();
        m_oChanged.wait(hold, [this] { return m_nRendering == 0; });
    }
    try {
        for (const Commit& commit : commits)
            if (!m_bStopped.load())
                commit();
    } catch (...) {
        NoteFailure(std::current_exception());
    }
    // What the segments kept is released on their thread, before its scope ends.
    commits.clear();
    scoped.reset();
    const std::lock_guard<std::mutex> hold(m_oLock);
    --m_nRunning;
    m_oChanged.notify_all();
}

void CSegmentRunner::Run(size_t nSegments, const Render& render, const ThreadScope& scope)
{
    m_nNext.store(0);
    m_nRendering = m_nRunning = m_nJobs;
    CProgressBar progress(m_nTotal, m_bQuiet);
    std::vector<std::thread> jobs;
    try {
        for (int i = 0; i < m_nJobs; ++i)
            jobs.emplace_back([&] { RunJob(nSegments, render, scope); });
    } catch (...) {
        // A thread that cannot start: the ones started stop at their next frame.
        NoteFailure(std::current_exception());
        // If 2 of 4 threads started, both counts drop by 2; the barrier would otherwise wait for
        // jobs that do not exist.
        const std::lock_guard<std::mutex> hold(m_oLock);
        const int missing = m_nJobs - static_cast<int>(jobs.size());
        m_nRendering -= missing;
        m_nRunning -= missing;
        m_oChanged.notify_all();
    }
    {
        std::unique_lock<std::mutex> hold(m_oLock);
        while (!m_oChanged.wait_for(hold, std::chrono::milliseconds(100), [this] { return m_nRunning == 0; })) {
            // The lock is let go during the update, so jobs can still change the counts.
            hold.unlock();
            progress.Update(m_nDone.load());
            hold.lock();
        }
    }
    for (std::thread& job : jobs)
        job.join();
    if (m_pFailure)
        std::rethrow_exception(m_pFailure);
    progress.Finish();
}
