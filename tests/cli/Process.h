// Runs a program with its arguments, never through a shell, and collects what it wrote.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int m_nExitCode = -1; // 128 + the signal for a program ended by a signal
    std::string m_sOut;
    std::string m_sErr;
};

// Runs argv[0] (looked up in PATH when it has no '/') in sFolder and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& sFolder);

// A program started in the background, its output going to files in sFolder.
class CRunningProcess {
public:
    CRunningProcess(const std::vector<std::string>& argv, const std::string& sFolder);
    void Signal(int nSignal) const;
    pid_t Pid() const noexcept { return m_nPid; }
    ProcessResult Wait();

private:
    pid_t m_nPid = -1;
    std::string m_sOutPath;
    std::string m_sErrPath;
};
