// The command line of one subcommand: its options as a table, and the values given.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The numbers an option accepts, both ends included, and why; the usage text shows them
// and every refusal states them.
struct OptionRange {
    double m_dMin;
    double m_dMax;
    bool m_bWhole;              // whole numbers only
    std::string_view m_sWhat;   // "a frame rate": the subject of the range's sentence
    std::string_view m_sUnit;   // "frames per second"
    std::string_view m_sWhy;    // why these ends, for the refusal
};

struct OptionDefinition {
    std::string_view m_sLong;  // "--background"
    std::string_view m_sShort; // "-o", or empty
    bool m_bTakesValue;
    std::string_view m_sHelp;
    const OptionRange* m_pRange = nullptr; // for a number
};

class CCommandLine {
public:
    // Reads args (the words after the subcommand) against the table: "--name value",
    // "--name=value", short names, and positional words. Throws CToolError (exit 2) for
    // an unknown option, a missing value or more positional words than nMaxPositional.
    // The table must outlive the object.
    CCommandLine(std::span<const OptionDefinition> definitions, std::span<const std::string> args, size_t nMaxPositional);

    bool Has(std::string_view sLong) const;
    std::optional<std::string> Value(std::string_view sLong) const;
    const std::vector<std::string>& Positional() const noexcept { return m_oPositional; }

    // The value of a required option, or CToolError (exit 2) naming it.
    std::string Required(std::string_view sLong) const;

    // The value of an option with a range in the table, checked against it (ParseInRange,
    // ParseRate); nothing when the option is not given.
    std::optional<double> Number(std::string_view sLong) const;
    std::optional<std::pair<int, int>> Rate(std::string_view sLong) const;

private:
    const OptionRange& RangeOf(std::string_view sLong) const;

    std::span<const OptionDefinition> m_oDefinitions;
    std::map<std::string, std::string, std::less<>> m_oValues;
    std::vector<std::string> m_oPositional;
};

// The range as the usage text shows it: "[0.01 to 1000]".
std::string RangeText(const OptionRange& range);

// Numbers from the command line: the whole word must be the number. CToolError (exit 2)
// names the option and says what is wrong otherwise: not a number (NaN included),
// infinite, below or above the range (with the range and why), not whole.
double ParseInRange(std::string_view sOption, const OptionRange& range, const std::string& sText);
int ParseCount(std::string_view sOption, const std::string& sText, int nMin, int nMax);
// "1280x720": both at least 2, at most 16384.
void ParseSize(std::string_view sOption, const std::string& sText, int& nWidth, int& nHeight);
// "25", "29.97" or "30000/1001", as numerator and denominator; a decimal rate is kept to
// a thousandth. The rate (the quotient of a fraction too) must lie in the range.
std::pair<int, int> ParseRate(std::string_view sOption, const OptionRange& range, const std::string& sText);
