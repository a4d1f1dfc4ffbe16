/*
 * Identifies a process by its id together with its start time, both taken from /proc, and judges
 * whether a recorded one has ended. ReadStartTicks does the reading for the other functions and
 * keeps "no such process" apart from "could not tell". That distinction matters because callers
 * delete files on the strength of ProcessIsGone.
 */
#include "ProcessStamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

enum class StatRead { Read, Missing, Unknown };

// Field 22 of /proc/PID/stat. The command name (field 2) is in parentheses and may
// hold spaces and parentheses itself, so the fields are counted from the last ')'.
StatRead ReadStartTicks(int64_t nPid, uint64_t& nTicks)
{
    const std::string path = "/proc/" + std::to_string(nPid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only these two errors show that the process is absent; others, such as a lack of
    // descriptors, say nothing about it.
    if (fd < 0)
        return errno == ENOENT || errno == ESRCH ? StatRead::Missing : StatRead::Unknown;
    char buffer[1024];
    size_t filled = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer + filled, sizeof buffer - 1 - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
        if (filled == sizeof buffer - 1)
            break;
    }
    close(fd);
    const std::string text(buffer, filled);
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return StatRead::Unknown;
    // After ") ": field 3 (the state) is the first; field 22 is the twentieth.
    size_t at = close + 1;
    // The position starts on the space before field 3 and moves one field per step, so 19 steps
    // end on the space before field 22.
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at + 1);
        if (at == std::string::npos)
            return StatRead::Unknown;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t i = at + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Below this bound another digit, even a 9, cannot overflow.
        if (value > (UINT64_MAX - 9) / 10)
            return StatRead::Unknown;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    if (digits == 0)
        return StatRead::Unknown;
    nTicks = value;
    return StatRead::Read;
}

} // namespace

std::optional<ProcessStamp> ThisProcessStamp()
{
    uint64_t ticks = 0;
    const int64_t pid = getpid();
    if (ReadStartTicks(pid, ticks) != StatRead::Read)
        return std::nullopt;
    return ProcessStamp{pid, ticks};
}

std::optional<uint64_t> ProcessStartTicks(int64_t nPid)
{
    uint64_t ticks = 0;
    if (nPid <= 0 || ReadStartTicks(nPid, ticks) != StatRead::Read)
        return std::nullopt;
    return ticks;
}

bool ProcessIsGone(const ProcessStamp& stamp)
{
    // Reading this process's own entry first proves that /proc works; without it, a system lacking
    // /proc would make every process look gone.
    if (stamp.m_nPid <= 0 || !ThisProcessStamp())
        return false;
    uint64_t ticks = 0;
    switch (ReadStartTicks(stamp.m_nPid, ticks)) {
    case StatRead::Missing:
        return true;
    case StatRead::Read:
        // The id exists, but a different start time means it now belongs to a later process. A
        // stamp of 812 with 5000 is gone once process 812 shows 9000.
        return ticks != stamp.m_nStartTicks;
    case StatRead::Unknown:
        break;
    }
    return false;
}
