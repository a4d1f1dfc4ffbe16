/*
 * Gives an output file a temporary life beside its destination: the constructor creates and locks
 * it, WriteAll fills it, Commit renames it into place. The ownership flag decides whether the
 * destructor unlinks the temporary name, and both Commit and a move clear it. The lock descriptor
 * stays open throughout, even after Commit, and is closed only by the destructor. Errors name the
 * final path, since that is the one the user gave.
 */
#include "CTempFile.h"

#include "LeftoverSweep.h"
#include "TempFileName.h"
#include "ToolError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Keeps names apart when one process has several temporary files for the same output, also across
// threads.
std::atomic<uint64_t> g_nTempCounter{0};

// The temporary path beside finalPath.
std::string TempPathFor(const std::string& finalPath)
{
    const size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string leaf = finalPath.substr(folder.size());
    const uint64_t counter = g_nTempCounter.fetch_add(1);
    if (const auto stamp = ThisProcessStamp())
        return folder + TempLeafFor(leaf, *stamp, counter);
    // This form carries two numbers where ParseTempLeaf requires three, so no sweep takes the file
    // for a leftover.
    return folder + UnstampedTempLeafFor(leaf, getpid(), counter);
}

} // namespace

CTempFile::CTempFile(std::string sFinalPath, Sweep nSweep) : m_sFinalPath(std::move(sFinalPath))
{
    struct stat info {};
    if (stat(m_sFinalPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw CToolError(m_sFinalPath, "cannot write: is a directory");
    if (nSweep == Sweep::ThisName)
        RemoveLeftoversOf(m_sFinalPath);
    m_sTempPath = TempPathFor(m_sFinalPath);
    // O_EXCL makes an existing file of that name an error instead of sharing it with another
    // writer.
    m_nLockFd = open(m_sTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_nLockFd < 0) {
        m_bOwned = false;
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
    }
    // Where locks are not supported the file is only unprotected against a sweep by a
    // run /proc cannot see; the render goes on.
    flock(m_nLockFd, LOCK_EX | LOCK_NB);
}

CTempFile::CTempFile(CTempFile&& other) noexcept
    : m_sFinalPath(std::move(other.m_sFinalPath)), m_sTempPath(std::move(other.m_sTempPath)),
      m_bOwned(std::exchange(other.m_bOwned, false)), m_nLockFd(std::exchange(other.m_nLockFd, -1))
{
}

CTempFile::~CTempFile()
{
    if (m_bOwned)
        unlink(m_sTempPath.c_str());
    if (m_nLockFd >= 0)
        close(m_nLockFd);
}

void CTempFile::WriteAll(const void* pData, size_t nBytes)
{
    // Without O_CREAT a vanished temporary file is an error rather than a new, unlocked one.
    // Closing this second descriptor leaves the lock alone, as flock belongs to the first one's
    // open file.
    const int fd = open(m_sTempPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
    const auto* bytes = static_cast<const char*>(pData);
    while (nBytes > 0) {
        const ssize_t written = write(fd, bytes, nBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // errno is saved because close may overwrite it. A write of zero bytes sets no errno
            // and is reported as a full disk.
            const int error = errno;
            close(fd);
            throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(written < 0 ? error : ENOSPC));
        }
        bytes += written;
        nBytes -= static_cast<size_t>(written);
    }
    if (close(fd) != 0)
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
}

void CTempFile::Commit()
{
    if (!m_bOwned)
        return;
    if (std::rename(m_sTempPath.c_str(), m_sFinalPath.c_str()) != 0)
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
    // Cleared only after the rename succeeded; on failure the destructor still removes the
    // temporary file.
    m_bOwned = false;
}
