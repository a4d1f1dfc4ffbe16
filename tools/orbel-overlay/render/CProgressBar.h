// The progress of a render on a terminal: frames done, the rate, the time left. Silent
// when standard error is not a terminal or when asked to be.
#pragma once

#include <chrono>
#include <cstdint>

class CProgressBar {
public:
    CProgressBar(int64_t nTotal, bool bQuiet);
    ~CProgressBar();

    void Update(int64_t nDone);
    // The last state, and the line ended.
    void Finish();

private:
    void Draw(int64_t nDone);

    int64_t m_nTotal;
    bool m_bShown;
    bool m_bFinished = false;
    std::chrono::steady_clock::time_point m_oStart;
    std::chrono::steady_clock::time_point m_oLastDraw;
};
