// The temporary name an output is written under: hidden, in the folder of the final
// name, with the same extension (some writers choose the format by it), and carrying
// the writing process's stamp, so that a later run can tell a leftover of a killed run
// from the file of a run still writing.
//
//   "dir/out.mp4" -> "dir/.out.partial-PID-START-N.mp4"
//
// START is the process's start time (ProcessStamp), N counts the process's temporary
// files.
#pragma once

#include "ProcessStamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The temporary file name (without folder) of a final file name (without folder).
std::string TempLeafFor(std::string_view sFinalLeaf, const ProcessStamp& stamp, uint64_t nCounter);

// Without a stamp of this process (no /proc): ".out.partial-PID-N.mp4", a name that
// ParseTempLeaf does not read, so that no run ever removes it.
std::string UnstampedTempLeafFor(std::string_view sFinalLeaf, int64_t nPid, uint64_t nCounter);

struct TempLeafParts {
    std::string m_sFinalLeaf;
    ProcessStamp m_oWriter;
    uint64_t m_nCounter = 0;
};

// What a file name (without folder) is the temporary name of: exactly when
// TempLeafFor gives the name back from the parts. Numbers are plain decimals without
// leading zeros; nothing for any other name.
std::optional<TempLeafParts> ParseTempLeaf(std::string_view sLeaf);
