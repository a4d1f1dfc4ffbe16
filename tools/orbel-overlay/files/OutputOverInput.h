// The refusal to write an output over one of the run's own inputs: the renamed output
// would replace the input, by whatever name (a hard link, a symbolic link, another
// path to the same folder) the two are given.
#pragma once

#include "OutputTarget.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct NamedInput {
    std::string_view m_sRole; // "the background"
    std::string m_sPath;
};

// Throws CToolError naming the output when it is the same file (device and inode, links
// followed) as an input; for a sequence, when one of its files 1 to nFiles is. Inputs
// that do not exist are left to their readers to report.
void RefuseOutputOverInputs(const std::string& sOutput, OutputKind nKind, int64_t nFiles,
                            std::span<const NamedInput> inputs);
