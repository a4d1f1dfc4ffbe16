// Number conversions of the configuration document, and the one double-to-integer
// conversion of the project.
//
// Atof and Atoi follow the C library's atof and atoi as the document's readers rely on
// them: leading white space (the C isspace set) is skipped, an optional sign is taken,
// conversion stops at the first character that cannot continue the number, and a text
// without a number at its start gives 0. Unlike the C library they ignore the process's
// locale ("." is always the decimal separator) and give the same result on every
// platform: only decimal notation is read ("0x10" reads as 0, "inf" and "nan" as 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace VideoOverlay {

// The real number at the start of text, correctly rounded to the nearest double. A
// magnitude too large for a double gives ±infinity and one too small gives ±0 or a
// subnormal, as strtod gives them. Never NaN.
double Atof(std::string_view text) noexcept;

// The integer at the start of text; a value outside the 32-bit range saturates to
// INT32_MIN or INT32_MAX. A fraction or exponent ends the number ("12.7" and "1e2" give
// 12 and 1).
int32_t Atoi(std::string_view text) noexcept;

// Cuts value toward zero to a 32-bit integer: NaN gives 0, values beyond the range
// (infinities included) give INT32_MIN or INT32_MAX. Every double that becomes an
// integer in this system goes through here.
int32_t SaturateToInt32(double value) noexcept;

// The value in single precision, as GDI+ takes positions and angles: rounded to
// nearest, ±infinity beyond the largest float, NaN kept.
float SaturateToFloat(double value) noexcept;

} // namespace VideoOverlay
