// Words laid out in lines for a terminal's help text.
#pragma once

#include <string>
#include <string_view>

// The text's words (split at spaces) in lines of at most nWidth characters, the first
// after nFirstIndent spaces, the others after nIndent; a word longer than a line stands
// alone on its line. A group from '[' to its ']' is kept on one line as one word. Every line ends with '\n'; an empty text gives no lines.
std::string WrapText(std::string_view sText, size_t nFirstIndent, size_t nIndent, size_t nWidth);
