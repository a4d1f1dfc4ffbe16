// A registry of the test's own for registration to write into, for the object's lifetime.
// On Linux a new empty registry file in a new folder, named by ORBEL_REGISTRY; the
// destructor removes the folder with all it holds and gives ORBEL_REGISTRY back its
// earlier value, so a fixture member cleans up however its test ends. Under Wine the
// prefix's registry is already private: nothing is made and the path is empty.
#pragma once

#include <optional>
#include <string>

class CPrivateRegistry {
public:
    CPrivateRegistry();
    ~CPrivateRegistry();
    CPrivateRegistry(const CPrivateRegistry&) = delete;
    CPrivateRegistry& operator=(const CPrivateRegistry&) = delete;

    // The registry file's path; empty under Wine, or when the folder could not be made.
    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sFolder;
    std::string m_sPath;
    // ORBEL_REGISTRY as it was before; none when it was unset.
    std::optional<std::string> m_oEarlier;
};
