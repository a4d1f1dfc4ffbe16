// The buffer pool under the frames of N threads sharing it: each frame takes an
// overlay-sized buffer (640 x 360 BGRA), writes and reads it and gives it back, then a
// box-sized one (the bounding box of that overlay turned by 30 degrees) likewise, the
// pattern of an ordinary-mode frame's buffers. Frames a second over all threads (real
// time); where the buffers come back to the thread that wrote them, while they are still in
// its core's caches, N threads keep close to N times one thread's rate.
//
// Names: Pool/Frames/real_time/threads:N.
#include "media/BufferPool.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kOverlayBytes = std::size_t{640} * 360 * 4;
constexpr std::size_t kBoxBytes = std::size_t{734} * 644 * 4;

CBufferPool& SharedPool()
{
    static CBufferPool pool;
    return pool;
}

// Writes every byte of a buffer of nBytes taken from pool, reads them back, gives it back;
// false when memory runs out.
bool UseBuffer(CBufferPool& pool, std::size_t nBytes, int nShade)
{
    std::uint8_t* p = pool.Acquire(nBytes, BufferBytes::Overwritten);
    if (!p)
        return false;
    std::memset(p, nShade, nBytes);
    std::uint64_t nSum = 0;
    for (std::size_t at = 0; at + 8 <= nBytes; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + at, 8);
        nSum += word;
    }
    benchmark::DoNotOptimize(nSum);
    pool.Release(p, nBytes);
    return true;
}

void Frames(benchmark::State& state)
{
    CBufferPool& pool = SharedPool();
    const int nShade = state.thread_index() + 1;
    for (auto _ : state) {
        if (!UseBuffer(pool, kOverlayBytes, nShade) || !UseBuffer(pool, kBoxBytes, nShade)) {
            state.SkipWithError("out of memory");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Frames)->Name("Pool/Frames")->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(2)->Threads(4);

} // namespace

BENCHMARK_MAIN();
