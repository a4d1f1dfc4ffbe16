/*
 * Turns the optional --audio value into a source and path, testing both reserved words before
 * taking any other text as a file name.
 */
#include "AudioChoice.h"

#include "ToolError.h"

AudioChoice AudioChoiceOf(const std::optional<std::string>& value, const std::string& sBackground)
{
    if (!value || *value == "background")
        return {AudioSource::Background, sBackground};
    if (*value == "none")
        return {};
    if (value->empty())
        throw CToolError("--audio", "needs none, background or the name of a file", 2);
    return {AudioSource::File, *value};
}
