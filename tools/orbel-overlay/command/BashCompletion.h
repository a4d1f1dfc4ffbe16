// The bash completion of orbel-overlay, made from the command table: the commands, each
// command's options, file or folder names where a value or a positional word is one, and
// the choices of an option with few values. The build writes it with
// "orbel-overlay --bash-completion"; sourced, it defines _orbel_overlay for "complete -F".
#pragma once

#include "CommandDefinition.h"

#include <span>
#include <string>

std::string BashCompletionScript(std::span<const CommandDefinition> commands);
