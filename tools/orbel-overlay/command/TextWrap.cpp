/*
 * Fills each line greedily, holding the current line back until the next word would overflow it or
 * the text ends.
 */
#include "TextWrap.h"

#include <algorithm>

std::string WrapText(std::string_view sText, size_t nFirstIndent, size_t nIndent, size_t nWidth)
{
    std::string text;
    std::string line(nFirstIndent, ' ');
    bool lineHasWord = false;
    size_t at = 0;
    while (at < sText.size()) {
        if (sText[at] == ' ') {
            ++at;
            continue;
        }
        // A bracketed group ("[0 to 64]") is one word.
        const size_t close = sText[at] == '[' ? sText.find(']', at) : std::string_view::npos;
        // Searching from the ']' keeps what is attached to it, as in "[0 to 64],". An unclosed '['
        // is split at spaces like other text.
        const size_t end = std::min(sText.find(' ', close == std::string_view::npos ? at : close), sText.size());
        const std::string_view word = sText.substr(at, end - at);
        at = end;
        // The 1 is the joining space: at width 10, a line of 6 takes a word of 3 but not of 4.
        if (lineHasWord && line.size() + 1 + word.size() > nWidth) {
            text += line + "\n";
            line.assign(nIndent, ' ');
            lineHasWord = false;
        }
        line += (lineHasWord ? " " : "") + std::string(word);
        lineHasWord = true;
    }
    if (lineHasWord)
        text += line + "\n";
    return text;
}
