#include "CTempFolder.h"

#include "ToolError.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

CTempFolder::CTempFolder(const std::string& sOutput)
{
    const size_t slash = sOutput.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : sOutput.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? sOutput : sOutput.substr(slash + 1);
    std::string pattern = folder + "." + leaf + ".parts-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw CToolError(sOutput, "cannot make a folder for the parts beside it: " + ErrnoText(errno));
    m_sPath = name.data();
}

CTempFolder::~CTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}
