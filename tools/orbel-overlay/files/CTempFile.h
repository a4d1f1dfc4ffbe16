// An output written under a temporary name in the folder of its final name and renamed
// to it when complete, so that no half-written file ever carries the final name. A file
// not committed is removed when its owner is destroyed (a failure, an interruption);
// one left by a killed run is removed by the next run of the same final name
// (TempFileName, LeftoverSweep).
#pragma once

#include <string>

class CTempFile {
public:
    // Whether the constructor sweeps the final name's leftovers first; AlreadySwept when
    // the caller has swept them for a whole sequence (RemoveSequenceLeftovers).
    enum class Sweep { ThisName, AlreadySwept };

    // Creates the temporary file (empty, exclusive) beside sFinalPath and holds it locked
    // until the object ends. Throws CToolError naming sFinalPath when its folder cannot
    // be written.
    explicit CTempFile(std::string sFinalPath, Sweep nSweep = Sweep::ThisName);
    ~CTempFile();
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    CTempFile(CTempFile&& other) noexcept;
    CTempFile& operator=(CTempFile&&) = delete;

    const std::string& TempPath() const noexcept { return m_sTempPath; }
    const std::string& FinalPath() const noexcept { return m_sFinalPath; }

    // Writes all of the bytes to the temporary file, replacing what it held.
    void WriteAll(const void* pData, size_t nBytes);
    // Renames the temporary file to the final name (replacing a file there).
    void Commit();

private:
    std::string m_sFinalPath;
    std::string m_sTempPath;
    bool m_bOwned = true;
    int m_nLockFd = -1; // open on the temporary file, locked: the file's writer is alive
};
