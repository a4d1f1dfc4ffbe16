/*
 * Turns the text of one XML element into an EffectDescription. ReadEffectDescription parses the
 * text and picks a reader by element name, and the readers pass number attributes through strict
 * parsers that must consume the whole string. The kind is set only after a reader has accepted
 * every attribute. A refused element can leave some settings already filled, so m_nKind must be
 * looked at before them.
 */
#include "EffectDescription.h"

#include "TransitionCatalogue.h"

#include <config/Numbers.h>
#include <xml/TextConversion.h>
#include <xml/XmlNode.h>

#include <string>

namespace {

constexpr std::string_view kChromaKeyElement = "ImageTransform-EffectChromoKeyLevel";
constexpr std::string_view kComposeElement = "VideoCompose";

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Digits from `at` to the end or to the first non-digit; the count of them.
std::size_t DigitRun(std::string_view text, std::size_t at) noexcept
{
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - at;
}

// "%d" text within 32 bits.
bool ReadInteger(std::string_view text, int32_t& value) noexcept
{
    // A lone minus sign leaves no digits and is refused below, as is empty text.
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t digits = DigitRun(text, start);
    if (digits == 0 || start + digits != text.size())
        return false;
    int64_t magnitude = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after each digit, so magnitude is at most 2^31 before the next multiplication and
        // cannot overflow 64 bits. The limit is one above INT32_MAX to let -2147483648 through;
        // the positive 2147483648 is refused after the sign is applied.
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX)
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

// "%f" text: [-]digits[.digits].
bool ReadDecimal(std::string_view text, double& value)
{
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t whole = DigitRun(text, start);
    std::size_t end = start + whole;
    if (whole == 0)
        return false;
    // For "-0.5" start is 1 and end is 2 here, then 4, the full length. "1." and ".5" are refused.
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = DigitRun(text, end + 1);
        if (fraction == 0)
            return false;
        end += 1 + fraction;
    }
    if (end != text.size())
        return false;
    value = VideoOverlay::Atof(text);
    return true;
}

bool ReadChromaKey(const XmlUtils::CXmlNode& element, ChromaKeySettings& settings)
{
    const std::string composeAlpha = element.ReadAttribute("composealpha", "");
    if (composeAlpha != "0" && composeAlpha != "1")
        return false;
    settings.m_bComposeAlpha = composeAlpha == "1";
    return ReadInteger(element.ReadAttribute("color", ""), settings.m_nColor) &&
           ReadInteger(element.ReadAttribute("threshold", ""), settings.m_nThreshold);
}

bool ReadCompose(const XmlUtils::CXmlNode& element, ComposeSettings& settings)
{
    // The order matters: FindTransition looks up the number that the second ReadInteger line has
    // just stored.
    return ReadDecimal(element.ReadAttribute("Time", ""), settings.m_dDuration) &&
           ReadInteger(element.ReadAttribute("effectid", ""), settings.m_nEffect) &&
           ReadInteger(element.ReadAttribute("AudioEffectID", ""), settings.m_nAudioEffect) &&
           FindTransition(settings.m_nEffect) != nullptr;
}

} // namespace

EffectDescription ReadEffectDescription(std::u16string_view text)
{
    EffectDescription description;
    if (text.find(u'\0') != std::u16string_view::npos)
        return description;
    XmlUtils::CXmlNode element;
    if (!element.LoadXmlText(XmlUtils::ToNarrow(text)))
        return description;
    const std::string name = element.ReadName();
    if (name == kChromaKeyElement && ReadChromaKey(element, description.m_oChromaKey))
        description.m_nKind = EffectKind::ChromaKey;
    else if (name == kComposeElement && ReadCompose(element, description.m_oCompose))
        description.m_nKind = EffectKind::Compose;
    return description;
}
