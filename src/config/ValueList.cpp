/*
 * Cuts text into space-separated values and converts them group by group. NextValue does all the
 * cutting: it takes a value off the front of the view passed to it, and its empty result, given
 * only when nothing is left, ends the loops of the other functions. A reader keeps its position in
 * m_sRest between ReadGroup calls, so it makes one pass.
 */
#include "config/ValueList.h"

#include "config/Numbers.h"

#include <algorithm>

namespace VideoOverlay {
namespace {

double ConvertValue(std::string_view value, ValueConversion conversion)
{
    return conversion == ValueConversion::Integer ? static_cast<double>(Atoi(value)) : Atof(value);
}

} // namespace

std::string_view NextValue(std::string_view& rest) noexcept
{
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    const size_t end = rest.find(' ', start);
    const std::string_view value = rest.substr(start, end == std::string_view::npos ? end : end - start);
    rest.remove_prefix(start + value.size());
    return value;
}

std::vector<std::string_view> SplitValueList(std::string_view text)
{
    std::vector<std::string_view> values;
    for (std::string_view value = NextValue(text); !value.empty(); value = NextValue(text))
        values.push_back(value);
    return values;
}

size_t CountValues(std::string_view text) noexcept
{
    size_t count = 0;
    while (!NextValue(text).empty())
        ++count;
    return count;
}

ValueListReader::ValueListReader(std::string_view text, const ValueListFormat& format) noexcept
    : m_sRest(text), m_oFormat(format)
{
    // Keeps ReadGroup's index inside the arrays of kMaxGroupSize entries.
    m_oFormat.m_nGroupSize = std::clamp(m_oFormat.m_nGroupSize, int32_t{1}, kMaxGroupSize);
}

bool ValueListReader::ReadGroup(ValueGroup& group) noexcept
{
    group.fill(0.0);
    int32_t read = 0;
    for (; read < m_oFormat.m_nGroupSize; ++read) {
        const std::string_view value = NextValue(m_sRest);
        if (value.empty())
            break;
        group[read] = ConvertValue(value, m_oFormat.m_oConversions[read]);
    }
    if (read == m_oFormat.m_nGroupSize)
        return true;
    // With groups of two, "1 2 3" gives (1, 2), then stops at read == 1: ZeroFilled returns (3,
    // 0), Dropped returns false although group already holds the 3.
    return read > 0 && m_oFormat.m_nIncomplete == IncompleteGroup::ZeroFilled;
}

} // namespace VideoOverlay
