/*
 * Finds the registry file from the environment, reads it into a store and replaces it as a whole.
 * Read parses the file without locking; Update holds an exclusive lock while it reads, lets the
 * callback edit the store and writes the result. Since a new version arrives by rename, a reader
 * without the lock sees either the old file or the new one, not a mixture. System call failures
 * are mapped to registry error codes.
 */
#include "RegistryFile.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegistryFile {
namespace {

// Larger files are not registries of this layer.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// Takes the errno value as an argument, so it has to be read before another call can change it.
LONG ErrorOf(int error)
{
    switch (error) {
    case EACCES: case EPERM: case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_OUTOFMEMORY;
    case ENOENT: case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// Closes a descriptor when it goes.
class CDescriptor {
public:
    explicit CDescriptor(int fd) noexcept : m_nFd(fd) {}
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    ~CDescriptor()
    {
        if (m_nFd >= 0)
            close(m_nFd);
    }
    int Get() const noexcept { return m_nFd; }

private:
    int m_nFd;
};

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

// The file's path; empty when the environment names none that may be used.
std::string RegistryPath(bool createDirectory)
{
    // A variable that is set but not absolute gives an empty path and does not fall back to the
    // default place, so a mistyped setting is reported and not passed over.
    if (const char* named = std::getenv("ORBEL_REGISTRY"); named && named[0] != 0)
        return IsAbsolute(named) ? std::string(named) : std::string();
    std::string directory;
    if (const char* data = std::getenv("XDG_DATA_HOME"); IsAbsolute(data))
        directory = data;
    else if (const char* home = std::getenv("HOME"); IsAbsolute(home))
        directory = std::string(home) + "/.local/share";
    else
        return std::string();
    directory += "/orbel";
    if (createDirectory) {
        // Each missing level, private to the user.
        for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
            // For /home/u/.local/share/orbel this tries /home, /home/u and so on; at the end slash
            // is npos and substr yields the whole path. Results are ignored because existing
            // levels fail as expected, and a directory that is really missing shows when Update
            // opens the lock file.
            mkdir(directory.substr(0, slash).c_str(), 0700);
            if (slash == std::string::npos)
                break;
        }
    }
    return directory + "/registry";
}

LONG ReadPath(const std::string& path, CRegistryStore& store)
{
    CDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        // A registry that was never written counts as an empty one; other failures to open are
        // errors.
        if (errno == ENOENT) {
            store = CRegistryStore();
            return ERROR_SUCCESS;
        }
        return ErrorOf(errno);
    }
    struct stat info {};
    // Asking the open descriptor, not the path, makes the checks apply to the very file that is
    // read.
    if (fstat(file.Get(), &info) != 0)
        return ErrorOf(errno);
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxFileSize)
        return ERROR_REGISTRY_CORRUPT;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ErrorOf(errno);
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        // The file may grow after fstat, so the limit is applied again to what was actually read.
        if (static_cast<off_t>(text.size()) > kMaxFileSize)
            return ERROR_REGISTRY_CORRUPT;
    }
    // Parse insists on the header line, so a file of zero length has to be accepted here.
    if (text.empty()) {
        store = CRegistryStore();
        return ERROR_SUCCESS;
    }
    return store.Parse(text) ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each round goes on from what is done.
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// Writes the text to a new file beside path and renames it over path.
LONG Replace(const std::string& path, const std::string& text)
{
    // A file its owner made read-only stays as it is, although the directory would let a
    // new one take its place.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return ERROR_ACCESS_DENIED;
    // The temporary file lies in the same directory because rename replaces a file in one step
    // only within a file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return ErrorOf(errno);
    CDescriptor file(fd);
    struct stat info {};
    // mkostemp makes the file accessible to its owner alone, so the old file's permission bits are
    // carried over, or 0644 is used for a first file.
    const mode_t mode = stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0644;
    // The order matters: the text must be on disk before the rename gives it the registry's name,
    // or a crash could leave a damaged file there.
    if (fchmod(fd, mode) != 0 || !WriteAll(fd, text) || fsync(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        // The error is taken before unlink, which may overwrite errno.
        const LONG error = ErrorOf(errno);
        unlink(temporary.c_str());
        return error;
    }
    return ERROR_SUCCESS;
}

} // namespace

LONG Read(CRegistryStore& store)
{
    const std::string path = RegistryPath(false);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    return ReadPath(path, store);
}

LONG Update(const std::function<LONG(CRegistryStore& store, bool& changed)>& change)
{
    const std::string path = RegistryPath(true);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    // The lock is on a file of its own because Replace puts a new file under the registry's name;
    // a lock on the registry would stay with the old one and not hold off later openers.
    CDescriptor lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0)
        return ErrorOf(errno);
    while (flock(lock.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return ErrorOf(errno);
    // The lock goes with the descriptor.
    CRegistryStore store;
    // Reading comes after locking, so the edit starts from the last writer's result and loses none
    // of it.
    LONG result = ReadPath(path, store);
    if (result != ERROR_SUCCESS)
        return result;
    bool changed = false;
    result = change(store, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    return Replace(path, store.Serialize());
}

} // namespace RegistryFile
