// The overlay server module: its lock count, its lock, and the record of its start-up.
//
// The lock count holds one lock per live object, one per LockServer(TRUE) not yet given
// back, and one while any client holds a reference to the class factory; the module may
// unload when it is 0. The count is atomic: it changes on any thread. The module's lock
// serialises the creation of what the module keeps for its life (the class factory, the
// coclass's type information).
#pragma once

#include <orbel/Platform.h>

#include <mutex>

namespace ServerModule {

void Lock() noexcept;
// Removes one lock; a count of 0 stays 0, so that an unbalanced unlock cannot make the
// module look busy for ever.
void Unlock() noexcept;
LONG LockCount() noexcept;

std::mutex& Mutex() noexcept;

// True when the module's start-up failed; the loader is then refused.
bool StartupFailed() noexcept;

} // namespace ServerModule
