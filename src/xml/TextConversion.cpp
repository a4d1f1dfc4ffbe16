/*
 * Converts between UTF-8 and UTF-16 one code point at a time: ToWide pairs DecodeUtf8 with
 * AppendUtf16, and ToNarrow joins surrogates before calling AppendUtf8. Malformed input never
 * fails a conversion; it turns into U+FFFD and the loop goes on behind it.
 */
#include "xml/TextConversion.h"

#include <cstddef>
#include <cstdint>

namespace XmlUtils {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf16(std::u16string& sOut, char32_t c)
{
    if (c < 0x10000) {
        sOut.push_back(static_cast<char16_t>(c));
    } else {
        // The 20 bits left after subtracting 0x10000 are split ten and ten: U+1F600 gives offset
        // 0xF600, hence 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        const char32_t nOffset = c - 0x10000;
        sOut.push_back(static_cast<char16_t>(0xD800 + (nOffset >> 10)));
        sOut.push_back(static_cast<char16_t>(0xDC00 + (nOffset & 0x3FF)));
    }
}

// The well-formed range of the second byte of a sequence led by nLead (Unicode table
// 3-7); the remaining continuation bytes are always 0x80..0xBF. Returns the sequence
// length, or 0 when nLead cannot start a sequence.
int SequenceShape(std::uint8_t nLead, std::uint8_t& nLow, std::uint8_t& nHigh)
{
    nLow = 0x80;
    nHigh = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only lead overlong forms of ASCII.
    if (nLead >= 0xC2 && nLead <= 0xDF)
        return 2;
    if (nLead >= 0xE0 && nLead <= 0xEF) {
        // The narrowed bounds rule out overlong forms (after 0xE0 and 0xF0), encoded surrogates
        // (after 0xED) and values above U+10FFFF (after 0xF4).
        if (nLead == 0xE0)
            nLow = 0xA0;
        if (nLead == 0xED)
            nHigh = 0x9F;
        return 3;
    }
    if (nLead >= 0xF0 && nLead <= 0xF4) {
        if (nLead == 0xF0)
            nLow = 0x90;
        if (nLead == 0xF4)
            nHigh = 0x8F;
        return 4;
    }
    return 0;
}

// Decodes the sequence at sText[nPos]; advances nPos past it, or past its maximal
// ill-formed prefix (at least one byte), returning U+FFFD for the latter.
char32_t DecodeUtf8(std::string_view sText, std::size_t& nPos)
{
    // The lead byte is consumed before any check, so every call advances and the loop in ToWide
    // ends.
    const auto nLead = static_cast<std::uint8_t>(sText[nPos++]);
    if (nLead < 0x80)
        return nLead;
    std::uint8_t nLow = 0;
    std::uint8_t nHigh = 0;
    const int nLength = SequenceShape(nLead, nLow, nHigh);
    if (nLength == 0)
        return kReplacement;
    // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4. E2 82
    // AC then builds up as 0x2, 0x82, 0x20AC.
    char32_t c = nLead & (0xFF >> (nLength + 1));
    for (int i = 1; i < nLength; ++i) {
        if (nPos >= sText.size())
            return kReplacement;
        const auto nByte = static_cast<std::uint8_t>(sText[nPos]);
        // The offending byte is not consumed, since it may start a character of its own: E2 82 41
        // gives U+FFFD and then 'A'.
        if (nByte < nLow || nByte > nHigh)
            return kReplacement;
        c = (c << 6) | (nByte & 0x3F);
        ++nPos;
        // Only the second byte has a narrowed range, so the full one is restored for the rest.
        nLow = 0x80;
        nHigh = 0xBF;
    }
    return c;
}

} // namespace

void AppendUtf8(std::string& sOut, char32_t c)
{
    if (c < 0x80) {
        sOut.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        sOut.push_back(static_cast<char>(0xC0 | (c >> 6)));
        sOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        sOut.push_back(static_cast<char>(0xE0 | (c >> 12)));
        sOut.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        sOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        sOut.push_back(static_cast<char>(0xF0 | (c >> 18)));
        sOut.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        sOut.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        sOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string ToNarrow(std::u16string_view sText)
{
    std::string sOut;
    // A lower bound only, as one UTF-16 unit can need three bytes.
    sOut.reserve(sText.size());
    for (std::size_t i = 0; i < sText.size(); ++i) {
        const char16_t c = sText[i];
        if (IsLeadSurrogate(c) && i + 1 < sText.size() && IsTrailSurrogate(sText[i + 1])) {
            AppendUtf8(sOut, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(sText[i + 1]) - 0xDC00));
            ++i;
        } else if (IsLeadSurrogate(c) || IsTrailSurrogate(c)) {
            AppendUtf8(sOut, kReplacement);
        } else {
            AppendUtf8(sOut, c);
        }
    }
    return sOut;
}

std::u16string ToWide(std::string_view sText)
{
    std::u16string sOut;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    sOut.reserve(sText.size());
    std::size_t nPos = 0;
    while (nPos < sText.size())
        AppendUtf16(sOut, DecodeUtf8(sText, nPos));
    return sOut;
}

} // namespace XmlUtils
