/*
 * Makes one run's private folder for intermediate files and deletes the whole tree when the object
 * ends. Folder names begin with a prefix built from the output's name, so a sweep finds earlier
 * folders for the same output by name alone. The constructor sweeps first and then creates its own
 * folder, while RemoveTempFolderLeftovers does just the sweep. Both sides rely on the same name
 * format: what the constructor composes, StampOf must be able to read back.
 */
#include "CTempFolder.h"

#include "ProcessStamp.h"
#include "ToolError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::atomic<uint64_t> g_nFolders{0};

// The stamp of a folder name "PREFIXPID-START-N"; nothing for any other name.
std::optional<ProcessStamp> StampOf(std::string_view sName, std::string_view sPrefix)
{
    if (sName.substr(0, sPrefix.size()) != sPrefix)
        return std::nullopt;
    sName.remove_prefix(sPrefix.size());
    uint64_t numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto [end, error] = std::from_chars(sName.data(), sName.data() + sName.size(), numbers[i]);
        // A number with a leading zero is refused, since to_string never writes one. With the
        // prefix ".out.mp4.parts-", the name ".out.mp4.parts-812-5000-3" yields process 812 and
        // start 5000, while "0812-5000-3" after the prefix yields nothing.
        if (error != std::errc() || end == sName.data() || (*sName.data() == '0' && end - sName.data() > 1))
            return std::nullopt;
        sName.remove_prefix(static_cast<size_t>(end - sName.data()));
        if (i < 2) {
            if (sName.empty() || sName.front() != '-')
                return std::nullopt;
            sName.remove_prefix(1);
        }
    }
    // Characters left after the third number mean a foreign name. The bound keeps the cast of the
    // process id to a signed type in range.
    if (!sName.empty() || numbers[0] > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    return ProcessStamp{static_cast<int64_t>(numbers[0]), numbers[1]};
}

void RemoveLeftFolders(const std::string& sFolder, const std::string& sPrefix)
{
    std::error_code failed;
    const std::filesystem::path where = sFolder.empty() ? "." : sFolder;
    for (const auto& entry : std::filesystem::directory_iterator(where, failed)) {
        const std::string name = entry.path().filename().string();
        const std::optional<ProcessStamp> stamp = StampOf(name, sPrefix);
        struct stat info {};
        // Since a match is deleted with all its contents, every test must pass. lstat does not
        // follow links, so a symbolic link to a folder is passed over, and the process lookup
        // comes last because it reads /proc.
        if (!stamp || lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
            !ProcessIsGone(*stamp))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// The folder of sOutput ("" or ending in '/') and the prefix of its parts folders' names.
std::pair<std::string, std::string> FolderAndPrefix(const std::string& sOutput)
{
    const size_t slash = sOutput.rfind('/');
    return {slash == std::string::npos ? std::string() : sOutput.substr(0, slash + 1),
            "." + (slash == std::string::npos ? sOutput : sOutput.substr(slash + 1)) + ".parts-"};
}

} // namespace

void RemoveTempFolderLeftovers(const std::string& sOutput)
{
    const auto [folder, prefix] = FolderAndPrefix(sOutput);
    RemoveLeftFolders(folder, prefix);
}

CTempFolder::CTempFolder(const std::string& sOutput)
{
    const auto [folder, prefix] = FolderAndPrefix(sOutput);
    RemoveLeftFolders(folder, prefix);
    if (const std::optional<ProcessStamp> stamp = ThisProcessStamp()) {
        m_sPath = folder + prefix + std::to_string(stamp->m_nPid) + "-" + std::to_string(stamp->m_nStartTicks) + "-" +
                  std::to_string(g_nFolders.fetch_add(1));
        // mkdir fails on an existing name, so a folder is never adopted from someone else; mode
        // 0700 closes it to other users.
        if (mkdir(m_sPath.c_str(), 0700) != 0)
            throw CToolError(sOutput, "cannot write: " + ErrnoText(errno));
        return;
    }
    // Without a stamp, a name no run ever removes.
    std::string pattern = folder + prefix + "XXXXXX";
    // mkdtemp writes the chosen characters into its argument, so it needs a writable buffer ending
    // in a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw CToolError(sOutput, "cannot write: " + ErrnoText(errno));
    m_sPath = name.data();
}

CTempFolder::~CTempFolder()
{
    // A failed removal is dropped here, as a destructor has no way to report it.
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}
