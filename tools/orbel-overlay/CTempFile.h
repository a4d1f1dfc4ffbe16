// An output written under a temporary name in the folder of its final name and renamed
// to it when complete, so that no half-written file ever carries the final name. A file
// not committed is removed when its owner is destroyed (a failure, an interruption).
#pragma once

#include <string>

class CTempFile {
public:
    // Creates the temporary file (empty, exclusive) beside sFinalPath. Throws CToolError
    // naming sFinalPath when its folder cannot be written.
    explicit CTempFile(std::string sFinalPath);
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
};
