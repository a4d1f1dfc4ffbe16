#include "TempFileName.h"

#include <cstdint>

namespace {

constexpr std::string_view kMarker = ".partial-";

// A decimal of 1 to 19 digits without a leading zero (but "0") at the start of text,
// up to the end or a character other than a digit.
std::optional<uint64_t> LeadingDecimal(std::string_view& text)
{
    size_t digits = 0;
    uint64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (digits == 19)
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || (digits > 1 && text[0] == '0'))
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// The parts after the marker: "PID-START-N" and then the extension.
std::optional<TempLeafParts> PartsAfterMarker(std::string_view stem, std::string_view rest)
{
    TempLeafParts parts;
    const auto pid = LeadingDecimal(rest);
    if (!pid || *pid == 0 || *pid > INT32_MAX || !rest.starts_with('-'))
        return std::nullopt;
    rest.remove_prefix(1);
    const auto start = LeadingDecimal(rest);
    if (!start || !rest.starts_with('-'))
        return std::nullopt;
    rest.remove_prefix(1);
    const auto counter = LeadingDecimal(rest);
    if (!counter)
        return std::nullopt;
    parts.m_sFinalLeaf = std::string(stem) + std::string(rest);
    parts.m_oWriter = ProcessStamp{static_cast<int64_t>(*pid), *start};
    parts.m_nCounter = *counter;
    return parts;
}

// "." + stem + ".partial-" + writer + extension.
std::string ComposeLeaf(std::string_view sFinalLeaf, const std::string& sWriter)
{
    const size_t dot = sFinalLeaf.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot != 0;
    const std::string_view stem = hasExtension ? sFinalLeaf.substr(0, dot) : sFinalLeaf;
    const std::string_view extension = hasExtension ? sFinalLeaf.substr(dot) : std::string_view();
    return "." + std::string(stem) + std::string(kMarker) + sWriter + std::string(extension);
}

} // namespace

std::string TempLeafFor(std::string_view sFinalLeaf, const ProcessStamp& stamp, uint64_t nCounter)
{
    return ComposeLeaf(sFinalLeaf, std::to_string(stamp.m_nPid) + "-" + std::to_string(stamp.m_nStartTicks) + "-" +
                                       std::to_string(nCounter));
}

std::string UnstampedTempLeafFor(std::string_view sFinalLeaf, int64_t nPid, uint64_t nCounter)
{
    return ComposeLeaf(sFinalLeaf, std::to_string(nPid) + "-" + std::to_string(nCounter));
}

std::optional<TempLeafParts> ParseTempLeaf(std::string_view sLeaf)
{
    if (!sLeaf.starts_with('.'))
        return std::nullopt;
    // The stem may hold the marker itself: each place is tried, and only a reading that
    // gives the name back counts.
    for (size_t at = sLeaf.find(kMarker, 1); at != std::string_view::npos; at = sLeaf.find(kMarker, at + 1)) {
        const auto parts = PartsAfterMarker(sLeaf.substr(1, at - 1), sLeaf.substr(at + kMarker.size()));
        if (parts && TempLeafFor(parts->m_sFinalLeaf, parts->m_oWriter, parts->m_nCounter) == sLeaf)
            return parts;
    }
    return std::nullopt;
}
