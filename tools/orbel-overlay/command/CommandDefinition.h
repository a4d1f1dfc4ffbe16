// A subcommand of orbel-overlay as the dispatcher, the help text, the man page and the
// shell completion see it: its name, its words, what it does and its option table.
#pragma once

#include "CommandLine.h"

#include <span>
#include <string>
#include <string_view>

struct CommandDefinition {
    std::string_view m_sName;      // "render"
    std::string_view m_sArguments; // after the name: "CONFIG --background FILE --overlay FILE -o OUT [options]"
    std::string_view m_sSummary;   // what it does, one line in lower case
    std::string m_sDetails;        // more about its words, "OUT: .mp4 ..."; may be empty
    std::span<const OptionDefinition> m_oOptions;
    ValueCompletion m_nPositional; // what its positional words are
    int (*m_pRun)(std::span<const std::string> args); // the words after the name; returns the exit code
};
