/*
 * Splits a numbered file name once, at construction, into the literal text before the number, the
 * text after it and a least width. FileName joins the three back together for an index.
 * IndexOfEntry goes the other way, from a folder entry to its index, and accepts the entry only if
 * formatting that index again gives the same digits.
 */
#include "CSequencePattern.h"

#include "ToolError.h"

namespace {

[[noreturn]] void NotAPattern(const std::string& sPattern)
{
    throw CToolError(sPattern, "a sequence name needs exactly one %d or %0Nd (N from 1 to 9); write %% for %");
}

std::string Digits(int64_t nIndex, int nWidth)
{
    std::string digits = std::to_string(nIndex);
    if (static_cast<int>(digits.size()) < nWidth)
        digits.insert(0, static_cast<size_t>(nWidth) - digits.size(), '0');
    return digits;
}

} // namespace

CSequencePattern::CSequencePattern(const std::string& sPattern)
{
    int conversions = 0;
    for (size_t i = 0; i < sPattern.size(); ++i) {
        // Literal text goes before the number until a conversion has been counted, then after it:
        // "a%%b%03d.png" gives "a%b", width 3 and ".png".
        std::string& literal = conversions == 0 ? m_sBefore : m_sAfter;
        if (sPattern[i] != '%') {
            literal += sPattern[i];
            continue;
        }
        if (i + 1 < sPattern.size() && sPattern[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Only a 0 and one digit from 1 to 9 are taken as a width, so "%5d", "%00d" and "%012d"
        // all fail the test for 'd' below.
        if (j + 1 < sPattern.size() && sPattern[j] == '0' && sPattern[j + 1] >= '1' && sPattern[j + 1] <= '9') {
            m_nWidth = sPattern[j + 1] - '0';
            j += 2;
        }
        if (j >= sPattern.size() || sPattern[j] != 'd' || ++conversions > 1)
            NotAPattern(sPattern);
        i = j;
    }
    if (conversions != 1)
        NotAPattern(sPattern);
}

std::string CSequencePattern::FileName(int64_t nIndex) const
{
    return m_sBefore + Digits(nIndex, m_nWidth) + m_sAfter;
}

std::string CSequencePattern::NumberedFolder() const
{
    const size_t slash = m_sBefore.rfind('/');
    return slash == std::string::npos ? std::string() : m_sBefore.substr(0, slash + 1);
}

bool CSequencePattern::NumberInLeaf() const noexcept
{
    return m_sAfter.find('/') == std::string::npos;
}

std::optional<int64_t> CSequencePattern::IndexOfEntry(std::string_view sEntry) const
{
    const std::string_view before = std::string_view(m_sBefore).substr(NumberedFolder().size());
    const std::string_view after = std::string_view(m_sAfter).substr(0, m_sAfter.find('/'));
    // The length test keeps prefix and suffix from sharing characters: with "aa" on both sides,
    // "aaa" would pass the other two tests.
    if (sEntry.size() < before.size() + after.size() || !sEntry.starts_with(before) || !sEntry.ends_with(after))
        return std::nullopt;
    const std::string_view digits = sEntry.substr(before.size(), sEntry.size() - before.size() - after.size());
    // Eighteen digits always fit in int64_t, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 18)
        return std::nullopt;
    int64_t index = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        index = index * 10 + (c - '0');
    }
    // With width 4, index 7 formats as "0007", so "7" and "00007" are both refused.
    if (Digits(index, m_nWidth) != digits)
        return std::nullopt;
    return index;
}
