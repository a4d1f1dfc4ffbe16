#include "PlotTicks.h"

#include <cmath>
#include <cstdio>

namespace {

// The first tick's index and the count, or a count of 0 when the range has none.
struct TickSpan {
    double m_dFirst;
    double m_dCount;
};

TickSpan SpanAt(double dMin, double dMax, double dStep)
{
    const double first = std::ceil(dMin / dStep), last = std::floor(dMax / dStep);
    return {first, last >= first ? last - first + 1.0 : 0.0};
}

// The fewest decimals that write every multiple of the step exactly, at most 4.
int Decimals(double dStep)
{
    int decimals = 0;
    for (double scaled = dStep; decimals < 4 && std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled; scaled *= 10.0)
        ++decimals;
    return decimals;
}

} // namespace

double RoundStep(double dMin, double dMax, int nMost)
{
    if (!std::isfinite(dMin) || !std::isfinite(dMax) || !(dMax > dMin) || nMost < 2 ||
        !std::isfinite(dMax - dMin))
        return 0.0;
    const double rough = (dMax - dMin) / (nMost - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    if (!(power > 0.0) || !std::isfinite(power))
        return 0.0;
    // The smallest round step whose ticks are few enough; ten times the power is at
    // least the rough step, so it always is.
    for (const double factor : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0}) {
        const double step = factor * power;
        if (SpanAt(dMin, dMax, step).m_dCount <= nMost)
            return step;
    }
    return 10.0 * power;
}

std::vector<double> RoundTicks(double dMin, double dMax, int nMost)
{
    const double step = RoundStep(dMin, dMax, nMost);
    if (step == 0.0)
        return {};
    const TickSpan span = SpanAt(dMin, dMax, step);
    std::vector<double> ticks;
    for (double i = 0; i < span.m_dCount; ++i) {
        const double value = (span.m_dFirst + i) * step;
        ticks.push_back(value == 0.0 ? 0.0 : value); // no "-0"
    }
    return ticks;
}

std::string TickLabel(double dValue, double dStep)
{
    char text[40];
    if (std::fabs(dValue) >= 1e6 || (dStep > 0.0 && dStep < 1e-4))
        std::snprintf(text, sizeof text, "%.3g", dValue);
    else {
        std::snprintf(text, sizeof text, "%.*f", Decimals(dStep), dValue);
    }
    return text;
}
