#include "support/PrivateRegistry.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

CPrivateRegistry::CPrivateRegistry()
{
    if (const char* earlier = getenv("ORBEL_REGISTRY"))
        m_oEarlier = earlier;
    char folder[] = "/tmp/orbel-registry-XXXXXX";
    if (!mkdtemp(folder))
        return;
    m_sFolder = folder;
    m_sPath = m_sFolder + "/registry";
    setenv("ORBEL_REGISTRY", m_sPath.c_str(), 1);
}

CPrivateRegistry::~CPrivateRegistry()
{
    if (m_sFolder.empty())
        return;
    if (m_oEarlier)
        setenv("ORBEL_REGISTRY", m_oEarlier->c_str(), 1);
    else
        unsetenv("ORBEL_REGISTRY");
    // A test may leave the file read-only or put more beside it; the folder goes all the same.
    std::error_code ignored;
    std::filesystem::remove_all(m_sFolder, ignored);
}
