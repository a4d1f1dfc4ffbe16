// Value lists: attribute texts of numbers separated by spaces, from which the keyframe
// paths are built.
//
// The only separator is the space character; a run of spaces is one separator, and
// spaces at either end add no value. Any other character, a tab included, belongs to the
// value it stands in (whose number then ends there). Each value is converted on its own,
// so a value that is not a number reads as 0 and still counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace VideoOverlay {

// How one value of a group is read: Real with Atof, Integer with Atoi (then held as a
// double, a whole number).
enum class ValueConversion : int32_t { Real, Integer };

// What a list whose value count is not a multiple of its group size does with the last,
// incomplete group.
//
// Dropped is our rule for every list whose syntax leaves this open (the keyframe lists):
// the complete groups before the incomplete one are kept and the incomplete one is
// ignored, so a list with one value too many or too few still configures everything it
// fully describes. ZeroFilled completes the group with zeros (a lone last coordinate x
// of a point list is the point (x, 0)).
enum class IncompleteGroup : int32_t { Dropped, ZeroFilled };

inline constexpr int32_t kMaxGroupSize = 3;

// One list's syntax: the conversions of one group, in order. A group size outside
// 1 … kMaxGroupSize is read as the nearest size inside.
struct ValueListFormat {
    int32_t m_nGroupSize;
    std::array<ValueConversion, kMaxGroupSize> m_oConversions;
    IncompleteGroup m_nIncomplete;
};

using ValueGroup = std::array<double, kMaxGroupSize>;

// The next value of rest, which is advanced past it; empty when no value is left.
std::string_view NextValue(std::string_view& rest) noexcept;

// All values of text, in order, as views into text.
std::vector<std::string_view> SplitValueList(std::string_view text);

// The number of values in text.
size_t CountValues(std::string_view text) noexcept;

// Reads a list group by group, in text order, without allocating. The text must outlive
// the reader.
class ValueListReader {
public:
    ValueListReader(std::string_view text, const ValueListFormat& format) noexcept;

    // Fills the first m_nGroupSize entries of group with the next group's converted
    // values; false when no group is left (an incomplete last group counts as left only
    // under IncompleteGroup::ZeroFilled).
    bool ReadGroup(ValueGroup& group) noexcept;

private:
    std::string_view m_sRest;
    ValueListFormat m_oFormat;
};

} // namespace VideoOverlay
