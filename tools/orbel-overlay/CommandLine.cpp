/*
 * Turns the words of a subcommand into option values and positional words, and texts into checked
 * numbers. The constructor walks the words once, looks each option up in the table and stores its
 * value under the long name, which Has, Value and Required then use as the key. The Parse
 * functions work on the texts so obtained. Bad input ends in Usage, which throws with exit code 2.
 */
#include "CommandLine.h"

#include "ToolError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

const OptionDefinition* FindOption(std::span<const OptionDefinition> definitions, std::string_view word)
{
    for (const OptionDefinition& definition : definitions)
        if (word == definition.m_sLong || (!definition.m_sShort.empty() && word == definition.m_sShort))
            return &definition;
    return nullptr;
}

[[noreturn]] void Usage(std::string_view sOption, const std::string& sCause)
{
    throw CToolError(std::string(sOption), sCause, 2);
}

} // namespace

CCommandLine::CCommandLine(std::span<const OptionDefinition> definitions, std::span<const std::string> args,
                           size_t nMaxPositional)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "-" and an empty word count as positional.
        if (word.size() < 2 || word[0] != '-') {
            if (m_oPositional.size() == nMaxPositional)
                Usage(word, "unexpected argument");
            m_oPositional.push_back(word);
            continue;
        }
        std::string_view name = word;
        std::optional<std::string> inlineValue;
        // Only long options are split, and at the first "=": "--name=a=b" gives the value "a=b".
        if (const size_t eq = word.find('='); word.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(word).substr(0, eq);
            inlineValue = word.substr(eq + 1);
        }
        const OptionDefinition* definition = FindOption(definitions, name);
        if (!definition)
            Usage(name, "unknown option");
        std::string value;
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
        // A repeated option keeps its last value. A flag is stored with an empty text, which is
        // enough for Has.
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

double ParseSeconds(std::string_view sOption, const std::string& sText)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(sText.c_str(), &end);
    // strtod leaves end at the terminator for an empty text too, hence the separate test. Overflow
    // shows in errno, and isfinite turns away "inf" and "nan".
    if (sText.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0.0 || value > 1e7)
        Usage(sOption, "'" + sText + "' is not a time in seconds (0 or more)");
    return value;
}

int ParseCount(std::string_view sOption, const std::string& sText, int nMin, int nMax)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(sText.c_str(), &end, 10);
    // The range is checked while the value is still a long, so the cast to int cannot cut it.
    if (sText.empty() || *end != '\0' || errno != 0 || value < nMin || value > nMax)
        Usage(sOption, "'" + sText + "' is not a whole number from " + std::to_string(nMin) + " to " +
                           std::to_string(nMax));
    return static_cast<int>(value);
}

void ParseSize(std::string_view sOption, const std::string& sText, int& nWidth, int& nHeight)
{
    const size_t x = sText.find('x');
    if (x == std::string::npos)
        Usage(sOption, "'" + sText + "' is not a size WIDTHxHEIGHT");
    // The split is at the first "x", so "1280x720x2" leaves "720x2" for the height, which
    // ParseCount rejects.
    nWidth = ParseCount(sOption, sText.substr(0, x), 2, 16384);
    nHeight = ParseCount(sOption, sText.substr(x + 1), 2, 16384);
}

void ParseRate(std::string_view sOption, const std::string& sText, int& nNum, int& nDen)
{
    if (const size_t slash = sText.find('/'); slash != std::string::npos) {
        nNum = ParseCount(sOption, sText.substr(0, slash), 1, 1000000);
        nDen = ParseCount(sOption, sText.substr(slash + 1), 1, 1000000);
        if (static_cast<double>(nNum) / nDen > 1000.0)
            Usage(sOption, "'" + sText + "' is above 1000 frames per second");
        return;
    }
    const double rate = ParseSeconds(sOption, sText);
    // The lower bound keeps the numerator above zero: 0.01 becomes 10/1000.
    if (rate < 0.01 || rate > 1000.0)
        Usage(sOption, "'" + sText + "' is not a frame rate from 0.01 to 1000");
    // Whole rates exactly, others to a thousandth (29.97 is 29970/1000).
    if (rate == std::floor(rate)) {
        nNum = static_cast<int>(rate);
        nDen = 1;
    } else {
        // Rounds because the product may land just below the whole number, and a plain cast would
        // then lose one.
        nNum = static_cast<int>(std::lround(rate * 1000.0));
        nDen = 1000;
    }
}
