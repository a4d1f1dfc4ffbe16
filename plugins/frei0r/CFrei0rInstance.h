// One instance of the frei0r mixer as the host made it: its picture size and its
// parameters. The host may set parameters and draw from different threads, so the
// parameters are guarded; the overlay objects themselves live per thread
// (ThreadOverlays.h), never here.
#pragma once

#include "DocumentRoot.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

enum class OverlayTimeUnit { Seconds, Milliseconds, Frames };

// "seconds", "milliseconds" or "frames"; nothing for another word.
std::optional<OverlayTimeUnit> OverlayTimeUnitNamed(const std::string& sName) noexcept;

// What one draw needs of the parameters, taken at once.
struct Frei0rDrawSettings {
    std::shared_ptr<const std::u16string> m_pDocument; // null when the file does not load
    uint64_t m_nGeneration = 0;                         // changes whenever the document does
    OverlayTimeUnit m_nUnit = OverlayTimeUnit::Seconds;
    double m_dFrameRate = 25.0;
};

class CFrei0rInstance {
public:
    // The size is in pixels, both at least 1, the picture at most 2^31 - 1 bytes.
    CFrei0rInstance(unsigned nWidth, unsigned nHeight);

    unsigned Width() const noexcept { return m_nWidth; }
    unsigned Height() const noexcept { return m_nHeight; }
    // Unique for the process's life: per-thread state is keyed by it, never by address.
    uint64_t Serial() const noexcept { return m_nSerial; }
    // Expires when the instance is destroyed.
    std::weak_ptr<const void> Token() const noexcept { return m_pToken; }

    // Null is the empty path. A new path is read at the next draw.
    void SetDocumentPath(const char* sPath);
    // A word other than the three units is refused with a warning; the unit stays.
    void SetTimeUnit(const char* sName);
    // Frames per second for the frames unit; a value that is not finite and positive is
    // refused with a warning.
    void SetFrameRate(double dRate);
    // "document" (the root element decides), "bgra" or "ordinary"; another word is
    // refused with a warning. A new mode takes effect at the next draw.
    void SetMode(const char* sName);

    // The stored text of each string parameter, valid until that parameter is set again.
    const char* DocumentPath() const noexcept { return m_sPath.c_str(); }
    const char* TimeUnitName() const noexcept { return m_sUnitName.c_str(); }
    const char* ModeName() const noexcept { return m_sModeName.c_str(); }
    double FrameRate() const;

    // Reads the document when its path or the mode changed since the last read.
    Frei0rDrawSettings DrawSettings();
    // Warns once (Warnings.h) with the message after the document's path.
    void Report(const std::string& sMessage) const;

private:
    const unsigned m_nWidth;
    const unsigned m_nHeight;
    const uint64_t m_nSerial;
    const std::shared_ptr<const void> m_pToken;

    mutable std::mutex m_oLock;
    std::string m_sPath;
    std::string m_sUnitName = "seconds";
    std::string m_sModeName = "document";
    DrawingMode m_nMode = DrawingMode::Document;
    Frei0rDrawSettings m_oSettings;
    bool m_bStale = true;
};
