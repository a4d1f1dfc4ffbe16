// The manual page orbel-overlay.1, in roff with the man macros, made from the command
// table as the help text is; the build writes it with "orbel-overlay --man".
#pragma once

#include "CommandDefinition.h"

#include <span>
#include <string>

std::string ManPageText(std::span<const CommandDefinition> commands);

// The text as roff reads it literally: backslashes and hyphens escaped, a line that
// would begin with a control character guarded. The text must be one line.
std::string RoffText(std::string_view sText);
