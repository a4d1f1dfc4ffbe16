// Which process instance wrote a file: its id and its start time, so that a process id
// used again by a later process is not taken for the first one.
#pragma once

#include <cstdint>
#include <optional>

struct ProcessStamp {
    int64_t m_nPid = 0;
    uint64_t m_nStartTicks = 0; // clock ticks after boot, as /proc/PID/stat gives them
};

// This process's stamp; nothing where /proc does not tell it.
std::optional<ProcessStamp> ThisProcessStamp();

// The start time of process nPid; nothing when no such process is visible.
std::optional<uint64_t> ProcessStartTicks(int64_t nPid);

// True only when it is certain that the stamped process runs no more: /proc answers for
// this process, and has no process nPid or one started at another time. Any doubt (no
// /proc, no permission) gives false.
bool ProcessIsGone(const ProcessStamp& stamp);
