/*
 * Keeps one line on stderr up to date with the share done, the speed and the time left. Update may
 * be called for every frame because it limits its own redraws, and Finish draws the full bar and
 * ends the line.
 */
#include "CProgressBar.h"

#include "config/Numbers.h"
#include "platform/gdiplus/NumberConversion.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kBarWidth = 30;

std::string Clock(double seconds)
{
    // Rounds to the nearest second: 89.6 gives "1:30". Minutes are not split into hours, so 3725
    // gives "62:05".
    const long long total = OrbelGdiplus::SaturateToInt64(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

} // namespace

// Nothing is shown when stderr is not a terminal, which keeps carriage returns out of redirected
// logs.
CProgressBar::CProgressBar(int64_t nTotal, bool bQuiet)
    : m_nTotal(nTotal), m_bShown(!bQuiet && isatty(STDERR_FILENO)), m_oStart(std::chrono::steady_clock::now())
{
}

CProgressBar::~CProgressBar()
{
    // A render that failed ends the bar's line, so that the error stands on its own line.
    if (m_bShown && !m_bFinished)
        std::fputc('\n', stderr);
}

void CProgressBar::Update(int64_t nDone)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_bShown || now - m_oLastDraw < std::chrono::milliseconds(100))
        return;
    m_oLastDraw = now;
    Draw(nDone);
}

void CProgressBar::Finish()
{
    if (!m_bShown || m_bFinished)
        return;
    // Draws the total because the last Update may have been skipped by the 100 ms limit.
    Draw(m_nTotal);
    std::fputc('\n', stderr);
    m_bFinished = true;
}

void CProgressBar::Draw(int64_t nDone)
{
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_oStart).count();
    const double rate = elapsed > 0.0 ? static_cast<double>(nDone) / elapsed : 0.0;
    const double share = m_nTotal > 0 ? static_cast<double>(nDone) / static_cast<double>(m_nTotal) : 1.0;
    // The clamp keeps both lengths below from going negative before they are cast to size_t; 60 of
    // 120 frames fill 15 places.
    const int filled = std::clamp(VideoOverlay::SaturateToInt32(share * kBarWidth), 0, kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '-');
    // Assumes the average speed so far: 50 of 200 frames in 10 seconds is 5 a second, so 150 more
    // take "0:30".
    const std::string left = rate > 0.0 ? Clock(static_cast<double>(m_nTotal - nDone) / rate) : "?";
    std::fprintf(stderr, "\r[%s] %lld/%lld frames  %.1f fps  %s left ", bar.c_str(), static_cast<long long>(nDone),
                 static_cast<long long>(m_nTotal), rate, left.c_str());
    std::fflush(stderr);
}
