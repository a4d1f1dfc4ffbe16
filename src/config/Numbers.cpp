#include "config/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace VideoOverlay {
namespace {

constexpr int64_t kExponentLimit = 1'000'000'000;

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips the leading white space and the sign; true when the sign was "-".
bool SkipSpaceAndSign(std::string_view& text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    text.remove_prefix(i);
    return negative;
}

// Length of the mantissa digits [ "." digits ] at the start of text, 0 when it holds no
// digit. order receives its decimal order: a mantissa that is not zero lies in
// [10^(order-1), 10^order). The order serves only to tell a result too large for a double
// from one too small, and those lie hundreds of orders apart.
size_t ScanMantissa(std::string_view text, int64_t& order)
{
    size_t i = 0;
    bool digitSeen = false;
    bool nonZeroSeen = false;
    order = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        digitSeen = true;
        nonZeroSeen = nonZeroSeen || text[i] != '0';
        order += nonZeroSeen ? 1 : 0;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            digitSeen = true;
            if (!nonZeroSeen && text[i] == '0')
                --order;
            nonZeroSeen = nonZeroSeen || text[i] != '0';
        }
    }
    return digitSeen ? i : 0;
}

// Length of an exponent part "e" [sign] digits at the start of text, 0 when there is
// none; exponent receives its value, held within ±kExponentLimit.
size_t ScanExponent(std::string_view text, int64_t& exponent)
{
    if (text.empty() || (text[0] != 'e' && text[0] != 'E'))
        return 0;
    size_t i = 1;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i >= text.size() || !IsDigit(text[i]))
        return 0;
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kExponentLimit);
    exponent = negative ? -magnitude : magnitude;
    return i;
}

} // namespace

double Atof(std::string_view text) noexcept
{
    const bool negative = SkipSpaceAndSign(text);
    int64_t order = 0;
    const size_t mantissa = ScanMantissa(text, order);
    if (mantissa == 0)
        return 0.0;
    int64_t exponent = 0;
    const size_t length = mantissa + ScanExponent(text.substr(mantissa), exponent);
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + length, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

int32_t Atoi(std::string_view text) noexcept
{
    const bool negative = SkipSpaceAndSign(text);
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t SaturateToInt32(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float SaturateToFloat(double value) noexcept
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace VideoOverlay
