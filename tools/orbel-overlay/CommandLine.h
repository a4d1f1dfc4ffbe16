// The command line of one subcommand: its options as a table, and the values given.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionDefinition {
    std::string_view m_sLong;  // "--background"
    std::string_view m_sShort; // "-o", or empty
    bool m_bTakesValue;
    std::string_view m_sHelp;
};

class CCommandLine {
public:
    // Reads args (the words after the subcommand) against the table: "--name value",
    // "--name=value", short names, and positional words. Throws CToolError (exit 2) for
    // an unknown option, a missing value or more positional words than nMaxPositional.
    CCommandLine(std::span<const OptionDefinition> definitions, std::span<const std::string> args, size_t nMaxPositional);

    bool Has(std::string_view sLong) const;
    std::optional<std::string> Value(std::string_view sLong) const;
    const std::vector<std::string>& Positional() const noexcept { return m_oPositional; }

    // The value of a required option, or CToolError (exit 2) naming it.
    std::string Required(std::string_view sLong) const;

private:
    std::map<std::string, std::string, std::less<>> m_oValues;
    std::vector<std::string> m_oPositional;
};

// Numbers from the command line: the whole word must be the number. CToolError (exit 2)
// names the option otherwise.
double ParseSeconds(std::string_view sOption, const std::string& sText);
int ParseCount(std::string_view sOption, const std::string& sText, int nMin, int nMax);
// "1280x720": both at least 2, at most 16384.
void ParseSize(std::string_view sOption, const std::string& sText, int& nWidth, int& nHeight);
// "25", "29.97" or "30000/1001", as numerator and denominator.
void ParseRate(std::string_view sOption, const std::string& sText, int& nNum, int& nDen);
