/*
 * Runs a command as a child process and hands back its exit code and what it wrote. The
 * constructor starts the child at once with both outputs sent to files in its folder, and Signal
 * can reach it while it runs. Wait comes last: it collects the child, reads the files and deletes
 * them. Their names are fixed, so two commands must not run in one folder at the same time.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

CRunningProcess::CRunningProcess(const std::vector<std::string>& argv, const std::string& sFolder)
    : m_sOutPath(sFolder + "/.process-out"), m_sErrPath(sFolder + "/.process-err")
{
    std::vector<char*> words;
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    // The argument list must end in a null pointer; the others borrow argv's strings.
    words.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_sOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_sErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, sFolder.c_str());
    // After a failed start, -1 makes Signal and Wait skip the child.
    if (posix_spawnp(&m_nPid, words[0], &actions, nullptr, words.data(), environ) != 0)
        m_nPid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

void CRunningProcess::Signal(int nSignal) const
{
    // Passing -1 to kill would signal every process it may reach.
    if (m_nPid > 0)
        kill(m_nPid, nSignal);
}

ProcessResult CRunningProcess::Wait()
{
    ProcessResult result;
    int status = 0;
    // An uncaught SIGINT, signal 2, gives 130, as in a shell.
    if (m_nPid > 0 && waitpid(m_nPid, &status, 0) == m_nPid)
        result.m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_nPid = -1;
    result.m_sOut = Slurp(m_sOutPath);
    result.m_sErr = Slurp(m_sErrPath);
    unlink(m_sOutPath.c_str());
    unlink(m_sErrPath.c_str());
    return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& sFolder)
{
    return CRunningProcess(argv, sFolder).Wait();
}
