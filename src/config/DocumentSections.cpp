/*
 * Looks up names by linear scan, comparing exact bytes, and returns the first match as a pointer
 * into the table or span searched, so a FindValue result is valid only while the array behind
 * values lives.
 */
#include "config/DocumentSections.h"

#include <algorithm>

namespace VideoOverlay {

const DocumentSection* FindSection(std::string_view element) noexcept
{
    const auto* found = std::find_if(std::begin(kDocumentSections), std::end(kDocumentSections),
                                     [element](const DocumentSection& section) { return section.m_sElement == element; });
    return found == std::end(kDocumentSections) ? nullptr : found;
}

const DocumentValue* FindValue(std::span<const DocumentValue> values, std::string_view name) noexcept
{
    const auto found = std::find_if(values.begin(), values.end(),
                                    [name](const DocumentValue& value) { return value.m_sName == name; });
    return found == values.end() ? nullptr : &*found;
}

} // namespace VideoOverlay
