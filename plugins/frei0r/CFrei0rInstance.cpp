/*
 * Keeps one instance's parameters behind a mutex and turns them into the snapshot that a draw
 * works from. Setting a new path or mode only marks the document stale; DrawSettings later reads
 * the file on the drawing thread and raises the generation, which tells a thread's overlay to
 * configure itself again. Unit and frame rate travel in the same snapshot but leave the generation
 * alone, so changing them does not reload the document.
 */
#include "CFrei0rInstance.h"

#include "DocumentFile.h"
#include "Warnings.h"

#include <atomic>
#include <cmath>

namespace {

uint64_t NextSerial() noexcept
{
    // Relaxed order is enough: the numbers only have to differ, and no other data is published
    // through them.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

std::optional<OverlayTimeUnit> OverlayTimeUnitNamed(const std::string& sName) noexcept
{
    if (sName == "seconds")
        return OverlayTimeUnit::Seconds;
    if (sName == "milliseconds")
        return OverlayTimeUnit::Milliseconds;
    if (sName == "frames")
        return OverlayTimeUnit::Frames;
    return std::nullopt;
}

CFrei0rInstance::CFrei0rInstance(unsigned nWidth, unsigned nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nSerial(NextSerial()), m_pToken(std::make_shared<int>(0))
{
    m_oSettings.m_nGeneration = 1;
}

void CFrei0rInstance::SetDocumentPath(const char* sPath)
{
    const std::string path = sPath ? sPath : "";
    std::lock_guard lock(m_oLock);
    // Hosts set every parameter before every frame: only a different path reloads.
    if (path == m_sPath)
        return;
    m_sPath = path;
    m_bStale = true;
}

void CFrei0rInstance::SetTimeUnit(const char* sName)
{
    const std::string name = sName ? sName : "";
    const auto unit = OverlayTimeUnitNamed(name);
    std::lock_guard lock(m_oLock);
    if (name == m_sUnitName)
        return;
    if (!unit) {
        WarnOnce("time unit '" + name + "' is not seconds, milliseconds or frames; keeping " + m_sUnitName);
        return;
    }
    m_sUnitName = name;
    m_oSettings.m_nUnit = *unit;
}

void CFrei0rInstance::SetFrameRate(double dRate)
{
    std::lock_guard lock(m_oLock);
    if (dRate == m_oSettings.m_dFrameRate)
        return;
    // NaN compares unequal to everything, itself included, so it passes the equality test above
    // and is caught here.
    if (!std::isfinite(dRate) || dRate <= 0) {
        WarnOnce("frame rate " + std::to_string(dRate) + " is not a positive number; keeping " +
             std::to_string(m_oSettings.m_dFrameRate));
        return;
    }
    m_oSettings.m_dFrameRate = dRate;
}

void CFrei0rInstance::SetMode(const char* sName)
{
    const std::string name = sName ? sName : "";
    const auto mode = DrawingModeNamed(name);
    std::lock_guard lock(m_oLock);
    if (name == m_sModeName)
        return;
    if (!mode) {
        WarnOnce("mode '" + name + "' is not document, bgra or ordinary; keeping " + m_sModeName);
        return;
    }
    m_sModeName = name;
    m_nMode = *mode;
    // The mode is applied to the text while it is loaded, so a new mode needs a new read.
    m_bStale = true;
}

double CFrei0rInstance::FrameRate() const
{
    std::lock_guard lock(m_oLock);
    return m_oSettings.m_dFrameRate;
}

Frei0rDrawSettings CFrei0rInstance::DrawSettings()
{
    std::lock_guard lock(m_oLock);
    if (m_bStale) {
        // Cleared before the read, so a file that fails is not tried again at each draw; only
        // another path or mode brings a new attempt.
        m_bStale = false;
        ++m_oSettings.m_nGeneration;
        DocumentFileResult read = ReadDocumentFile(m_sPath);
        m_oSettings.m_pDocument =
            read.m_sText ? std::make_shared<const std::u16string>(InDrawingMode(std::move(*read.m_sText), m_nMode))
                         : nullptr;
        if (!read.m_sText) {
            WarnOnce("document '" + m_sPath + "' cannot be read (" + read.m_sProblem +
                 "); the background passes unchanged");
        }
    }
    return m_oSettings;
}

void CFrei0rInstance::Report(const std::string& sMessage) const
{
    std::string path;
    {
        // DrawSettings holds this same non-recursive mutex while it reads, so Report must not be
        // called from inside it.
        std::lock_guard lock(m_oLock);
        path = m_sPath;
    }
    WarnOnce("document '" + path + "' " + sMessage);
}
