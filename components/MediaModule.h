// The counters of the media library, shared by every thread of the process.
#pragma once

#include <media/ComObject.h>

namespace MediaModule {

// Live CVideoFrame instances.
ComCounter& Frames() noexcept;
// Live instances of every media class; class factories are not media objects.
ComCounter& Objects() noexcept;
// The module lock count: live class factories and LockServer locks.
ComCounter& Locks() noexcept;

} // namespace MediaModule
