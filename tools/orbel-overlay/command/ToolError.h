// The one kind of failure the tool reports: a file (or another subject the user named)
// and what went wrong with it. main() prints it as one line on standard error.
#pragma once

#include <stdexcept>
#include <string>

class CToolError : public std::runtime_error {
public:
    // nExitCode: 1 for bad input or a failed render, 2 for a wrong command line, 130 for
    // an interruption.
    CToolError(std::string sSubject, std::string sCause, int nExitCode = 1);

    const std::string& Subject() const noexcept { return m_sSubject; }
    const std::string& Cause() const noexcept { return m_sCause; }
    int ExitCode() const noexcept { return m_nExitCode; }
    // "subject: cause", or the cause alone without a subject.
    std::string Line() const;

private:
    std::string m_sSubject;
    std::string m_sCause;
    int m_nExitCode;
};

// The text of an errno value.
std::string ErrnoText(int nErrno);
// The text of a negative FFmpeg result (AvErrorText.cpp, with FFmpeg).
std::string AvErrorText(int nResult);
