// How the process's allocator keeps memory for the render's buffers.
#pragma once

// Called once at start-up, before any thread: buffers the render frees (destination
// frames, pictures, a segment's encoder when its job takes the next segment) stay with
// the process for the next ones instead of going back to the system and coming back as
// fresh pages, each first touch a page fault. Peak memory is unchanged: what is kept is
// what the render held at its peak. A no-op where the C library is not glibc.
void KeepFreedMemory() noexcept;
