// A fuzz input: a text up to the first NUL byte, then parameter bytes taken in order
// (an exhausted input gives zeros), so that a plain document is a seed as it stands.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* data, std::size_t size) noexcept
    {
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
        const std::size_t textSize = end ? static_cast<std::size_t>(end - data) : size;
        m_sText = std::string_view(reinterpret_cast<const char*>(data), textSize);
        m_pNext = data + textSize + (end ? 1 : 0);
        m_pEnd = data + size;
    }

    std::string_view Text() const noexcept { return m_sText; }
    // The text after the next NUL of the parameters (for inputs of two texts).
    std::string_view SecondText() noexcept
    {
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(m_pNext, 0, m_pEnd - m_pNext));
        const std::size_t textSize = end ? static_cast<std::size_t>(end - m_pNext) : m_pEnd - m_pNext;
        std::string_view text(reinterpret_cast<const char*>(m_pNext), textSize);
        m_pNext += textSize + (end ? 1 : 0);
        return text;
    }

    std::uint8_t Byte() noexcept { return m_pNext < m_pEnd ? *m_pNext++ : 0; }

    // A time or factor: mostly from a table of ordinary and extreme values, else any
    // double of the next eight bytes.
    double Real() noexcept
    {
        static constexpr double kTable[] = {0.0, 0.5, 1.0, 2.5, 5.0, 9.5, 10.0, -1.0, 1e-30, 1e30, 1e300, -1e300,
                                            std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::quiet_NaN(), 0.25};
        const std::uint8_t choice = Byte();
        if (choice < 240)
            return kTable[choice % std::size(kTable)];
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | Byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    LONG ColourCode() noexcept
    {
        static constexpr LONG kCodes[] = {CSP_BGRA,         CSP_BGRA | CSP_VFLIP, CSP_BGR, CSP_I420,
                                          CSP_YV12,         CSP_YUY2,             CSP_UYVY, CSP_BGR | CSP_VFLIP};
        return kCodes[Byte() % std::size(kCodes)];
    }

private:
    std::string_view m_sText;
    const std::uint8_t* m_pNext;
    const std::uint8_t* m_pEnd;
};

// Ends the run as a finding: libFuzzer saves the input.
[[noreturn]] inline void FuzzFinding(const char* what) noexcept
{
    (void)what;
    std::abort();
}

inline void FuzzExpect(bool holds, const char* what) noexcept
{
    if (!holds)
        FuzzFinding(what);
}

// A frame of the real component, width x height (each below 17, or in one frame of eight
// below 17 times a factor of 1 to 16) in the given code, its buffer filled with one byte
// value; null when the component refuses.
ComPtr<IVideoFrame> FuzzFrame(CFuzzInput& input);
