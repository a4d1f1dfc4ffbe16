// Texts for the path parsing tests.
#pragma once

#include <string>

namespace TestText {

// The values "0 1 2 … count-1", separated by single spaces.
inline std::string CountingValues(size_t count)
{
    std::string text;
    text.reserve(count * 8);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += std::to_string(i);
    }
    return text;
}

} // namespace TestText
