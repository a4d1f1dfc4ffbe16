/*
 * Turns UTF-16 text into doubles and doubles back into text. Parse peels its input from the
 * outside in: white space, then parentheses, then one sign. What is left goes to ParseRadix or
 * ParseDecimal, which see only the magnitude, and Parse puts the sign back at the end. A failure
 * comes back as an HRESULT and leaves the caller's value unwritten. No state is kept between
 * calls, so the functions can be called in whatever order suits.
 */
#include "AutomationNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace AutomationNumbers {
namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Gives -1 both for a character that is no digit and for a digit too large for the base: '8' has
// the value 8, which base 8 refuses.
int DigitValue(char16_t c, int base)
{
    int value = -1;
    if (IsDigit(c))
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// "&H..." or "&O...": whole text of digits of that base.
HRESULT ParseRadix(std::u16string_view digits, int base, double& value)
{
    if (digits.empty())
        return DISP_E_TYPEMISMATCH;
    // A double takes long digit strings, rounding past 2^53, where an integer would wrap. "&HFF"
    // gives 15, then 15 * 16 + 15 = 255.
    double result = 0.0;
    for (char16_t c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return DISP_E_TYPEMISMATCH;
        result = result * base + digit;
    }
    // Infinity stays infinite through further digits, so one test after the loop is enough, and a
    // bad digit anywhere is reported as a mismatch first.
    if (!std::isfinite(result))
        return DISP_E_OVERFLOW;
    value = result;
    return S_OK;
}

// Decimal digits with groups, a fraction and an exponent, read by from_chars from plain
// C text.
HRESULT ParseDecimal(std::u16string_view text, double& value)
{
    std::string integer;
    std::string fraction;
    std::size_t i = 0;
    // Commas are dropped wherever they follow the first digit, with no check of group sizes:
    // "1,234" and "12,34" both give 1234.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == u',' && !integer.empty())); ++i)
        if (text[i] != u',')
            integer += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == u'.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            fraction += static_cast<char>(text[i]);
    // Digits on one side of the point are enough, so "5." and ".5" pass and a lone "." does not.
    if (integer.empty() && fraction.empty())
        return DISP_E_TYPEMISMATCH;
    long long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        if (i == text.size() || !IsDigit(text[i]))
            return DISP_E_TYPEMISMATCH;
        // The cap keeps a long run of exponent digits from overflowing the integer.
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (text[i] - u'0'), 1000000);
        if (negative)
            exponent = -exponent;
    }
    if (i != text.size())
        return DISP_E_TYPEMISMATCH;
    // Rebuilt without commas, and with a 0 for a missing whole part: ".5E+3" becomes "0.5e3".
    const std::string plain = (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(exponent);
    double result = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small: the decimal position of the leading digit tells which.
        const std::size_t leading = integer.find_first_not_of('0');
        // "1e400" gives 1 + 400 = 401, an overflow; "0.001e-400" gives -400 - 2 = -402, which
        // reads as 0. Zeros alone are never out of range, so one of the searches finds a digit.
        const long long position = leading != std::string::npos
                                       ? static_cast<long long>(integer.size() - leading) + exponent
                                       : exponent - static_cast<long long>(fraction.find_first_not_of('0'));
        if (position > 0)
            return DISP_E_OVERFLOW;
        result = 0.0;
    } else if (error != std::errc() || end != plain.data() + plain.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    value = result;
    return S_OK;
}

} // namespace

HRESULT Parse(std::u16string_view text, double& value)
{
    text = Trim(text);
    bool negative = false;
    if (text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
        negative = true;
        text = Trim(text.substr(1, text.size() - 2));
    }
    // One sign is taken, from the front if there is one there: "-5-" keeps its last sign and
    // ParseDecimal refuses it. The text is not trimmed again, so "- 5" is refused too.
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = negative != (text.front() == u'-');
        text.remove_prefix(1);
    } else if (!text.empty() && (text.back() == u'+' || text.back() == u'-')) {
        negative = negative != (text.back() == u'-');
        text.remove_suffix(1);
    }
    double magnitude = 0.0;
    HRESULT hr;
    if (text.size() >= 2 && text[0] == u'&' && (text[1] == u'H' || text[1] == u'h'))
        hr = ParseRadix(text.substr(2), 16, magnitude);
    else if (text.size() >= 2 && text[0] == u'&' && (text[1] == u'O' || text[1] == u'o'))
        hr = ParseRadix(text.substr(2), 8, magnitude);
    else
        hr = ParseDecimal(text, magnitude);
    if (FAILED(hr))
        return hr;
    value = negative ? -magnitude : magnitude;
    return S_OK;
}

double RoundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    // An exact half goes to the even neighbour: 2.5 has 2 below it and stays 2, 3.5 becomes 4, and
    // -2.5 has the odd -3 below it and becomes -2.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::u16string Format(double value, int digits)
{
    // Negative zero compares equal to 0.0 and so loses its sign here.
    if (value == 0.0)
        return u"0";
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    std::u16string result;
    for (const char* p = text; error == std::errc() && p != end; ++p)
        result += static_cast<char16_t>(*p == 'e' ? 'E' : *p);
    return result;
}

std::u16string FormatInteger(long long value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace AutomationNumbers
