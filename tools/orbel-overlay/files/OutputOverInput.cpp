#include "OutputOverInput.h"

#include "CSequencePattern.h"
#include "ToolError.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

namespace {

struct FileIdentity {
    dev_t m_nDevice;
    ino_t m_nInode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& sPath)
{
    struct stat info {};
    if (stat(sPath.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

struct DirectoryCloser {
    void operator()(DIR* pDirectory) const noexcept { closedir(pDirectory); }
};

// Throws when the file sFile that the output writes is one of the inputs.
void RefuseFile(const std::string& sOutput, const std::string& sFile, std::span<const NamedInput> inputs)
{
    const auto written = IdentityOf(sFile);
    if (!written)
        return;
    for (const NamedInput& input : inputs) {
        if (IdentityOf(input.m_sPath) != written)
            continue;
        const std::string which = sFile == sOutput ? "is" : "writes " + sFile + ", which is";
        throw CToolError(sOutput, which + " the same file as " + std::string(input.m_sRole) + " (" + input.m_sPath +
                                      "): writing it would replace an input; give the output another name");
    }
}

// Only a file that exists can be an input: the existing entries of the sequence's
// numbered folder are checked, whatever the number of files.
void RefuseSequence(const std::string& sPattern, int64_t nFiles, std::span<const NamedInput> inputs)
{
    const CSequencePattern pattern(sPattern);
    const std::string folder = pattern.NumberedFolder();
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.empty() ? "." : folder.c_str()));
    if (!directory) {
        // A folder that can be written but not listed: each name, as the render will
        // write each file.
        for (int64_t index = 1; index <= nFiles; ++index)
            RefuseFile(sPattern, pattern.FileName(index), inputs);
        return;
    }
    while (const dirent* entry = readdir(directory.get())) {
        const auto index = pattern.IndexOfEntry(entry->d_name);
        if (index && *index >= 1 && *index <= nFiles)
            RefuseFile(sPattern, pattern.FileName(*index), inputs);
    }
}

} // namespace

void RefuseOutputOverInputs(const std::string& sOutput, OutputKind nKind, int64_t nFiles,
                            std::span<const NamedInput> inputs)
{
    if (nKind == OutputKind::ImageSequence)
        RefuseSequence(sOutput, nFiles, inputs);
    else
        RefuseFile(sOutput, sOutput, inputs);
}
