// A private folder for the intermediate files of one run, beside its output (where the
// output's space is), hidden, removed with everything in it when the object ends. Its
// name carries the process's stamp, so that the next run for the same output removes
// what a killed run left.
//
//   "dir/out.mp4" -> "dir/.out.mp4.parts-PID-START-N"
#pragma once

#include <string>

class CTempFolder {
public:
    // Removes the folders killed runs left for sOutput (ours by name, this user's, their
    // process certainly gone), then makes this run's. Throws CToolError naming sOutput
    // when its folder cannot be written.
    explicit CTempFolder(const std::string& sOutput);
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const noexcept { return m_sPath; }

private:
    std::string m_sPath;
};

// Removes the folders killed runs left for sOutput (as the constructor does first).
void RemoveTempFolderLeftovers(const std::string& sOutput);
