// The steps of a row inside a range, found near the row's ends, against the same span by
// division: every field equal, empty spans included, over a table of rows that enter and
// leave at every distance from their ends (within and beyond the look near them), rows
// whose last position overflows 64 bits, and seeded rows of the sizes draws plan.
#include "RowSteps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace OrbelGdiplus;

struct StepsCase {
    std::int64_t nStart;
    std::int64_t nStep;
    std::int64_t nLo;
    std::int64_t nHi;
    std::int64_t nCount;
};

constexpr std::int64_t kOne = 65536;
constexpr std::int64_t kHuge = std::int64_t{1} << 47;

constexpr StepsCase kCases[] = {
    // Still: inside, below, above.
    {5, 0, 0, 10, 7}, {-1, 0, 0, 10, 7}, {11, 0, 0, 10, 1},
    // Rising: inside throughout, entering after 1, 2, 4, 5 and 40 steps, leaving early.
    {0, kOne, 0, 100 * kOne - 1, 100}, {-kOne, kOne, 0, 100 * kOne - 1, 100},
    {-2 * kOne + 1, kOne, 0, 100 * kOne - 1, 101}, {-4 * kOne, kOne, 0, 100 * kOne - 1, 104},
    {-5 * kOne, kOne, 0, 100 * kOne - 1, 106}, {-40 * kOne - 3, kOne, 0, 100 * kOne - 1, 200},
    {0, kOne, 0, 100 * kOne - 1, 300}, {0, 3, 0, 100, 40}, {0, 3, 0, 100, 34}, {1, 3, 0, 100, 35},
    // Falling: the mirror images.
    {99 * kOne, -kOne, 0, 100 * kOne - 1, 100}, {101 * kOne, -kOne, 0, 100 * kOne - 1, 100},
    {106 * kOne - 1, -kOne, 0, 100 * kOne - 1, 120}, {150 * kOne, -kOne, 0, 100 * kOne - 1, 300},
    {100, -3, 0, 100, 40}, {100, -3, 0, 100, 34},
    // Never inside: wholly before, wholly after, stepping over the range.
    {-300 * kOne, kOne, 0, 100 * kOne - 1, 100}, {200 * kOne, kOne, 0, 100 * kOne - 1, 100},
    {-5, 20, 0, 10, 3}, {300 * kOne, -kOne, 0, 100 * kOne - 1, 50}, {-kOne, -kOne, 0, 100 * kOne - 1, 50},
    // One step.
    {0, kOne, 0, 0, 1}, {1, kOne, 0, 0, 1}, {-1, -kOne, 0, 0, 1},
    // Positions past 64 bits along the row.
    {0, kHuge, 0, 3 * kHuge, std::int64_t{1} << 31}, {-kHuge, kHuge, 0, 3 * kHuge, std::int64_t{1} << 31},
    {kHuge, -kHuge, -3 * kHuge, kHuge, std::int64_t{1} << 31}, {std::int64_t{1} << 57, kHuge, 0, kOne, 1 << 20},
};

std::string Describe(const StepsCase& c)
{
    return "start " + std::to_string(c.nStart) + ", step " + std::to_string(c.nStep) + ", bounds " +
           std::to_string(c.nLo) + " .. " + std::to_string(c.nHi) + ", count " + std::to_string(c.nCount);
}

void ExpectSameAsDivision(const StepsCase& c)
{
    SCOPED_TRACE(Describe(c));
    const Span fast = StepsWithin(c.nStart, c.nStep, c.nLo, c.nHi, c.nCount);
    const Span reference = StepsWithinByDivision(c.nStart, c.nStep, c.nLo, c.nHi, c.nCount);
    EXPECT_EQ(fast.nLo, reference.nLo);
    EXPECT_EQ(fast.nHi, reference.nHi);
}

TEST(RowSteps, TheTableGivesTheSpansOfDivision)
{
    for (const StepsCase& c : kCases)
        ExpectSameAsDivision(c);
}

TEST(RowSteps, TheTableGivesTheStepsInsideItsBounds)
{
    // The reference itself: each step of the span inside, its neighbours in the row outside.
    for (const StepsCase& c : kCases) {
        if (c.nCount > 1000)
            continue;
        SCOPED_TRACE(Describe(c));
        const Span span = StepsWithinByDivision(c.nStart, c.nStep, c.nLo, c.nHi, c.nCount);
        for (std::int64_t i = 0; i < c.nCount; ++i) {
            const std::int64_t at = c.nStart + i * c.nStep;
            EXPECT_EQ(i >= span.nLo && i <= span.nHi, at >= c.nLo && at <= c.nHi) << "step " << i;
        }
    }
}

TEST(RowSteps, SeededRowsOfDrawsGiveTheSpansOfDivision)
{
    std::mt19937_64 random(20261225);
    for (int k = 0; k < 200000; ++k) {
        const std::int64_t limit = 1 + static_cast<std::int64_t>(random() % 4096);
        const std::int64_t count = 1 + static_cast<std::int64_t>(random() % 5000);
        std::int64_t step = static_cast<std::int64_t>(random() % (4 * kOne)) - 2 * kOne;
        if (k % 7 == 0)
            step = static_cast<std::int64_t>(random() % 9) - 4;
        const std::int64_t start =
            static_cast<std::int64_t>(random() % (2 * limit * kOne + 1)) - limit * kOne / 2 - 4 * step;
        ExpectSameAsDivision({start, step, 0, limit * kOne - 1, count});
        if (HasFailure())
            return;
    }
}

} // namespace
