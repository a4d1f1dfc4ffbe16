// The configuration document's skeleton as data: the root values, the sections in the
// order the overlay reads them, each section's attributes, and the syntax of every value
// list. Tools and tests read these tables; the path classes parse their lists with the
// formats below, so a list's syntax is stated once.
#pragma once

#include "config/ValueList.h"

#include <span>
#include <string_view>

namespace VideoOverlay {

// Move "Path": time, x, y; x and y are whole numbers.
inline constexpr ValueListFormat kMovePathList{
    3, {ValueConversion::Real, ValueConversion::Integer, ValueConversion::Integer}, IncompleteGroup::Dropped};
// Scale "Units": time, scale factor.
inline constexpr ValueListFormat kScaleUnitsList{
    2, {ValueConversion::Real, ValueConversion::Real}, IncompleteGroup::Dropped};
// Rotate "Units": time, angle in degrees.
inline constexpr ValueListFormat kRotateUnitsList{
    2, {ValueConversion::Real, ValueConversion::Real}, IncompleteGroup::Dropped};
// CubicBezierCurve "Time": the segments' boundary times.
inline constexpr ValueListFormat kBezierTimeList{1, {ValueConversion::Real}, IncompleteGroup::Dropped};
// CubicBezierCurve "Points": control points x, y; a lone last x is the point (x, 0).
inline constexpr ValueListFormat kBezierPointsList{
    2, {ValueConversion::Real, ValueConversion::Real}, IncompleteGroup::ZeroFilled};

// How a value's text is taken: Atof, Atoi, as it is, or as a value list.
enum class ValueKind : int32_t { Real, Integer, Text, List };

struct DocumentValue {
    std::string_view m_sName;
    ValueKind m_nKind;
    // The list's syntax when m_nKind is List; null otherwise.
    const ValueListFormat* m_pList = nullptr;
};

struct DocumentSection {
    std::string_view m_sElement;
    std::span<const DocumentValue> m_oAttributes;
};

// A root element of exactly this name (byte comparison) switches the bgra drawing mode on.
inline constexpr std::string_view kBgraRootName = "bgra";

// Values of the root element, each an attribute of the root or, when there is no such
// attribute, the text of the root's first child element of that name; absent values read
// as "". "AlphaTransparency" is read after all sections, the others before them.
inline constexpr DocumentValue kRootValues[] = {
    {"StartTime", ValueKind::Real},
    {"EndTime", ValueKind::Real},
    {"centerx", ValueKind::Real},
    {"centery", ValueKind::Real},
    {"AlphaTransparency", ValueKind::Integer},
};

inline constexpr DocumentValue kRotateAttributes[] = {
    {"Units", ValueKind::List, &kRotateUnitsList},
    {"Angle", ValueKind::Real},
};
inline constexpr DocumentValue kChromokeyAttributes[] = {
    {"color", ValueKind::Integer},
    {"threshold", ValueKind::Integer},
};
inline constexpr DocumentValue kScaleAttributes[] = {
    {"Units", ValueKind::List, &kScaleUnitsList},
};
inline constexpr DocumentValue kMoveAttributes[] = {
    {"TypeInterpolation", ValueKind::Integer},
    {"Path", ValueKind::List, &kMovePathList},
};
// "PresetName" "Spiral" (exact bytes) selects the spiral; other names select nothing.
inline constexpr DocumentValue kMovePresetAttributes[] = {
    {"PresetName", ValueKind::Text},
    {"TimeBegin", ValueKind::Integer},
    {"TimeEnd", ValueKind::Integer},
    {"CurlsCount", ValueKind::Integer},
    {"SpiralRadius", ValueKind::Integer},
    {"FromCenter", ValueKind::Integer},
};
inline constexpr DocumentValue kCubicBezierCurveAttributes[] = {
    {"Time", ValueKind::List, &kBezierTimeList},
    {"Points", ValueKind::List, &kBezierPointsList},
};
inline constexpr DocumentValue kVideoComposeAttributes[] = {
    {"Time", ValueKind::Integer},
    {"effectid", ValueKind::Integer},
};

// Sections in reading order. Each is the root's first direct child element of that exact
// name; a missing one leaves its feature off. Attributes are read as attributes only
// (no child-element form), absent ones as "". Other elements and attributes are ignored.
inline constexpr DocumentSection kDocumentSections[] = {
    {"Rotate", kRotateAttributes},
    {"ChromokeySetting", kChromokeyAttributes},
    {"Scale", kScaleAttributes},
    {"Move", kMoveAttributes},
    {"MovePreset", kMovePresetAttributes},
    {"CubicBezierCurve", kCubicBezierCurveAttributes},
    {"VideoComposeBegin", kVideoComposeAttributes},
    {"VideoComposeEnd", kVideoComposeAttributes},
};

// The section of exactly that element name, or null.
const DocumentSection* FindSection(std::string_view element) noexcept;

// The value of exactly that name in values, or null.
const DocumentValue* FindValue(std::span<const DocumentValue> values, std::string_view name) noexcept;

} // namespace VideoOverlay
