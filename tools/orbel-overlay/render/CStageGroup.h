// The threads of one render's stages, and its first failure.
//
// Each stage runs to its end or throws. The first exception of any stage is kept and the
// stop function runs once, on the failing thread, so that every other stage's wait ends
// (it aborts the queues between them: their Push and Pop throw CQueueAborted, which is
// never reported as a failure of its own). Join waits for every thread and throws that
// first exception, the same object the stage threw, on the joining thread.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CStageGroup {
public:
    // stop must not throw; it may run more than once.
    explicit CStageGroup(std::function<void()> stop);
    // Stops and joins threads still running (a Join that was not reached): never rethrows.
    ~CStageGroup();
    CStageGroup(const CStageGroup&) = delete;
    CStageGroup& operator=(const CStageGroup&) = delete;

    // Runs stage on a new thread. Throws std::system_error when no thread can be made; the
    // threads already started are stopped and joined by the destructor then.
    void Start(std::function<void()> stage);
    // Runs stage on the calling thread, then waits for every started stage; rethrows the
    // first failure of any of them.
    void RunAndJoin(const std::function<void()>& stage);

private:
    // Runs stage, keeping its exception when it is the first.
    void Guarded(const std::function<void()>& stage) noexcept;
    void Fail(std::exception_ptr error) noexcept;
    void JoinAll() noexcept;

    std::function<void()> m_fnStop;
    std::vector<std::thread> m_oThreads; // touched by the owning thread only
    std::mutex m_oLock;
    std::exception_ptr m_pFirstError; // guarded by m_oLock
};
