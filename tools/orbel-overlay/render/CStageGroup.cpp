/*
 * Runs stages on threads and reports one failure for all of them. Guarded wraps each stage, Fail
 * stores the first exception and calls the stop function, and RunAndJoin rethrows that exception
 * once the threads are joined.
 */
#include "CStageGroup.h"

#include "CBoundedQueue.h"

#include <utility>

CStageGroup::CStageGroup(std::function<void()> stop) : m_fnStop(std::move(stop)) {}

CStageGroup::~CStageGroup()
{
    bool running = false;
    for (const std::thread& thread : m_oThreads)
        running = running || thread.joinable();
    // After a completed RunAndJoin no thread is joinable, so stop is not called here.
    if (running && m_fnStop)
        m_fnStop();
    JoinAll();
}

void CStageGroup::Start(std::function<void()> stage)
{
    m_oThreads.reserve(m_oThreads.size() + 1);
    m_oThreads.emplace_back([this, stage = std::move(stage)] { Guarded(stage); });
}

void CStageGroup::RunAndJoin(const std::function<void()>& stage)
{
    // Guarded keeps this stage's exception, so the threads are joined before anything is thrown.
    Guarded(stage);
    JoinAll();
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        error = m_pFirstError;
    }
    if (error)
        std::rethrow_exception(error);
}

void CStageGroup::Guarded(const std::function<void()>& stage) noexcept
{
    try {
        stage();
    } catch (const CQueueAborted&) {
        // Another stage failed first, or the group is being destroyed.
    } catch (...) {
        Fail(std::current_exception());
    }
}

void CStageGroup::Fail(std::exception_ptr error) noexcept
{
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        if (m_pFirstError)
            return;
        m_pFirstError = std::move(error);
    }
    // Called with the lock released; later failures have returned above.
    if (m_fnStop)
        m_fnStop();
}

void CStageGroup::JoinAll() noexcept
{
    for (std::thread& thread : m_oThreads)
        if (thread.joinable())
            thread.join();
}
