#include "ToolError.h"

#include <cstring>

CToolError::CToolError(std::string sSubject, std::string sCause, int nExitCode)
    : std::runtime_error(sSubject.empty() ? sCause : sSubject + ": " + sCause), m_sSubject(std::move(sSubject)),
      m_sCause(std::move(sCause)), m_nExitCode(nExitCode)
{
}

std::string CToolError::Line() const
{
    return what();
}

std::string ErrnoText(int nErrno)
{
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(nErrno, buffer, sizeof buffer);
    return text ? text : "unknown error";
}
