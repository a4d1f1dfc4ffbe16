// Numbers as OLE Automation reads and writes them in text, independent of the C locale.
#pragma once

#include <orbel/platform/OleAuto.h>

#include <string>
#include <string_view>

namespace AutomationNumbers {

// Reads a whole text as a number: white space around it; a sign before or after it, or
// parentheses for a negative number; decimal digits with ',' between groups, a '.' part
// and an exponent; or "&H" hexadecimal or "&O" octal digits. S_OK with the value;
// DISP_E_TYPEMISMATCH for text that is not such a number; DISP_E_OVERFLOW for a value
// beyond double's range (one too small reads as 0).
HRESULT Parse(std::u16string_view text, double& value);

// Rounds to the nearest whole number, halves to the even one.
double RoundHalfEven(double value);

// The shortest text of the value to `digits` significant digits, as printf's "%.*G"
// gives it in the C locale but with "0" for negative zero.
std::u16string Format(double value, int digits);

// Decimal text of a whole number.
std::u16string FormatInteger(long long value);

} // namespace AutomationNumbers
