// Readers of the tool's help text as a terminal shows it.
#pragma once

#include <string>
#include <vector>

// The help with each wrapped entry joined into one line: a line indented by more than
// four spaces (a description's continuation) or by exactly four before a word that is not
// an option (a command's details) continues the line before, after one space; an
// option's term is followed by one space.
std::string UnwrappedHelp(const std::string& sHelp);

// One option's line of the help: "    --fps RATE   frames per second ...".
struct HelpEntry {
    std::string m_sTerm;   // "--fps RATE"
    size_t m_nColumn;      // where its description starts (from 0)
    std::vector<size_t> m_oContinuations; // where each continuation line's text starts
};

// Every option line of the help (four spaces, then '-'), with the lines that continue it.
std::vector<HelpEntry> HelpEntries(const std::string& sHelp);
