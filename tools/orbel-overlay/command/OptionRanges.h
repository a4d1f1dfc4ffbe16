// The ranges of the tool's numeric options, shared by the subcommands' option tables.
#pragma once

#include "CommandLine.h"

// A decimal rate keeps three decimals (29.97 is 29970/1000): below 0.01 it would lose
// more than a tenth of its value.
inline constexpr OptionRange kFrameRateRange{
    0.01, 1000.0, false, "a frame rate", "frames per second",
    "a decimal rate is kept to a thousandth, and no display shows more than 1000"};

// Times into a render are seconds; far beyond any real video, 10^7 s (about 115 days)
// catches a time written in milliseconds or frames.
inline constexpr std::string_view kSecondsWhy =
    "about 115 days at most, so that a time in milliseconds or frames is not taken for seconds";
inline constexpr OptionRange kStartRange{0.0, 1e7, false, "a start", "seconds into the background", kSecondsWhy};
inline constexpr OptionRange kLengthRange{0.0, 1e7, false, "a length", "seconds", kSecondsWhy};
inline constexpr OptionRange kAtRange{0.0, 1e7, false, "the image's time", "seconds", kSecondsWhy};

inline constexpr OptionRange kThreadsRange{0.0, 64.0, true, "a thread count", "threads (0: the codecs choose)",
                                           "the codecs use no more"};

// Jobs beyond the processors only wait for each other; 256 is more than any one machine here has.
inline constexpr OptionRange kJobsRange{1.0, 256.0, true, "a job count", "jobs (1: the serial render)",
                                        "more jobs than processors gain nothing"};
