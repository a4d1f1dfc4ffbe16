// The ticks of a chart's axis: round numbers (1, 2 or 5 times a power of ten) inside a
// range, and their labels.
#pragma once

#include <string>
#include <vector>

// The ticks within [dMin, dMax], both ends included, at the smallest round step that gives at most
// nMost of them (nMost at least 2). A range that is empty, reversed or not finite gives
// no ticks; no more than nMost ticks are ever returned.
std::vector<double> RoundTicks(double dMin, double dMax, int nMost);

// The step RoundTicks uses for that range; 0 when it gives no ticks.
double RoundStep(double dMin, double dMax, int nMost);

// A tick's label: as many decimals as the step needs, at most 4 ("0.5", "250", "-1.25"); the
// exponent form for magnitudes of a million and above or steps below 0.0001.
std::string TickLabel(double dValue, double dStep);
