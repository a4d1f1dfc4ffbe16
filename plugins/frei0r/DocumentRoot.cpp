/*
 * Finds a document's root element with a light scan, not a full XML parse, and renames it to force
 * a drawing mode. InDrawingMode compares the root's name with the mode and calls
 * WithRootElementName only when they disagree. Both rest on RootStartTag, which uses SkipMisc to
 * get past whatever may precede the root.
 */
#include "DocumentRoot.h"

namespace {

bool IsSpace(char16_t c) noexcept
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool EndsName(char16_t c) noexcept
{
    return IsSpace(c) || c == u'/' || c == u'>';
}

// Past white space, comments and processing instructions from at; npos when one of
// them does not end.
size_t SkipMisc(const std::u16string& s, size_t at) noexcept
{
    while (at < s.size()) {
        if (IsSpace(s[at])) {
            // compare clamps its length at the end of the text, so a short tail simply does not
            // match.
            ++at;
        } else if (s.compare(at, 4, u"<!--") == 0) {
            // The search starts behind the opener, so the dashes of "<!--" cannot also serve as
            // the closing ones.
            const size_t end = s.find(u"-->", at + 4);
            if (end == std::u16string::npos)
                return end;
            at = end + 3;
        } else if (s.compare(at, 2, u"<?") == 0) {
            const size_t end = s.find(u"?>", at + 2);
            if (end == std::u16string::npos)
                return end;
            at = end + 2;
        } else {
            break;
        }
    }
    return at;
}

struct StartTag {
    size_t m_nNameAt = 0;
    size_t m_nNameLength = 0;
    size_t m_nEnd = 0; // one past its '>'
    bool m_bEmpty = false;
};

std::optional<StartTag> RootStartTag(const std::u16string& s)
{
    size_t at = !s.empty() && s[0] == u'\uFEFF' ? 1 : 0;
    at = SkipMisc(s, at);
    // A document type declaration also begins with "<!", so a text that has one yields no root and
    // keeps its name in every mode.
    if (at == std::u16string::npos || at + 1 >= s.size() || s[at] != u'<' || EndsName(s[at + 1]) ||
        s[at + 1] == u'!' || s[at + 1] == u'?')
        return std::nullopt;
    StartTag tag;
    tag.m_nNameAt = at + 1;
    size_t i = tag.m_nNameAt;
    while (i < s.size() && !EndsName(s[i]))
        ++i;
    tag.m_nNameLength = i - tag.m_nNameAt;
    // To the tag's '>', outside quoted attribute values.
    char16_t quote = 0;
    // A '>' may stand inside a quoted value, as in a="x>y", and must not end the tag.
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            // The name has at least one character, so s[i - 1] is inside the tag. In <bgra/> it is
            // the slash; after a quoted value ending in a slash it is the quote.
            tag.m_bEmpty = s[i - 1] == u'/';
            tag.m_nEnd = i + 1;
            return tag;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::u16string> RootElementName(const std::u16string& sText)
{
    const auto tag = RootStartTag(sText);
    if (!tag)
        return std::nullopt;
    return sText.substr(tag->m_nNameAt, tag->m_nNameLength);
}

std::optional<std::u16string> WithRootElementName(const std::u16string& sText, const std::u16string& sName)
{
    const auto tag = RootStartTag(sText);
    if (!tag)
        return std::nullopt;
    const std::u16string oldName = sText.substr(tag->m_nNameAt, tag->m_nNameLength);
    std::u16string result = sText;
    if (!tag->m_bEmpty) {
        const size_t end = sText.rfind(u"</" + oldName);
        // A match before the end of the start tag lies inside an attribute value and is no end
        // tag.
        if (end == std::u16string::npos || end < tag->m_nEnd)
            return std::nullopt;
        size_t close = end + 2 + oldName.size();
        while (close < sText.size() && IsSpace(sText[close]))
            ++close;
        // The '>' test also rejects a longer name that merely begins with the old one, such as
        // </bgra2> for bgra. An unfinished comment after the tag makes SkipMisc return npos, which
        // fails the size comparison.
        if (close >= sText.size() || sText[close] != u'>' || SkipMisc(sText, close + 1) != sText.size())
            return std::nullopt;
        // The end tag is replaced first, so the start tag's offset stays valid. In <bgra></bgra>
        // the names are at 8 and 1; writing "overlay" at 1 first would move the other to 11.
        result.replace(end + 2, oldName.size(), sName);
    }
    result.replace(tag->m_nNameAt, tag->m_nNameLength, sName);
    return result;
}

std::optional<DrawingMode> DrawingModeNamed(const std::string& sName) noexcept
{
    if (sName == "document")
        return DrawingMode::Document;
    if (sName == "bgra")
        return DrawingMode::Bgra;
    if (sName == "ordinary")
        return DrawingMode::Ordinary;
    return std::nullopt;
}

std::u16string InDrawingMode(std::u16string sText, DrawingMode nMode)
{
    if (nMode == DrawingMode::Document)
        return sText;
    const auto root = RootElementName(sText);
    const bool isBgra = root && *root == u"bgra";
    // Equal truth values mean the root already suits the mode: bgra wanted and found, or ordinary
    // wanted and another name, or no root, found.
    if ((nMode == DrawingMode::Bgra) == isBgra)
        return sText;
    auto renamed = WithRootElementName(sText, nMode == DrawingMode::Bgra ? u"bgra" : u"overlay");
    return renamed ? std::move(*renamed) : std::move(sText);
}
