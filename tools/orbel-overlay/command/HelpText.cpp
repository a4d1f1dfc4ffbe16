/*
 * Turns the command table into the plain help text. One description column is measured over the
 * whole table first, then every command is laid out against it as synopsis, summary, details and
 * options. The full help and a single command's help share that section builder, so an option line
 * looks the same in both. OptionTerm and OptionDescription give bare text without any layout,
 * which is added around them here.
 */
#include "HelpText.h"

#include "TextWrap.h"

#include <algorithm>

namespace {

constexpr size_t kOptionIndent = 4;
constexpr size_t kGap = 2;
// An option's term wider than this puts its description on the next line, so that one
// long name does not push every description to the right.
constexpr size_t kWidestTerm = 24;

// The column every description starts in: after the widest term of any command.
size_t DescriptionColumn(std::span<const CommandDefinition> commands)
{
    // Longer terms count as kWidestTerm: with terms of 16 and 30 characters widest is 24 and the
    // column 4 + 24 + 2 = 30.
    size_t widest = 0;
    for (const CommandDefinition& command : commands)
        for (const OptionDefinition& option : command.m_oOptions)
            widest = std::max(widest, std::min(OptionTerm(option).size(), kWidestTerm));
    return kOptionIndent + widest + kGap;
}

std::string OptionLines(const OptionDefinition& option, size_t nColumn)
{
    std::string term = std::string(kOptionIndent, ' ') + OptionTerm(option);
    const std::string description = OptionDescription(option);
    // The term already includes its indent. At column 30 a term of 24 characters gives 28 + 2 and
    // still shares the line; one of 25 gives 31 and stands alone.
    if (term.size() + kGap > nColumn)
        return term + "\n" + WrapText(description, nColumn, nColumn, kHelpWidth);
    const std::string text = WrapText(description, nColumn, nColumn, kHelpWidth);
    if (text.empty())
        return term + "\n";
    // WrapText indents the first line to nColumn as well; the term takes the place of that many
    // leading spaces.
    return term + text.substr(term.size());
}

// sLead: what comes before the command's synopsis ("usage: ").
std::string CommandSection(const CommandDefinition& command, size_t nColumn, std::string_view sLead)
{
    std::string text = WrapText(std::string(sLead) + "orbel-overlay " + std::string(command.m_sName) + " " +
                                    std::string(command.m_sArguments),
                                0, sLead.size() + 6, kHelpWidth);
    text += WrapText(command.m_sSummary, 2, 2, kHelpWidth);
    text += WrapText(command.m_sDetails, 2, 4, kHelpWidth);
    std::string_view group;
    for (const OptionDefinition& option : command.m_oOptions) {
        // A heading appears only where the group changes, so the options of one group must be
        // adjacent in the table. An option without a group resets it.
        if (option.m_sGroup != group && !option.m_sGroup.empty())
            text += "  " + std::string(option.m_sGroup) + ":\n";
        group = option.m_sGroup;
        text += OptionLines(option, nColumn);
    }
    return text;
}

std::string Invocations()
{
    return "usage: orbel-overlay COMMAND [ARGUMENTS] [options]\n"
           "       orbel-overlay help [COMMAND]   this help, or one command's\n"
           "       orbel-overlay COMMAND --help   one command's help\n"
           "       orbel-overlay --version        the version, and the FFmpeg libraries'\n";
}

} // namespace

std::string OptionTerm(const OptionDefinition& option)
{
    std::string term(option.m_sLong);
    if (!option.m_sShort.empty())
        term += ", " + std::string(option.m_sShort);
    if (option.m_bTakesValue)
        term += " " + std::string(option.m_sValueName);
    return term;
}

std::string OptionDescription(const OptionDefinition& option)
{
    std::string text(option.m_sHelp);
    if (option.m_pRange)
        text += " " + RangeText(*option.m_pRange);
    if (!option.m_oChoices.empty())
        text += " " + ChoicesText(option);
    return text;
}

std::string ToolHelp(std::span<const CommandDefinition> commands)
{
    const size_t column = DescriptionColumn(commands);
    std::string text = Invocations();
    for (const CommandDefinition& command : commands)
        text += "\n" + CommandSection(command, column, "");
    return text;
}

// Measured over all commands, not just this one, to keep the column of the full help.
std::string CommandHelp(std::span<const CommandDefinition> commands, const CommandDefinition& command)
{
    return CommandSection(command, DescriptionColumn(commands), "usage: ");
}
