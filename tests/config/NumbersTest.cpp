/*
 * Checks the conversions from text to double and to int32_t, and from double to int32_t, with
 * tables of inputs and exact results. Text is read as far as it forms a decimal number, and text
 * with no number at its start gives zero. Values too large for int32_t stop at its limits, while
 * doubles overflow to infinity. The last test switches the C locale for the whole process, so
 * CommaLocale has to put it back before another test runs.
 */
#include "config/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using VideoOverlay::Atof;
using VideoOverlay::Atoi;
using VideoOverlay::SaturateToInt32;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct AtofCase {
    std::string text;
    double expected;
};

// Builds runs of digits far longer than a double's precision, so the cases reach past any short
// fixed buffer.
std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

TEST(Atof, FollowsTheCRulesInDecimalOnly)
{
    // The longest valid number at the start counts: "1e+" has no exponent digits, so the exponent
    // part is ignored and 1 remains. Hexadecimal input stops after its leading 0, and names such
    // as "inf" and "nan" are not numbers here. "0." with 300 zeros and then "1e300" is 1e-301 *
    // 1e300 = 0.1, so neither the digits nor the exponent may be judged alone.
    const AtofCase cases[] = {
        {"", 0.0},
        {"   ", 0.0},
        {"2.5", 2.5},
        {" \t\n\v\f\r2.5", 2.5},
        {"+5", 5.0},
        {"-5", -5.0},
        {"-", 0.0},
        {"+", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"-0", -0.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1e-", 1.0},
        {"1e2", 100.0},
        {"1E2", 100.0},
        {"1e+2", 100.0},
        {"25e-1", 2.5},
        {".5e1", 5.0},
        {"12.7abc", 12.7},
        {"1.5.3", 1.5},
        {"1e2.5", 100.0},
        {"1e2e3", 100.0},
        {"2,5", 2.0},
        {"1 2", 1.0},
        {"- 5", 0.0},
        {"--5", 0.0},
        {"+-5", 0.0},
        {"\x01" "5", 0.0},
        {"0x10", 0.0},
        {"0X1p4", 0.0},
        {"inf", 0.0},
        {"-inf", 0.0},
        {"infinity", 0.0},
        {"nan", 0.0},
        {"NAN(1)", 0.0},
        {"0.1", 0.1},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {"1e99999999999999999999", kInf},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1.7976931348623159e308", kInf},
        {"1e-999", 0.0},
        {"-1e-999", -0.0},
        {"1e-99999999999999999999", 0.0},
        {"0e99999999999", 0.0},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"3e-324", std::numeric_limits<double>::denorm_min()},
        {"2e-324", 0.0},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"1" + Repeat('0', 400), kInf},
        {"-1" + Repeat('0', 400) + ".5", -kInf},
        {"0." + Repeat('0', 400) + "1", 0.0},
        {"0." + Repeat('0', 300) + "1e300", 0.1},
        {Repeat('0', 1000) + "2.5", 2.5},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        // 2^53 + 1 is a tie and rounds to even; any later non-zero digit rounds it up.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740993" + Repeat('0', 500) + "1e-501", 9007199254740994.0},
        {"9007199254740993." + Repeat('0', 500) + "1", 9007199254740994.0},
    };
    for (const AtofCase& c : cases) {
        // Some inputs have over a thousand characters, so the trace shows the first 40 and gives
        // the full length.
        SCOPED_TRACE("text \"" + c.text.substr(0, 40) + "\" (" + std::to_string(c.text.size()) + " chars)");
        const double value = Atof(c.text);
        EXPECT_EQ(value, c.expected);
        // -0.0 compares equal to 0.0, so the sign needs a check of its own for inputs such as "-0"
        // and "-1e-999".
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
    }
}

struct AtoiCase {
    std::string text;
    int32_t expected;
};

TEST(Atoi, FollowsTheCRulesAndSaturates)
{
    // Reading stops at the first character after the digits, so "1e2" is 1 here although Atof
    // gives 100. The limits are tested from both sides: 2147483647 fits, and 2147483648 is held at
    // the same value. A thousand leading zeros must not count as overflow.
    const AtoiCase cases[] = {
        {"", 0},
        {"42", 42},
        {" \t\n\v\f\r42", 42},
        {"+5", 5},
        {"-5", -5},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"12.7", 12},
        {"-12.7", -12},
        {"1e2", 1},
        {".5", 0},
        {"5abc", 5},
        {" 7 8", 7},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"-99999999999999999999999", kMin},
        {Repeat('9', 1000), kMax},
        {Repeat('0', 1000) + "42", 42},
    };
    for (const AtoiCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text.substr(0, 40) + "\" (" + std::to_string(c.text.size()) + " chars)");
        EXPECT_EQ(Atoi(c.text), c.expected);
    }
}

// Text given as a view is read only up to the view's end, never up to a terminator.
TEST(Numbers, ReadOnlyInsideTheView)
{
    // Each view ends before the string does. Reading on would give 12345 for the first two checks,
    // and 100000 instead of 1 for "1e5" cut to "1e".
    const std::string text = "12345";
    EXPECT_EQ(Atoi(std::string_view(text).substr(0, 2)), 12);
    EXPECT_EQ(Atof(std::string_view(text).substr(0, 3)), 123.0);
    EXPECT_EQ(Atof(std::string_view("1e5", 2)), 1.0);
}

struct SaturateCase {
    double value;
    int32_t expected;
};

TEST(SaturateToInt32, CutsTowardZeroAndSaturates)
{
    // NaN gives 0 whatever its sign. The fraction is cut off toward zero, so 2147483647.9 and
    // -2147483648.9 land exactly on the limits, while 2147483648.0 and -2147483649.0 lie beyond
    // them and saturate. Converting such values with a plain cast would be undefined behaviour in
    // C++.
    const SaturateCase cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
        {kInf, kMax},
        {-kInf, kMin},
        {0.0, 0},
        {-0.0, 0},
        {0.5, 0},
        {-0.5, 0},
        {1.9, 1},
        {-1.5, -1},
        {12.7, 12},
        {-12.7, -12},
        {std::numeric_limits<double>::denorm_min(), 0},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {1e300, kMax},
        {-1e300, kMin},
    };
    for (const SaturateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(SaturateToInt32(c.value), c.expected);
    }
}

// Switches the C locale to one whose decimal separator is a comma, and back to "C".
class CommaLocale {
public:
    // Tries several spellings because locale names differ between platforms. A name counts only if
    // setlocale accepts it and the decimal separator really is a comma. If none qualifies, the
    // locale goes back to "C", since an accepted name without a comma would otherwise stay in
    // effect.
    CommaLocale()
    {
        const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
                                     "fr_FR", "de-DE", "fr-FR", "German_Germany.1252", "French_France.1252"};
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_sName = name;
                return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    // Restores "C", the locale a C program starts in, rather than whichever one was active before
    // the constructor ran.
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }

    const std::string& Name() const { return m_sName; }

private:
    // Stays empty when no comma locale was found, which the test uses to skip itself.
    std::string m_sName;
};

TEST(Numbers, IgnoreTheLocale)
{
    // Has to stay in scope for the whole test, as its destructor ends the switch, also when the
    // test leaves early through the skip or a failed assertion.
    const CommaLocale locale;
    if (locale.Name().empty())
        GTEST_SKIP() << "no locale with a comma as decimal separator is installed";
    SCOPED_TRACE("locale " + locale.Name());
    // The locale is in effect: the C library stops at the point.
    ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);
    EXPECT_EQ(Atof("2.5"), 2.5);
    EXPECT_EQ(Atof("2,5"), 2.0);
    EXPECT_EQ(Atof("-1.25e1"), -12.5);
    EXPECT_EQ(Atoi("12.7"), 12);
}

} // namespace
