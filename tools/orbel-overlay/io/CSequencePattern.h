// A numbered image sequence's name pattern: exactly one "%d" or "%0Nd" (N from 1 to 9)
// and "%%" for a percent sign; the pattern is never handed to printf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CSequencePattern {
public:
    // Throws CToolError naming the pattern when it is not one.
    explicit CSequencePattern(const std::string& sPattern);

    // The name of image nIndex (at least 0).
    std::string FileName(int64_t nIndex) const;

    // The folder whose entries carry the number: the text before the number up to its
    // last '/', with the '/' ("" for the current folder).
    std::string NumberedFolder() const;
    // True when the number stands in the file's own name, not in a folder's.
    bool NumberInLeaf() const noexcept;
    // The index whose name leads through the entry sEntry of NumberedFolder(); nothing
    // when no index gives that entry exactly (so "f-7.png" is no entry of "f-%04d.png").
    std::optional<int64_t> IndexOfEntry(std::string_view sEntry) const;

private:
    std::string m_sBefore; // the literal text before the number, "%%" made "%"
    std::string m_sAfter;  // after it
    int m_nWidth = 0;      // the least count of digits, zeros in front
};
