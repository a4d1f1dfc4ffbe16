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

// What a shell completes an option's value (or a command's positional word) with.
enum class ValueCompletion {
    None,   // nothing: a number, a size, a free word
    File,   // file names
    Folder, // folder names
};

// One row of a command's option table; the parser, the help text, the man page and the
// shell completion all read it, so a row is all there is to add an option.
// Rows are written positionally up to m_pRange; the later fields by designated
// initializers or positionally after it. Every row has a description; an option that
// takes a value names it.
struct OptionDefinition {
    std::string_view m_sLong;  // "--background"
    std::string_view m_sShort; // "-o", or empty
    bool m_bTakesValue;
    // The description alone, in lower case and without the value's name or range, which
    // the help text adds: "the picture under the overlay: a video or a still image".
    std::string_view m_sHelp;
    const OptionRange* m_pRange = nullptr; // for a number: checked by Number/Rate, shown as "[0 to 64]"
    std::string_view m_sValueName = {};    // "FILE", "N", "WxH": shown after the option; empty for a flag
    // The words the value may be, when they are few: Choice() accepts only these, the help
    // shows them as "[seconds|milliseconds|frames]", the completion offers them.
    std::span<const std::string_view> m_oChoices = {};
    // Completed beside the choices: an option that takes a choice or a file name has both.
    ValueCompletion m_nCompletion = ValueCompletion::None;
    // The heading the option is listed under ("output", "encoding"); rows of one group
    // are adjacent in the table. Empty: listed first, under no heading.
    std::string_view m_sGroup = {};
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
    // The value of an option with choices in the table, which must be one of them;
    // CToolError (exit 2) "'x' is not a, b or c" otherwise. Nothing when not given.
    std::optional<std::string> Choice(std::string_view sLong) const;

    // Whether the words ask for the command's help: "--help" or "-h" where an option may
    // stand (not as another option's value). Never throws: an unknown option is passed over.
    static bool AsksForHelp(std::span<const OptionDefinition> definitions, std::span<const std::string> args);

private:
    const OptionDefinition& DefinitionOf(std::string_view sLong) const;
    const OptionRange& RangeOf(std::string_view sLong) const;

    std::span<const OptionDefinition> m_oDefinitions;
    std::map<std::string, std::string, std::less<>> m_oValues;
    std::vector<std::string> m_oPositional;
};

// The range as the usage text shows it: "[0.01 to 1000]".
std::string RangeText(const OptionRange& range);
// The choices as the usage text shows them: "[seconds|milliseconds|frames]", with FILE
// (or DIR) added for an option that also takes a file (a folder): "[none|background|FILE]".
std::string ChoicesText(const OptionDefinition& definition);
// The choices as a refusal lists them: "seconds, milliseconds or frames".
std::string ChoicesSentence(std::span<const std::string_view> choices);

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
