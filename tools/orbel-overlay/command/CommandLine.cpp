/*
 * Splits a subcommand's words into options and positional words, and turns option text into
 * checked numbers, rates and choices. The constructor only matches words against the table and
 * stores raw text under the long name; a value is judged when a getter such as Number or Choice
 * asks for it. The getters hand the text to the Parse functions, which share CheckRange. A user's
 * mistake ends in a CToolError with exit code 2, while a getter that the table cannot serve throws
 * std::logic_error.
 */
#include "CommandLine.h"

#include "ToolError.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

const OptionDefinition* FindOption(std::span<const OptionDefinition> definitions, std::string_view word)
{
    // AsksForHelp passes words unfiltered, so an empty word would match a row without a short name
    // if that were not excluded. The result points into the caller's table.
    for (const OptionDefinition& definition : definitions)
        if (word == definition.m_sLong || (!definition.m_sShort.empty() && word == definition.m_sShort))
            return &definition;
    return nullptr;
}

[[noreturn]] void Usage(std::string_view sOption, const std::string& sCause)
{
    throw CToolError(std::string(sOption), sCause, 2);
}

std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// "a frame rate is from 0.01 to 1000 frames per second".
std::string RangeSentence(const OptionRange& range)
{
    return std::string(range.m_sWhat) + " is from " + NumberText(range.m_dMin) + " to " + NumberText(range.m_dMax) +
           " " + std::string(range.m_sUnit);
}

[[noreturn]] void OutOfRange(std::string_view sOption, const OptionRange& range, const std::string& sText,
                             const std::string& sProblem)
{
    // For a rate of 0 this reads "'0' is below 0.01: a frame rate is from 0.01 to 1000 frames per
    // second", then the reason in brackets.
    Usage(sOption, "'" + sText + "' " + sProblem + ": " + RangeSentence(range) + " (" + std::string(range.m_sWhy) + ")");
}

// Checks an accepted number against the range.
void CheckRange(std::string_view sOption, const OptionRange& range, const std::string& sText, double value)
{
    // NaN compares false with both ends and would pass the range tests below, so it is caught
    // first. Infinity comes next to get its own wording instead of "is above".
    if (std::isnan(value))
        OutOfRange(sOption, range, sText, "is not a number");
    if (std::isinf(value))
        OutOfRange(sOption, range, sText, "is infinite");
    if (value < range.m_dMin)
        OutOfRange(sOption, range, sText, "is below " + NumberText(range.m_dMin));
    if (value > range.m_dMax)
        OutOfRange(sOption, range, sText, "is above " + NumberText(range.m_dMax));
    if (range.m_bWhole && value != std::floor(value))
        OutOfRange(sOption, range, sText, "is not a whole number");
}

} // namespace

CCommandLine::CCommandLine(std::span<const OptionDefinition> definitions, std::span<const std::string> args,
                           size_t nMaxPositional)
    : m_oDefinitions(definitions)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // An empty word and a lone "-" count as positional words.
        if (word.size() < 2 || word[0] != '-') {
            if (m_oPositional.size() == nMaxPositional)
                Usage(word, "unexpected argument");
            m_oPositional.push_back(word);
            continue;
        }
        std::string_view name = word;
        std::optional<std::string> inlineValue;
        // Only long names split, at the first "=": "--output=a=b.png" gives the value "a=b.png". A
        // word such as "-o=x" is looked up whole and refused as unknown.
        if (const size_t eq = word.find('='); word.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(word).substr(0, eq);
            inlineValue = word.substr(eq + 1);
        }
        const OptionDefinition* definition = FindOption(definitions, name);
        if (!definition)
            Usage(name, "unknown option");
        std::string value;
        // The next word is taken as the value even when it begins with a dash, so "--start -1"
        // reaches the range check instead of failing as an unknown option. An inline value may be
        // empty; that is not a missing one.
        if (definition->m_bTakesValue) {
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < args.size())
                value = args[++i];
            else
                Usage(name, "needs a value");
        } else if (inlineValue) {
            Usage(name, "takes no value");
        }
        // Short and long spellings share one key, and a repeated option keeps its last value. A
        // flag stores an empty string, which is enough for Has.
        m_oValues[std::string(definition->m_sLong)] = value;
    }
}

bool CCommandLine::Has(std::string_view sLong) const
{
    return m_oValues.find(sLong) != m_oValues.end();
}

std::optional<std::string> CCommandLine::Value(std::string_view sLong) const
{
    const auto it = m_oValues.find(sLong);
    if (it == m_oValues.end())
        return std::nullopt;
    return it->second;
}

std::string CCommandLine::Required(std::string_view sLong) const
{
    const auto value = Value(sLong);
    if (!value)
        Usage(sLong, "is required");
    return *value;
}

const OptionDefinition& CCommandLine::DefinitionOf(std::string_view sLong) const
{
    const OptionDefinition* definition = FindOption(m_oDefinitions, sLong);
    if (!definition)
        throw std::logic_error(std::string(sLong) + " is not in the option table");
    return *definition;
}

const OptionRange& CCommandLine::RangeOf(std::string_view sLong) const
{
    const OptionDefinition& definition = DefinitionOf(sLong);
    // A mistake in the table, not by the user, hence logic_error and not a usage error.
    if (!definition.m_pRange)
        throw std::logic_error(std::string(sLong) + " has no range in the option table");
    return *definition.m_pRange;
}

std::optional<double> CCommandLine::Number(std::string_view sLong) const
{
    const auto value = Value(sLong);
    if (!value)
        return std::nullopt;
    return ParseInRange(sLong, RangeOf(sLong), *value);
}

std::optional<std::pair<int, int>> CCommandLine::Rate(std::string_view sLong) const
{
    const auto value = Value(sLong);
    if (!value)
        return std::nullopt;
    return ParseRate(sLong, RangeOf(sLong), *value);
}

std::optional<std::string> CCommandLine::Choice(std::string_view sLong) const
{
    // The table is checked before the value, so a row without choices shows up even when the
    // option is not given.
    const OptionDefinition& definition = DefinitionOf(sLong);
    if (definition.m_oChoices.empty())
        throw std::logic_error(std::string(sLong) + " has no choices in the option table");
    const auto value = Value(sLong);
    if (!value)
        return std::nullopt;
    for (const std::string_view choice : definition.m_oChoices)
        if (*value == choice)
            return value;
    Usage(sLong, "'" + *value + "' is not " + ChoicesSentence(definition.m_oChoices));
}

bool CCommandLine::AsksForHelp(std::span<const OptionDefinition> definitions, std::span<const std::string> args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--help" || word == "-h")
            return true;
        // An inline form such as "--output=x" finds no row here, which is harmless: its value is
        // in the same word, so there is no following word to skip.
        const OptionDefinition* definition = FindOption(definitions, word);
        if (definition && definition->m_bTakesValue)
            ++i; // its value, whatever it reads
    }
    return false;
}

std::string ChoicesText(const OptionDefinition& definition)
{
    std::string text;
    for (const std::string_view choice : definition.m_oChoices)
        text += (text.empty() ? "" : "|") + std::string(choice);
    if (definition.m_nCompletion == ValueCompletion::File)
        text += "|FILE";
    if (definition.m_nCompletion == ValueCompletion::Folder)
        text += "|DIR";
    return "[" + text + "]";
}

std::string ChoicesSentence(std::span<const std::string_view> choices)
{
    std::string text;
    // The first word is tested before the last, so a single choice stands alone without "or".
    for (size_t i = 0; i < choices.size(); ++i)
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string(choices[i]);
    return text;
}

std::string RangeText(const OptionRange& range)
{
    return "[" + NumberText(range.m_dMin) + " to " + NumberText(range.m_dMax) + "]";
}

double ParseInRange(std::string_view sOption, const OptionRange& range, const std::string& sText)
{
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // mislead the test below.
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(sText.c_str(), &end);
    // A magnitude beyond a double ("1e999") is a number above (or below) the range, not
    // "inf"; one too small reads as 0 or a subnormal and is judged as that.
    if (errno == ERANGE && std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);
    // strtod skips leading white space and stops at the first character it cannot use, so " 5" and
    // "12abc" are both refused here. It also reads "nan" and "inf", which CheckRange refuses.
    if (sText.empty() || std::isspace(static_cast<unsigned char>(sText.front())) || *end != '\0')
        OutOfRange(sOption, range, sText, "is not a number");
    CheckRange(sOption, range, sText, value);
    return value;
}

int ParseCount(std::string_view sOption, const std::string& sText, int nMin, int nMax)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(sText.c_str(), &end, 10);
    // The comparison is made on the long, before the cast, so a value too large for an int is
    // refused and not cut short. "1e3" stops at the "e" and is refused.
    if (sText.empty() || *end != '\0' || errno != 0 || value < nMin || value > nMax)
        Usage(sOption, "'" + sText + "' is not a whole number from " + std::to_string(nMin) + " to " +
                           std::to_string(nMax));
    return static_cast<int>(value);
}

void ParseSize(std::string_view sOption, const std::string& sText, int& nWidth, int& nHeight)
{
    // Splits at the first "x"; in "1280x720x3" the height text is "720x3", which ParseCount
    // refuses.
    const size_t x = sText.find('x');
    if (x == std::string::npos)
        Usage(sOption, "'" + sText + "' is not a size WIDTHxHEIGHT");
    nWidth = ParseCount(sOption, sText.substr(0, x), 2, 16384);
    nHeight = ParseCount(sOption, sText.substr(x + 1), 2, 16384);
}

std::pair<int, int> ParseRate(std::string_view sOption, const OptionRange& range, const std::string& sText)
{
    // A fraction is kept as given and not reduced, so 30000/1001 stays exact; only the range check
    // uses the rounded quotient. A missing side, as in "25/", is an empty count and is refused.
    if (const size_t slash = sText.find('/'); slash != std::string::npos) {
        const int num = ParseCount(sOption, sText.substr(0, slash), 1, 1000000);
        const int den = ParseCount(sOption, sText.substr(slash + 1), 1, 1000000);
        CheckRange(sOption, range, sText, static_cast<double>(num) / den);
        return {num, den};
    }
    const double rate = ParseInRange(sOption, range, sText);
    // Whole rates exactly, others to a thousandth (29.97 is 29970/1000).
    if (rate == std::floor(rate))
        return {static_cast<int>(rate), 1};
    // 23.976 becomes 23976/1000. The range has to keep a thousand times the rate within an int.
    return {static_cast<int>(std::lround(rate * 1000.0)), 1000};
}
