/*
 * Writes the command table as roff source: a fixed header, one subsection for each command, and a
 * fixed footer. Text from the table passes through RoffText before it is placed between macros and
 * font changes, which are written here as roff already. Every piece ends with a newline, because a
 * macro is recognised only at the start of a line.
 */
#include "ManPage.h"

#include "HelpText.h"
#include "ToolVersion.h"

namespace {

std::string Header()
{
    // The literals are roff already, with each backslash doubled for C++; only the version still
    // needs escaping.
    return ".TH ORBEL\\-OVERLAY 1 \"\" \"orbel\\-overlay " + RoffText(kToolVersion) +
           "\" \"User Commands\"\n"
           ".SH NAME\n"
           "orbel\\-overlay \\- puts an animated overlay onto video\n"
           ".SH SYNOPSIS\n"
           ".B orbel\\-overlay\n"
           "\\fICOMMAND\\fR [\\fIARGUMENTS\\fR] [\\fIoptions\\fR]\n"
           ".br\n"
           ".B orbel\\-overlay help\n"
           "[\\fICOMMAND\\fR]\n"
           ".br\n"
           ".B orbel\\-overlay \\-\\-version\n"
           ".SH DESCRIPTION\n"
           ".B orbel\\-overlay\n"
           "draws an overlay picture, animated as a configuration document describes (scaled, chroma-keyed, turned, "
           "moved, faded in and out), onto a background video or picture, and writes the result with the FFmpeg "
           "libraries. It drives the overlay component as a video host does: the document once, then for every "
           "frame its time and the frames to draw.\n"
           ".PP\n"
           "\\fBorbel\\-overlay help\\fR \\fICOMMAND\\fR and \\fBorbel\\-overlay\\fR \\fICOMMAND\\fR "
           "\\fB\\-\\-help\\fR print one command's options; \\fBorbel\\-overlay \\-\\-version\\fR prints the tool's "
           "version and the FFmpeg libraries'.\n";
}

std::string OptionItem(const OptionDefinition& option)
{
    // The font changes stay outside RoffText, which would turn their backslashes into printed
    // ones.
    std::string term = "\\fB" + RoffText(option.m_sLong) + "\\fR";
    if (!option.m_sShort.empty())
        term += ", \\fB" + RoffText(option.m_sShort) + "\\fR";
    if (option.m_bTakesValue)
        term += " \\fI" + RoffText(option.m_sValueName) + "\\fR";
    // .TP takes the next line as the tag and what follows as the indented body, so the term must
    // stay on one line.
    return ".TP\n" + term + "\n" + RoffText(OptionDescription(option)) + "\n";
}

std::string CommandPart(const CommandDefinition& command)
{
    std::string text = ".SS " + RoffText(command.m_sName) + "\n" + "\\fBorbel\\-overlay " +
                       RoffText(command.m_sName) + "\\fR " + RoffText(command.m_sArguments) + "\n.PP\n" +
                       RoffText(command.m_sSummary) + "\n";
    if (!command.m_sDetails.empty())
        text += ".PP\n" + RoffText(command.m_sDetails) + "\n";
    std::string_view group;
    for (const OptionDefinition& option : command.m_oOptions) {
        // The same rule as in the help text: a heading where the group changes, none for options
        // without a group.
        if (option.m_sGroup != group && !option.m_sGroup.empty())
            text += ".PP\n\\fI" + RoffText(option.m_sGroup) + ":\\fR\n";
        group = option.m_sGroup;
        text += OptionItem(option);
    }
    return text;
}

std::string Footer()
{
    return ".SH EXIT STATUS\n"
           ".TP\n.B 0\nsuccess\n"
           ".TP\n.B 1\nbad input or a failed render; for lint, a trap found\n"
           ".TP\n.B 2\na wrong command line: an unknown command or option, a value out of its range\n"
           ".TP\n.B 130\ninterrupted\n"
           ".SH SEE ALSO\n"
           ".BR ffmpeg (1),\n"
           ".BR ffprobe (1)\n";
}

} // namespace

std::string RoffText(std::string_view sText)
{
    std::string text;
    // A leading dot or apostrophe would make roff read the line as a request; the zero-width \& in
    // front prevents it, so ".mkv" becomes "\&.mkv". Only the first character is tested, hence the
    // one-line rule.
    if (!sText.empty() && (sText.front() == '.' || sText.front() == '\''))
        text = "\\&";
    for (const char c : sText) {
        // \e prints the escape character itself, and \- a real minus that can be copied into a
        // shell: "--jobs" becomes "\-\-jobs".
        if (c == '\\')
            text += "\\e";
        else if (c == '-')
            text += "\\-";
        else
            text += c;
    }
    return text;
}

std::string ManPageText(std::span<const CommandDefinition> commands)
{
    std::string text = Header() + ".SH COMMANDS\n";
    for (const CommandDefinition& command : commands)
        text += CommandPart(command);
    return text + Footer();
}
