/*
 * Keeps an output under a hidden name until Commit renames it. The constructor creates the file
 * and closes it again; WriteAll opens it anew by its path. m_bOwned says whether the destructor
 * still has a file to remove: a move hands it on, and a successful Commit clears it. Errors name
 * the final path, which is the one the user gave.
 */
#include "CTempFile.h"

#include "ToolError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

std::atomic<unsigned> g_nTempCounter{0};

// "dir/.name.partial-PID-N.ext": hidden, unique in the process, same folder, same extension.
std::string TempNameFor(const std::string& finalPath)
{
    // For "out/clip.mp4" this gives "out/.clip.partial-PID-0.mp4". A name whose only dot comes
    // first, such as ".png", counts as all stem.
    const size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    return folder + "." + stem + ".partial-" + std::to_string(getpid()) + "-" +
           std::to_string(g_nTempCounter.fetch_add(1)) + extension;
}

} // namespace

CTempFile::CTempFile(std::string sFinalPath) : m_sFinalPath(std::move(sFinalPath))
{
    // Renaming a file onto a directory fails, so this is found out here and not after the work is
    // done.
    struct stat info {};
    if (stat(m_sFinalPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw CToolError(m_sFinalPath, "cannot write: is a directory");
    m_sTempPath = TempNameFor(m_sFinalPath);
    const int fd = open(m_sTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_bOwned = false;
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
    }
    close(fd);
}

CTempFile::CTempFile(CTempFile&& other) noexcept
    : m_sFinalPath(std::move(other.m_sFinalPath)), m_sTempPath(std::move(other.m_sTempPath)),
      m_bOwned(std::exchange(other.m_bOwned, false))
{
}

CTempFile::~CTempFile()
{
    if (m_bOwned)
        unlink(m_sTempPath.c_str());
}

void CTempFile::WriteAll(const void* pData, size_t nBytes)
{
    const int fd = open(m_sTempPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
    const auto* bytes = static_cast<const char*>(pData);
    while (nBytes > 0) {
        const ssize_t written = write(fd, bytes, nBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // close may change errno, so the cause is saved first. A write of 0 bytes sets no
            // errno and is reported as a full disk.
            const int error = errno;
            close(fd);
            throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(written < 0 ? error : ENOSPC));
        }
        bytes += written;
        nBytes -= static_cast<size_t>(written);
    }
    // Some file systems report a failed write only on close.
    if (close(fd) != 0)
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
}

void CTempFile::Commit()
{
    if (!m_bOwned)
        return;
    if (std::rename(m_sTempPath.c_str(), m_sFinalPath.c_str()) != 0)
        throw CToolError(m_sFinalPath, "cannot write: " + ErrnoText(errno));
    // Cleared only after the rename, so that a failed one leaves the file to the destructor.
    m_bOwned = false;
}
