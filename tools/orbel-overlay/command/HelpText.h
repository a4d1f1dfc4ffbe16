// The help text, made from the command table: every option with its value's name, its
// description, range or choices, each description starting in one column (the same for
// every command) and wrapped under it within kHelpWidth columns.
#pragma once

#include "CommandDefinition.h"

#include <span>
#include <string>

inline constexpr size_t kHelpWidth = 79;

// What "orbel-overlay help" prints: how to call the tool, then every command with its options.
std::string ToolHelp(std::span<const CommandDefinition> commands);
// What "orbel-overlay help COMMAND" and "orbel-overlay COMMAND --help" print.
std::string CommandHelp(std::span<const CommandDefinition> commands, const CommandDefinition& command);

// "--output, -o OUT": an option as its help line, man page and synopsis name it.
std::string OptionTerm(const OptionDefinition& option);
// The description with its range or choices: "frames per second ... [0.01 to 1000]".
std::string OptionDescription(const OptionDefinition& option);
