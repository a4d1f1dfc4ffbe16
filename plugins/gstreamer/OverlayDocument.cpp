/*
 * Turns a file or a given text into configuration text checked to be well-formed XML.
 * LoadOverlayDocument gets the text, refuses blank input, parses it with pugixml and lets
 * ApplyMode rename the root. The parsed tree serves only the check and the renaming; the result
 * carries text. Each failure returns at once with m_sProblem set.
 */
#include "OverlayDocument.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr size_t kMaxDocumentBytes = 4u << 20;

bool ReadFile(const std::string& sPath, std::string& sText, std::string& sProblem)
{
    struct stat info {};
    if (stat(sPath.c_str(), &info) != 0) {
        sProblem = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        sProblem = "cannot read: is a directory";
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (static_cast<unsigned long long>(info.st_size) > kMaxDocumentBytes) {
        sProblem = "larger than a configuration document may be (4 MiB)";
        return false;
    }
    std::ifstream file(sPath, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // Tests file, not content: inserting an empty buffer sets failbit on content, so an empty file
    // passes here and LoadOverlayDocument reports it as empty.
    if (!file) {
        sProblem = "cannot read the file";
        return false;
    }
    sText = content.str();
    return true;
}

// Line and column (from 1) of a byte offset.
std::string PlaceOf(const std::string& sText, ptrdiff_t nOffset)
{
    size_t line = 1, column = 1;
    for (ptrdiff_t i = 0; i < nOffset && i < static_cast<ptrdiff_t>(sText.size()); ++i, ++column)
        if (sText[static_cast<size_t>(i)] == '\n')
            ++line, column = 0;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The root element renamed when the mode asks for another; the text unchanged otherwise.
void ApplyMode(pugi::xml_document& document, std::string& sText, OrbelDrawMode nMode)
{
    pugi::xml_node root = document.document_element();
    if (nMode == ORBEL_MODE_AUTO)
        return;
    const bool bgra = std::strcmp(root.name(), "bgra") == 0;
    // Renames only on a mismatch: ordinary mode turns <bgra> into <overlay>, but a root of any
    // other name keeps it.
    if (bgra == (nMode == ORBEL_MODE_BGRA))
        return;
    root.set_name(nMode == ORBEL_MODE_BGRA ? "bgra" : "overlay");
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    sText = out.str();
}

} // namespace

GType orbel_draw_mode_get_type()
{
    // Static because g_enum_register_static keeps the pointer rather than copying the table, which
    // the null entry ends.
    static const GEnumValue values[] = {
        {ORBEL_MODE_AUTO, "The mode the document's root element names", "auto"},
        {ORBEL_MODE_ORDINARY, "Ordinary mode", "ordinary"},
        {ORBEL_MODE_BGRA, "BGRA mode", "bgra"},
        {0, nullptr, nullptr}};
    static const GType type = g_enum_register_static("OrbelDrawMode", values);
    return type;
}

SOverlayDocument LoadOverlayDocument(const std::string& sLocation, const std::string& sText, OrbelDrawMode nMode)
{
    SOverlayDocument result;
    result.m_sSubject = sLocation.empty() ? "document" : sLocation;
    if (sLocation.empty())
        result.m_sText = sText;
    else if (!ReadFile(sLocation, result.m_sText, result.m_sProblem))
        return result;
    if (result.m_sText.find_first_not_of(" \t\r\n") == std::string::npos) {
        result.m_sProblem = sLocation.empty() ? "no configuration document: set location or document"
                                              : "empty: no configuration document";
        return result;
    }
    pugi::xml_document document;
    // parse_default drops comments; parse_comments keeps them in the tree, so they survive when
    // ApplyMode writes it out again.
    const pugi::xml_parse_result parsed = document.load_buffer(result.m_sText.data(), result.m_sText.size(),
                                                               pugi::parse_default | pugi::parse_comments);
    if (!parsed) {
        result.m_sProblem = "not well-formed XML at " + PlaceOf(result.m_sText, parsed.offset) + ": " +
                            parsed.description();
        return result;
    }
    if (!document.document_element()) {
        result.m_sProblem = "no root element";
        return result;
    }
    ApplyMode(document, result.m_sText, nMode);
    return result;
}
