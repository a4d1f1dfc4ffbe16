/*
 * Tests the first word against the built-in words, then against the command table, and passes the
 * remaining words on as a span. Requested texts go to standard output with exit code 0, while an
 * unknown or surplus word is thrown as a CToolError with exit code 2. As the built-in words are
 * tested first, a command with one of those names could not be reached.
 */
#include "ToolDispatch.h"

#include "BashCompletion.h"
#include "Commands.h"
#include "HelpText.h"
#include "ManPage.h"
#include "ToolError.h"
#include "VersionText.h"

#include <cstdio>

namespace {

int Print(const std::string& sText)
{
    std::fputs(sText.c_str(), stdout);
    return 0;
}

// Names must match exactly. The result is null for an unknown name, so callers test it before use.
const CommandDefinition* FindCommand(std::string_view sName)
{
    for (const CommandDefinition& command : ToolCommands())
        if (command.m_sName == sName)
            return &command;
    return nullptr;
}

// Never returns, so callers can dereference their command pointer after the null test that leads
// here.
[[noreturn]] void UnknownCommand(const std::string& sName)
{
    std::string names;
    for (const CommandDefinition& command : ToolCommands())
        names += (names.empty() ? "" : ", ") + std::string(command.m_sName);
    throw CToolError(sName, "unknown command (" + names + "; see orbel-overlay help)", 2);
}

// Nothing may follow a word that takes no arguments.
void NoMoreWords(std::span<const std::string> rest)
{
    if (!rest.empty())
        throw CToolError(rest.front(), "unexpected argument", 2);
}

// The text of a word that takes no arguments.
int PrintAlone(std::span<const std::string> rest, const std::string& sText)
{
    NoMoreWords(rest);
    return Print(sText);
}

int Help(std::span<const std::string> rest)
{
    if (rest.empty())
        return Print(ToolHelp(ToolCommands()));
    // A surplus word is refused before the name is looked up: "help foo bar" complains of bar even
    // if foo is unknown too.
    NoMoreWords(rest.subspan(1));
    const CommandDefinition* command = FindCommand(rest.front());
    if (!command)
        UnknownCommand(rest.front());
    return Print(CommandHelp(ToolCommands(), *command));
}

} // namespace

int RunTool(std::span<const std::string> words)
{
    if (words.empty()) {
        std::fputs(ToolHelp(ToolCommands()).c_str(), stderr);
        return 2;
    }
    const std::string& first = words.front();
    const std::span<const std::string> rest = words.subspan(1);
    if (first == "help" || first == "--help" || first == "-h")
        return Help(rest);
    if (first == "version" || first == "--version")
        return PrintAlone(rest, VersionText());
    // Hidden: what the build writes into orbel-overlay.1 and the completion file.
    if (first == "--man")
        return PrintAlone(rest, ManPageText(ToolCommands()));
    if (first == "--bash-completion")
        return PrintAlone(rest, BashCompletionScript(ToolCommands()));
    const CommandDefinition* command = FindCommand(first);
    if (!command)
        UnknownCommand(first);
    // Tested before the command runs, so a request for help starts none of its work.
    if (CCommandLine::AsksForHelp(command->m_oOptions, rest))
        return Print(CommandHelp(ToolCommands(), *command));
    return command->m_pRun(rest);
}
