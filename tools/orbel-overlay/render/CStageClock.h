// The busy time of one stage of a render: the seconds it spent working, its waits on the
// queues left out. Used by the stage's own thread only; read after that thread ended.
#pragma once

#include <chrono>

class CStageClock {
public:
    using Clock = std::chrono::steady_clock;

    // Starts a span of work.
    void Begin() noexcept { m_oMark = Clock::now(); }
    // Ends the span begun last and adds it to the total.
    void End() noexcept { m_dSeconds += std::chrono::duration<double>(Clock::now() - m_oMark).count(); }

    double Seconds() const noexcept { return m_dSeconds; }

private:
    Clock::time_point m_oMark = Clock::now();
    double m_dSeconds = 0.0;
};
