/*
 * Reads a file in binary blocks, so line ends arrive unchanged, and gives up as soon as the size
 * limit would be passed.
 */
#include "xml/TextFile.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace XmlUtils {

std::optional<std::string> ReadTextFile(std::string_view sPath, std::size_t nMaxBytes)
{
    if (sPath.empty())
        return std::nullopt;
    const std::u8string sUtf8Path(sPath.begin(), sPath.end());
    std::ifstream oFile(std::filesystem::path(sUtf8Path), std::ios::binary);
    if (!oFile)
        return std::nullopt;
    std::string sText;
    std::array<char, 16384> oBuffer;
    // The last, short block sets the fail state, so gcount decides whether it still holds data.
    while (oFile.read(oBuffer.data(), oBuffer.size()) || oFile.gcount() > 0) {
        const auto nRead = static_cast<std::size_t>(oFile.gcount());
        // sText never exceeds nMaxBytes, so the subtraction cannot wrap.
        if (nRead > nMaxBytes - sText.size())
            return std::nullopt;
        sText.append(oBuffer.data(), nRead);
    }
    if (oFile.bad())
        return std::nullopt;
    return sText;
}

} // namespace XmlUtils
