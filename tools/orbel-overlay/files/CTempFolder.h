// A private folder for the intermediate files of one run, beside its output (where the
// output's space is), hidden, removed with everything in it when the object ends.
#pragma once

#include <string>

class CTempFolder {
public:
    // Makes ".NAME.parts-XXXXXX" in the folder of sOutput. Throws CToolError naming
    // sOutput when that folder cannot be written.
    explicit CTempFolder(const std::string& sOutput);
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const noexcept { return m_sPath; }

private:
    std::string m_sPath;
};
