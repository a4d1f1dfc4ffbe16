/*
 * Deletes temporary files whose writer has ended. The two narrower functions only choose a folder
 * and a test for final names; RemoveLeftovers then parses each entry's name, applies that test,
 * asks whether the writer is gone and finally tries the lock. A file is unlinked only when all of
 * these agree, and a failure at one entry just moves on to the next.
 */
#include "LeftoverSweep.h"

#include "CSequencePattern.h"
#include "TempFileName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

struct DirectoryCloser {
    void operator()(DIR* pDirectory) const noexcept { closedir(pDirectory); }
};

// The entries of the folder; none when it cannot be read.
std::vector<std::string> Entries(const std::string& sFolder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(sFolder.empty() ? "." : sFolder.c_str()));
    if (!directory)
        return names;
    // Names are collected before anything is unlinked, so removals cannot disturb the directory
    // reading.
    while (const dirent* entry = readdir(directory.get()))
        names.emplace_back(entry->d_name);
    return names;
}

// Removes the file when it is a regular file (not followed through a link) of this
// user that nobody holds locked, and the name still leads to it.
bool RemoveIfUnlocked(const std::string& sPath)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that happens to bear such a name.
    const int fd = open(sPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {}, named {};
    // The name is looked up again after the lock is taken: if it now leads to another inode, the
    // lock covers a different file and nothing is unlinked.
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(sPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        removed = unlink(sPath.c_str()) == 0;
    close(fd);
    return removed;
}

} // namespace

int RemoveLeftovers(const std::string& sFolder, const std::function<bool(std::string_view)>& isOurs)
{
    int removed = 0;
    for (const std::string& name : Entries(sFolder)) {
        const auto parts = ParseTempLeaf(name);
        // For "a.png", the entry ".a.partial-812-5000-3.png" parses to that final name and writer
        // 812. The path is plain concatenation, hence the folder's trailing slash.
        if (parts && isOurs(parts->m_sFinalLeaf) && ProcessIsGone(parts->m_oWriter) && RemoveIfUnlocked(sFolder + name))
            ++removed;
    }
    return removed;
}

int RemoveLeftoversOf(const std::string& sFinalPath)
{
    const size_t slash = sFinalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : sFinalPath.substr(0, slash + 1);
    const std::string leaf = sFinalPath.substr(folder.size());
    return RemoveLeftovers(folder, [&](std::string_view final) { return final == leaf; });
}

int RemoveSequenceLeftovers(const std::string& sPattern)
{
    const CSequencePattern pattern(sPattern);
    if (!pattern.NumberInLeaf())
        return 0;
    // Files are numbered from 1.
    return RemoveLeftovers(pattern.NumberedFolder(), [&](std::string_view final) {
        const auto index = pattern.IndexOfEntry(final);
        return index && *index >= 1;
    });
}
