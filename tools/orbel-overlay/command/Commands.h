// The subcommands of orbel-overlay. Each takes the words after its name and returns the
// exit code; failures are thrown as CToolError.
#pragma once

#include "CommandDefinition.h"

#include <span>
#include <string>

int RunRender(std::span<const std::string> args);
// Joins the parts of render --segment K/N into one video.
int RunJoin(std::span<const std::string> args);
int RunDemo(std::span<const std::string> args);
int RunLint(std::span<const std::string> args);
int RunPlot(std::span<const std::string> args);

// Every subcommand with its option table, in the order the help lists them.
std::span<const CommandDefinition> ToolCommands();
