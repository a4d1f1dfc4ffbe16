/*
 * Takes wrapped help text apart by its indentation alone. UnwrappedHelp and HelpEntries both split
 * the text into lines and take a dash after exactly four spaces as the start of an option. The
 * first joins wrapped lines so that wording can be searched; the second keeps the layout,
 * recording where each description starts and how far its further lines are indented.
 */
#include "HelpLayout.h"

#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& sText)
{
    std::vector<std::string> lines;
    std::istringstream stream(sText);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A line of spaces only gives its own length, so an indent below the size means that the line has
// text.
size_t Indent(const std::string& sLine)
{
    const size_t first = sLine.find_first_not_of(' ');
    return first == std::string::npos ? sLine.size() : first;
}

bool IsOptionLine(const std::string& sLine)
{
    return Indent(sLine) == 4 && sLine.size() > 4 && sLine[4] == '-';
}

bool IsContinuation(const std::string& sLine)
{
    const size_t indent = Indent(sLine);
    return indent < sLine.size() && (indent > 4 || (indent == 4 && sLine[4] != '-'));
}

} // namespace

std::string UnwrappedHelp(const std::string& sHelp)
{
    std::string text;
    for (const std::string& line : Lines(sHelp)) {
        if (IsContinuation(line) && !text.empty() && text.back() == '\n') {
            // The newline that ended the previous line becomes the space between the joined words.
            text.back() = ' ';
            text += line.substr(Indent(line));
        } else if (IsOptionLine(line) && line.find("  ", 4) != std::string::npos) {
            const size_t gap = line.find("  ", 4);
            text += line.substr(0, gap) + " " + line.substr(line.find_first_not_of(' ', gap));
        } else {
            text += line;
        }
        text += "\n";
    }
    return text;
}

std::vector<HelpEntry> HelpEntries(const std::string& sHelp)
{
    std::vector<HelpEntry> entries;
    bool inEntry = false;
    for (const std::string& line : Lines(sHelp)) {
        if (IsOptionLine(line)) {
            // The term ends at the first run of two spaces; a term alone on its line has
            // its description on the next (its column is that line's).
            const size_t gap = line.find("  ", 4);
            // For "    --fps RATE    frames" the gap is at 14, so the term is the 10 characters
            // from 4 and the column is 18.
            const size_t column = gap == std::string::npos ? std::string::npos : line.find_first_not_of(' ', gap);
            entries.push_back({line.substr(4, gap == std::string::npos ? std::string::npos : gap - 4), column, {}});
            inEntry = true;
        } else if (inEntry && Indent(line) > 4 && Indent(line) < line.size()) {
            HelpEntry& entry = entries.back();
            if (entry.m_nColumn == std::string::npos)
                entry.m_nColumn = Indent(line);
            else
                entry.m_oContinuations.push_back(Indent(line));
        } else {
            // A blank line or one indented by four or less closes the entry, so deeper text after
            // it is not counted as its continuation.
            inEntry = false;
        }
    }
    return entries;
}
