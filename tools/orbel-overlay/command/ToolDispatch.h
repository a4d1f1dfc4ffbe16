// The tool's first word: a command, or help, the version, and the generated man page and
// shell completion the build installs.
#pragma once

#include <span>
#include <string>

// Runs what the words (the program's arguments) ask for and returns the exit code;
// failures are thrown as CToolError. No words: the help on standard error, exit 2.
int RunTool(std::span<const std::string> words);
