/*
 * Pins the tables that describe the document: which root values and sections exist, in which
 * order, and how each attribute's text is converted. The tests compare the tables with literal
 * copies and go through FindSection and FindValue for the lookups. A deliberate change to a table
 * therefore needs the matching change here.
 */
#include "config/DocumentSections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VideoOverlay;

// Gathering the names into one vector lets a single comparison check spelling, count and order
// together.
std::vector<std::string_view> Names(std::span<const DocumentValue> values)
{
    std::vector<std::string_view> names;
    for (const DocumentValue& value : values)
        names.push_back(value.m_sName);
    return names;
}

TEST(DocumentSections, RootValuesAndSectionsInReadingOrder)
{
    EXPECT_EQ(Names(kRootValues), (std::vector<std::string_view>{"StartTime", "EndTime", "centerx", "centery",
                                                                   "AlphaTransparency"}));
    std::vector<std::string_view> sections;
    for (const DocumentSection& section : kDocumentSections)
        sections.push_back(section.m_sElement);
    EXPECT_EQ(sections, (std::vector<std::string_view>{"Rotate", "ChromokeySetting", "Scale", "Move", "MovePreset",
                                                       "CubicBezierCurve", "VideoComposeBegin", "VideoComposeEnd"}));
}

// The list is null for each kind other than ValueKind::List.
struct AttributeCase {
    std::string_view element;
    std::string_view attribute;
    ValueKind kind;
    const ValueListFormat* list;
};

TEST(DocumentSections, AttributesCarryTheirConversion)
{
    // An attribute name is not unique across sections: Time is a list in CubicBezierCurve but an
    // integer in VideoComposeBegin, and Units has a different list in Rotate and Scale. Each row
    // therefore names its element as well.
    const AttributeCase cases[] = {
        {"Rotate", "Units", ValueKind::List, &kRotateUnitsList},
        {"Rotate", "Angle", ValueKind::Real, nullptr},
        {"ChromokeySetting", "color", ValueKind::Integer, nullptr},
        {"ChromokeySetting", "threshold", ValueKind::Integer, nullptr},
        {"Scale", "Units", ValueKind::List, &kScaleUnitsList},
        {"Move", "TypeInterpolation", ValueKind::Integer, nullptr},
        {"Move", "Path", ValueKind::List, &kMovePathList},
        {"MovePreset", "PresetName", ValueKind::Text, nullptr},
        {"MovePreset", "TimeBegin", ValueKind::Integer, nullptr},
        {"MovePreset", "TimeEnd", ValueKind::Integer, nullptr},
        {"MovePreset", "CurlsCount", ValueKind::Integer, nullptr},
        {"MovePreset", "SpiralRadius", ValueKind::Integer, nullptr},
        {"MovePreset", "FromCenter", ValueKind::Integer, nullptr},
        {"CubicBezierCurve", "Time", ValueKind::List, &kBezierTimeList},
        {"CubicBezierCurve", "Points", ValueKind::List, &kBezierPointsList},
        {"VideoComposeBegin", "Time", ValueKind::Integer, nullptr},
        {"VideoComposeBegin", "effectid", ValueKind::Integer, nullptr},
        {"VideoComposeEnd", "Time", ValueKind::Integer, nullptr},
        {"VideoComposeEnd", "effectid", ValueKind::Integer, nullptr},
    };
    // The rows below only prove that the listed attributes exist. Comparing the total, 19, also
    // catches an attribute added to a section without a row here.
    size_t attributes = 0;
    for (const DocumentSection& section : kDocumentSections)
        attributes += section.m_oAttributes.size();
    EXPECT_EQ(attributes, std::size(cases));
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + std::string(c.attribute));
        const DocumentSection* section = FindSection(c.element);
        // The assertion ends the whole test on a missing section, before the pointer is used, so
        // later rows are not checked then.
        ASSERT_NE(section, nullptr);
        const DocumentValue* value = FindValue(section->m_oAttributes, c.attribute);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->m_nKind, c.kind);
        // Lists are compared by address, not content. Scale and Rotate units have the same syntax,
        // two reals with incomplete groups dropped, and only the address tells them apart.
        EXPECT_EQ(value->m_pList, c.list);
    }
}

// The format is held by reference, so a case looks at the table's own object and not at a copy.
struct ListCase {
    const char* name;
    const ValueListFormat& format;
    std::vector<ValueConversion> conversions;
    IncompleteGroup incomplete;
};

TEST(DocumentSections, ValueListSyntax)
{
    using enum ValueConversion;
    // The conversions apply in turn within a group, so a Move Path group is one real followed by
    // two integers. Bezier Points is the only list here that fills an incomplete group with zero,
    // which agrees with the curve path tests, where a lone last x of 7 becomes the point (7, 0).
    const ListCase cases[] = {
        {"Move Path", kMovePathList, {Real, Integer, Integer}, IncompleteGroup::Dropped},
        {"Scale Units", kScaleUnitsList, {Real, Real}, IncompleteGroup::Dropped},
        {"Rotate Units", kRotateUnitsList, {Real, Real}, IncompleteGroup::Dropped},
        {"Bezier Time", kBezierTimeList, {Real}, IncompleteGroup::Dropped},
        {"Bezier Points", kBezierPointsList, {Real, Real}, IncompleteGroup::ZeroFilled},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This must hold before the comparison below, which takes the first m_nGroupSize
        // conversions; a wrong size would set a wrong range.
        ASSERT_EQ(c.format.m_nGroupSize, static_cast<int32_t>(c.conversions.size()));
        EXPECT_EQ(std::vector<ValueConversion>(c.format.m_oConversions.begin(),
                                               c.format.m_oConversions.begin() + c.format.m_nGroupSize),
                  c.conversions);
        EXPECT_EQ(c.format.m_nIncomplete, c.incomplete);
    }
}

// Lookup is case-sensitive and gives null for an unknown or empty name: "Move" is a section,
// "move" is not.
TEST(DocumentSections, NamesAreExact)
{
    EXPECT_EQ(FindSection("move"), nullptr);
    EXPECT_EQ(FindSection(""), nullptr);
    EXPECT_EQ(FindValue(kRootValues, "starttime"), nullptr);
    // Finding the exact spelling shows that the null above comes from the letter case and not from
    // a missing entry.
    EXPECT_NE(FindValue(kRootValues, "StartTime"), nullptr);
    EXPECT_EQ(kBgraRootName, "bgra");
}

} // namespace
