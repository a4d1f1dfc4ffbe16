/*
 * Loads a configuration document into memory, explains in words why its text would be turned down,
 * and swaps the root element's name by editing the raw characters. The loading check runs from the
 * cheapest test to the overlay's own reader, so the first failing step supplies the message.
 * Renaming works on offsets in the string rather than on a parsed tree, which keeps formatting,
 * comments and attribute order as they were. The functions share no state and pass the text from
 * one to the next as plain strings.
 */
#include "DocumentText.h"

#include "ToolError.h"
#include "xml/TextFile.h"
#include "xml/XmlNode.h"
#include "xml/XmlTextScreen.h"

#include <pugixml.hpp>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <fstream>

namespace {

bool IsNameChar(char c)
{
    // The cast keeps bytes above 0x7F from reaching isalnum as negative values, which it does not
    // accept. Such bytes count as name characters so that a UTF-8 name is taken whole.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == ':' || c == '-' || c == '.' || u >= 0x80;
}

// Offset of the root element's name in its start tag: after white space, byte-order
// marks, the declaration, comments and processing instructions.
std::optional<size_t> RootNameOffset(const std::string& text)
{
    size_t i = 0;
    for (;;) {
        // The index moves only past text that has been matched, so it never exceeds the size;
        // compare would throw beyond it.
        if (text.compare(i, 3, "\xEF\xBB\xBF") == 0)
            i += 3;
        else if (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        else if (text.compare(i, 4, "<!--") == 0) {
            // The search starts after the four opening characters, so the dashes of "<!-->" do not
            // also serve as the comment's end.
            const size_t end = text.find("-->", i + 4);
            if (end == std::string::npos)
                return std::nullopt;
            i = end + 3;
        } else if (text.compare(i, 2, "<?") == 0) {
            const size_t end = text.find("?>", i + 2);
            if (end == std::string::npos)
                return std::nullopt;
            i = end + 2;
        } else if (i + 1 < text.size() && text[i] == '<' && IsNameChar(text[i + 1])) {
            return i + 1;
        } else {
            return std::nullopt;
        }
    }
}

} // namespace

std::string ReadDocumentFile(const std::string& sPath)
{
    struct stat info {};
    if (stat(sPath.c_str(), &info) != 0)
        throw CToolError(sPath, "cannot read: " + ErrnoText(errno));
    if (S_ISDIR(info.st_mode))
        throw CToolError(sPath, "cannot read: is a directory");
    // The size is checked before reading, so an oversized file is never pulled into memory.
    if (static_cast<size_t>(info.st_size) > XmlUtils::kMaxXmlTextBytes)
        throw CToolError(sPath, "larger than a configuration document may be (4 MiB)");
    std::ifstream file(sPath, std::ios::binary);
    if (!file)
        throw CToolError(sPath, "cannot read: " + ErrnoText(errno ? errno : EACCES));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw CToolError(sPath, "cannot read: " + ErrnoText(errno ? errno : EIO));
    return text;
}

std::optional<std::string> DocumentLoadProblem(const std::string& sText)
{
    if (sText.find_first_not_of(" \t\r\n") == std::string::npos)
        return "empty: no configuration document";
    if (!XmlUtils::ScreenXmlText(sText))
        return "refused: not XML markup, a malformed XML declaration, a document type declaration or a "
               "character XML does not allow";
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(sText.data(), sText.size());
    if (!parsed) {
        size_t line = 1, column = 1;
        for (ptrdiff_t i = 0; i < parsed.offset && i < static_cast<ptrdiff_t>(sText.size()); ++i, ++column)
            if (sText[static_cast<size_t>(i)] == '\n')
                ++line, column = 0;
        return "not well-formed XML at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
               parsed.description();
    }
    // The text passed pugixml, but the overlay reads through its own node class, so that class has
    // the last word.
    XmlUtils::CXmlNode root;
    if (!root.LoadXmlText(sText))
        return "the overlay's XML reader does not load it";
    return std::nullopt;
}

std::string OverlayRootName(const std::string& sText)
{
    XmlUtils::CXmlNode root;
    // A text that does not load gives an empty name, not an exception.
    if (!root.LoadXmlText(sText))
        return {};
    return root.ReadName();
}

std::optional<std::string> WithRootName(const std::string& sText, const std::string& sName)
{
    const std::optional<size_t> start = RootNameOffset(sText);
    if (!start)
        return std::nullopt;
    size_t nameEnd = *start;
    while (nameEnd < sText.size() && IsNameChar(sText[nameEnd]))
        ++nameEnd;
    const std::string oldName = sText.substr(*start, nameEnd - *start);
    // The start tag ends at the first '>' outside a quoted attribute value.
    size_t tagEnd = nameEnd;
    // Only the quote character that opened a value closes it, so in <a b="it's > 1"> neither the
    // apostrophe nor the inner '>' ends anything.
    for (char quote = 0; tagEnd < sText.size() && (quote || sText[tagEnd] != '>'); ++tagEnd)
        if (sText[tagEnd] == '"' || sText[tagEnd] == '\'')
            quote = quote == 0 ? sText[tagEnd] : (quote == sText[tagEnd] ? 0 : quote);
    if (tagEnd >= sText.size())
        return std::nullopt;
    std::string result = sText;
    const bool selfClosing = tagEnd > 0 && sText[tagEnd - 1] == '/';
    if (!selfClosing) {
        // The root's end tag is the last end tag of the document.
        const size_t endTag = sText.rfind("</" + oldName);
        if (endTag == std::string::npos || endTag < tagEnd)
            return std::nullopt;
        // The end tag is replaced first because it lies later in the text: a new name of another
        // length would shift it, while the start offset stays valid. For "<ab>x</ab>" the edits
        // fall at offset 7, then at 1.
        result.replace(endTag + 2, oldName.size(), sName);
    }
    result.replace(*start, oldName.size(), sName);
    return result;
}
