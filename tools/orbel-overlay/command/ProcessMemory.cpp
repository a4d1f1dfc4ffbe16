#include "ProcessMemory.h"

#include <cstdlib> // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// glibc's largest mmap threshold on 64-bit systems: blocks below it come from the heap
// and are reused. A fixed threshold also replaces glibc's sliding one, which starts at
// 128 KB and rises only as blocks above it are freed, each of those unmapped first.
constexpr int kMmapThresholdBytes = 32 * 1024 * 1024;
// Free memory at the top of a heap kept rather than trimmed. Measured on this project's
// machine (1080p, 250 frames, one core, three runs each): without these two settings
// 10.4-12.3 s of wall time and 0.13-0.99 s of system time, with them 10.3-10.4 s and
// 0.08-0.14 s; 9 unmaps a render instead of 70. The page faults stay (28 000: the first
// touch of each encoder's and pipeline's memory, which no setting avoids).
constexpr int kTrimThresholdBytes = 1024 * 1024 * 1024;

} // namespace

void KeepFreedMemory() noexcept
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
}
