// The steps of a transformed draw's row that land inside a range: fixed-point positions
// start + i x step, i = 0 .. count - 1, against whole bounds. Every value is exact, in 64
// bits; a position that cannot be computed in 64 bits is decided by division. start and
// the bounds lie within +-2^61 (the draw's are within +-2^57), so that their differences
// do not overflow; count is at least 1.
#pragma once

#include <algorithm>
#include <cstdint>

namespace OrbelGdiplus {

// Whole numbers lo .. hi, both included.
struct Span {
    std::int64_t nLo;
    std::int64_t nHi;
    bool Empty() const noexcept { return nLo > nHi; }
};

inline Span Intersect(Span a, Span b) noexcept { return {std::max(a.nLo, b.nLo), std::min(a.nHi, b.nHi)}; }

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept // b > 0
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) noexcept // b > 0
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The same span by division alone: the reference StepsWithin is tested against.
inline Span StepsWithinByDivision(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi,
                                  std::int64_t count) noexcept
{
    if (step == 0)
        return (lo <= start && start <= hi) ? Span{0, count - 1} : Span{1, 0};
    if (step > 0)
        return Intersect({CeilDiv(lo - start, step), FloorDiv(hi - start, step)}, {0, count - 1});
    return Intersect({CeilDiv(start - hi, -step), FloorDiv(start - lo, -step)}, {0, count - 1});
}

// How far from an end of a row StepsWithin looks for the row's first and last steps
// before it divides: the draw's rows start and end within a step or two of their
// candidates' ends.
constexpr std::int64_t kStepsWalk = 4;

// Whether start + i x step is at least bound (atLeast) or at most bound (not); false,
// with *pComputed false, where the position cannot be computed in 64 bits.
inline bool Reaches(std::int64_t start, std::int64_t step, std::int64_t i, std::int64_t bound, bool atLeast,
             bool* pComputed) noexcept
{
    std::int64_t travel = 0;
    std::int64_t at = 0;
    *pComputed = !__builtin_mul_overflow(i, step, &travel) && !__builtin_add_overflow(start, travel, &at);
    return *pComputed && (atLeast ? at >= bound : at <= bound);
}

// The least i >= 0 with start + i x step on bound's side (the condition holds from some
// i on), found by looking at the first kStepsWalk + 1 steps; false when it is not among them.
inline bool FirstFromWalk(std::int64_t start, std::int64_t step, std::int64_t bound, bool atLeast, std::int64_t* pFirst) noexcept
{
    for (std::int64_t i = 0; i <= kStepsWalk; ++i) {
        bool computed = false;
        if (Reaches(start, step, i, bound, atLeast, &computed)) {
            *pFirst = i;
            return true;
        }
        if (!computed)
            return false;
    }
    return false;
}

// The greatest i <= count - 1 with start + i x step on bound's side (the condition holds
// up to some i), found by looking at the last kStepsWalk + 1 steps that are not negative;
// false when it is not among them.
inline bool LastUpToWalk(std::int64_t start, std::int64_t step, std::int64_t bound, bool atLeast, std::int64_t count,
                  std::int64_t* pLast) noexcept
{
    for (std::int64_t i = count - 1; i >= 0 && i >= count - 1 - kStepsWalk; --i) {
        bool computed = false;
        if (Reaches(start, step, i, bound, atLeast, &computed)) {
            *pLast = i;
            return true;
        }
        if (!computed)
            return false;
    }
    return false;
}

// The steps i of 0 .. count - 1 with lo <= start + i x step <= hi: its ends found by
// looking near the ends of the row, by division where they lie farther in. Either way
// the same span, empty or not.
inline Span StepsWithin(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t count) noexcept
{
    if (step == 0)
        return (lo <= start && start <= hi) ? Span{0, count - 1} : Span{1, 0};
    // Rising positions enter at lo and leave at hi; falling ones the other way about.
    const bool rising = step > 0;
    const std::int64_t enter = rising ? lo : hi;
    const std::int64_t leave = rising ? hi : lo;
    Span steps{};
    if (!FirstFromWalk(start, step, enter, rising, &steps.nLo))
        steps.nLo = std::max<std::int64_t>(rising ? CeilDiv(lo - start, step) : CeilDiv(start - hi, -step), 0);
    if (!LastUpToWalk(start, step, leave, !rising, count, &steps.nHi))
        steps.nHi = std::min(rising ? FloorDiv(hi - start, step) : FloorDiv(start - lo, -step), count - 1);
    return steps;
}

} // namespace OrbelGdiplus
